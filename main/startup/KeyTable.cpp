/*
 * Reads and writes the program's settings as text, with one table supplying the defaults. A read
 * by name alone looks up the default, hands both to Settings and then converts the text it gets
 * back; the load functions add a last step that touches the target only if the conversion worked.
 * Writes go the other way, from number or truth value to text. The table is the only state held
 * here, so values are asked from Settings at each call.
 */
#include "main/startup/KeyTable.h"

#include "platform/Paths.h"
#include "platform/Settings.h"

namespace KeyTable {

namespace {
// Marks the default save folder in the table; it lives under the user's pictures.
constexpr const char* kDefaultSaveFolder = "<save folder>";
}

const std::vector<Key>& keys()
{
    // Built at the first call and kept until the program ends, so the reference and the pointers
    // that find hands out stay valid. The type column is not enforced by the functions below: the
    // caller picks the reader that fits the key.
    static const std::vector<Key> table = {
        {"About", Type::Integer, "0", "1: the About box opens with its About face"},
        {"AutoTarvek", Type::Integer, "0", "1 = Auto Tarvek (chkAutoTarvek)"},
        {"Destination", Type::Text, kDefaultSaveFolder, "the save folder shown in txtToFolder"},
        {"DisableScript", Type::Boolean, "False", "True = page script errors are closed while pages load"},
        {"Duration", Type::Text, "5", "seconds between pictures of the web show and picture show"},
        {"FirstRun", Type::Integer, "0", "0 = first start"},
        {"KeepOnTop", Type::Integer, "0", "1 = the main window stays above other windows"},
        {"LabelColor", Type::Integer, "1", "label colour: 1 black, 2 blue, 3 green, 4 red"},
        {"Left", Type::Position, "0", "left of the main window in twips at the last close"},
        {"Top", Type::Position, "0", "top of the main window in twips at the last close"},
        {"Lights", Type::Integer, "1", "1 = the indicator lights are shown"},
        {"Loop", Type::Integer, "1", "1 = the picture show goes on after the last download"},
        {"Overwrite", Type::Integer, "1", "1 = Auto Rename"},
        {"Position", Type::Integer, "0", "view at the last close: 1 compact, 2 lists, 0 browser"},
        {"Running", Type::Integer, "0", "1 while the main program runs"},
        {"SaveLog", Type::Integer, "1", "1 = searched sites are appended to the site log"},
        {"Skins", Type::Integer, "0", "skin for the next start; only 0 loads a main window"},
        {"Skins2", Type::Integer, "0", "always 0"},
        {"SlideShow", Type::Integer, "0", "1 = Web Show"},
        {"Splash", Type::Text, "0", "written only"},
        {"Tips", Type::Integer, "0", "0 = start the assistant when the main window has grown in"},
        {"DownloadList", Type::Boolean, "False", "True = the viewer plays the slide-show list file"},
        {"Favorites", Type::Text, "", "the favourites root folder; empty = none set"},
        {"IgnoreErrors", Type::Boolean, "False", "True = download errors are skipped"},
        {"DisableIELP", Type::Integer, "0", "1 = the web page locator stays off"},
        {"SaveJunk", Type::Integer, "0", "find type: junk images"},
        {"SaveFullSize", Type::Integer, "1", "find type: full-size images"},
        {"SaveMovies", Type::Integer, "1", "find type: movies"},
        {"SaveAll", Type::Integer, "0", "Find All Files"},
        // The download window's own keys.
        {"FirstSize", Type::Integer, "0", "0 never opened, 1 placed once, 2 start picture shown"},
        {"TopDownload", Type::Position, "0", "top of the download window in twips"},
        {"LeftDownload", Type::Position, "0", "left of the download window in twips"},
        {"FormSizeD", Type::Integer, "1", "1 = the download window opens at full width"},
        {"NewTip", Type::Integer, "0", "the next new-user tip of the download window"},
        {"Toolbar1", Type::Integer, "1", "1 = the sorted-favourites bar is shown"},
        {"Toolbar2", Type::Integer, "1", "1 = the controls tool bar is shown"},
        {"Pictures", Type::Integer, "0", "pictures saved by the current run"},
        {"Movies", Type::Integer, "0", "movies saved by the current run"},
    };
    return table;
}

// Scans in table order with an exact, case-sensitive comparison: "Left" is found, "left" gives
// nullptr. If a name stood in the table twice, the first row would win.
const Key* find(const QString& name)
{
    for (const Key& k : keys())
        if (name == QLatin1String(k.name))
            return &k;
    return nullptr;
}

// A name outside the table gives an empty default instead of an error, so a misspelt key goes
// unnoticed.
QString defaultOf(const QString& name)
{
    const Key* k = find(name);
    if (!k)
        return QString();
    // The marker is compared by content and resolved at each call, so "Destination" yields the
    // real folder path while "Loop" yields its plain "1".
    if (QLatin1String(k->def) == QLatin1String(kDefaultSaveFolder))
        return Paths::defaultSaveFolder();
    return QString::fromLatin1(k->def);
}

QString readText(const QString& name) { return Settings::get(name, defaultOf(name)); }
QString readText(const QString& name, const QString& def) { return Settings::get(name, def); }

std::optional<int16_t> readInt(const QString& name)
{
    return Settings::toInt16(readText(name));
}

// The caller's default replaces the table's and takes the same way through text: 7 becomes "7" and
// is converted back to 7.
std::optional<int16_t> readInt(const QString& name, int16_t def)
{
    return Settings::toInt16(Settings::get(name, QString::number(def)));
}

std::optional<bool> readBool(const QString& name)
{
    return Settings::toBool(readText(name));
}

// Needs 32 bits because twips grow quickly: at 15 twips to the pixel, a window 2200 pixels from
// the edge stands at 33000, beyond the 16-bit limit of 32767.
std::optional<int> readPosition(const QString& name)
{
    return Settings::toInt32(readText(name));
}

// The target must hold a sensible value before the call, since it is what remains when the stored
// text is no 16-bit number.
void loadInt(int16_t& target, const QString& name)
{
    if (const auto v = readInt(name))
        target = *v;
}

void loadInt(int16_t& target, const QString& name, int16_t def)
{
    if (const auto v = readInt(name, def))
        target = *v;
}

void loadBool(bool& target, const QString& name)
{
    if (const auto v = readBool(name))
        target = *v;
}

// Names are not checked against the table: an unlisted key is passed on too, but readText by name
// alone then has only an empty default for it.
void write(const QString& name, const QString& value) { Settings::set(name, value); }
void writeInt(const QString& name, int value) { Settings::set(name, QString::number(value)); }
void writeBool(const QString& name, bool value) { Settings::set(name, Settings::fromBool(value)); }

} // namespace KeyTable
