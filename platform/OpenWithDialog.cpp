/*
 * Finds the installed applications that can open a file, shows them in a dialog and builds the
 * command line that starts the chosen one. Folders of entry files go through forMimeType, which
 * lists them, parses them into DesktopEntry values and sorts them into exact and parent-type
 * matches. The dialog keeps that result in m_entries, in the same order as its list rows, so a row
 * number is also an index. On opening, commandFor splits the entry's Exec text with splitExec,
 * fills in the field codes and passes the argument vector to start. The order of the folders
 * matters, because an earlier one masks later ones.
 */
#include "platform/OpenWithDialog.h"

#include "engines/show/LocalNames.h"
#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/TextFiles.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMimeDatabase>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DesktopEntries {

namespace {

// String-type escapes of entry values: \s \n \t \r \\ .
QString unescapeValue(const QString& v)
{
    // One pass that consumes two characters per escape, so in \\s the first pair gives a backslash
    // and the s stays a letter. An unknown pair such as \q is kept whole, and a lone backslash at
    // the end is copied as it is.
    QString out;
    out.reserve(v.size());
    for (int i = 0; i < v.size(); ++i) {
        const QChar c = v.at(i);
        if (c == QLatin1Char('\\') && i + 1 < v.size()) {
            const QChar n = v.at(++i);
            switch (n.unicode()) {
            case 's': out += QLatin1Char(' '); break;
            case 'n': out += QLatin1Char('\n'); break;
            case 't': out += QLatin1Char('\t'); break;
            case 'r': out += QLatin1Char('\r'); break;
            case '\\': out += QLatin1Char('\\'); break;
            default: out += QLatin1Char('\\'); out += n; break;
            }
        } else {
            out += c;
        }
    }
    return out;
}

// Matches lower-case "true" alone; "True", "1" or an empty value count as false.
bool isTrue(const QString& v)
{
    return v.trimmed() == QLatin1String("true");
}

} // namespace

// Walks the lines once and keeps state in two flags: inGroup says whether keys count at the
// moment, sawGroup whether the group occurred at all. Keys of other groups, such as those
// describing extra actions, are skipped, so their Name and Exec can't overwrite the main ones. Of
// a repeated key the last value stays, except for Name, which goes by rank.
std::optional<DesktopEntry> parseText(const QString& text, const QString& id, const QString& path)
{
    DesktopEntry e;
    e.id = id;
    e.path = path;
    bool inGroup = false;
    bool sawGroup = false;
    // Localised names: best match of the locale wins.
    const QString full = QLocale().name();                 // en_US
    const QString lang = full.section(QLatin1Char('_'), 0, 0);
    // A name replaces the one held only if its rank is higher, so the order of the lines doesn't
    // matter. With the locale de_DE, Name[de]=Dateien gives rank 2, and a plain Name=Files after
    // it is ignored; Name[de_DE] would still replace it with rank 3.
    int nameRank = 0;                                     // 1 plain, 2 lang, 3 lang_COUNTRY
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char('#'))) continue;
        if (t.startsWith(QLatin1Char('['))) {
            inGroup = t == QLatin1String("[Desktop Entry]");
            if (inGroup) sawGroup = true;
            continue;
        }
        if (!inGroup) continue;
        const int eq = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" and lines with nothing before it.
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        // The split is at the first "=", so a value may hold more of them: Exec=env A=b prog
        // yields "env A=b prog".
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("Type")) e.type = value;
        else if (key == QLatin1String("Name") && nameRank < 1) { e.name = unescapeValue(value); nameRank = 1; }
        else if (key == QStringLiteral("Name[%1]").arg(lang) && nameRank < 2) { e.name = unescapeValue(value); nameRank = 2; }
        else if (key == QStringLiteral("Name[%1]").arg(full) && nameRank < 3) { e.name = unescapeValue(value); nameRank = 3; }
        else if (key == QLatin1String("Icon")) e.icon = unescapeValue(value);
        else if (key == QLatin1String("Exec")) e.exec = unescapeValue(value);
        else if (key == QLatin1String("TryExec")) e.tryExec = unescapeValue(value);
        else if (key == QLatin1String("MimeType")) e.mimeTypes = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        else if (key == QLatin1String("NoDisplay")) e.noDisplay = isTrue(value);
        else if (key == QLatin1String("Hidden")) e.hidden = isTrue(value);
        else if (key == QLatin1String("Terminal")) e.terminal = isTrue(value);
    }
    if (!sawGroup) return std::nullopt;
    // The list was split at ";" without trimming its parts; forMimeType compares them as whole
    // strings, so a space left around one would keep it from matching.
    for (QString& m : e.mimeTypes) m = m.trimmed();
    return e;
}

std::optional<DesktopEntry> parseFile(const QString& path, const QString& id)
{
    const TextFiles::RawRead r = TextFiles::readRegular(path, 1024 * 1024);
    // An entry over the size limit is refused rather than parsed from its first part, which could
    // lack keys such as Hidden.
    if (r.outcome != TextFiles::ReadOutcome::Read || r.cut) return std::nullopt;
    return parseText(QString::fromUtf8(r.data), id, path);
}

// A small state machine over the characters. Quotes are dropped but don't end an argument, so a"b
// c"d becomes the single argument "ab cd". Empty input gives an empty vector, not nullopt, and the
// caller has to check for both.
std::optional<QVector<ExecArg>> splitExec(const QString& exec)
{
    QVector<ExecArg> args;
    ExecArg cur;
    // Kept apart from cur.text being empty, because an opening quote alone already starts an
    // argument: "" yields one with no text.
    bool inArg = false;
    bool inQuote = false;
    // Text and flags grow together here, which keeps quoted.size() equal to text.size();
    // commandFor looks up the flag of a character by its index.
    auto push = [&](QChar c, bool quoted) {
        cur.text += c;
        cur.quoted.append(quoted);
        inArg = true;
    };
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (inQuote) {
            if (c == QLatin1Char('"')) {
                inQuote = false;
            } else if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                // Inside quotes a backslash is dropped only before one of these four characters;
                // before others it stays as text. Outside quotes it has no special meaning in this
                // function.
                const QChar n = exec.at(i + 1);
                if (n == QLatin1Char('"') || n == QLatin1Char('`') || n == QLatin1Char('$')
                    || n == QLatin1Char('\\')) {
                    push(n, true);
                    ++i;
                } else {
                    push(c, true);
                }
            } else {
                push(c, true);
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inArg) {
                args.append(cur);
                cur = ExecArg();
                inArg = false;
            }
        } else if (c == QLatin1Char('"')) {
            inQuote = true;
            inArg = true;
        } else {
            push(c, false);
        }
    }
    if (inQuote) return std::nullopt;
    // The last argument has no blank after it to close it.
    if (inArg) args.append(cur);
    return args;
}

// Works on the arguments after splitting, so a file name with spaces or quotes stays one argument
// and is never parsed again. With the name View and the file /tmp/a b.txt, the Exec text "viewer
// --title=%c %f" gives viewer, --title=View and /tmp/a b.txt.
std::optional<QStringList> commandFor(const DesktopEntry& e, const QString& file)
{
    const auto split = splitExec(e.exec);
    if (!split || split->isEmpty()) return std::nullopt;
    const QString url = Paths::fileAddress(file);
    QStringList argv;
    bool usedFile = false;
    for (int a = 0; a < split->size(); ++a) {
        const ExecArg& arg = split->at(a);
        // Codes that stand for a list: an argument of their own.
        const bool whole = arg.text.size() == 2 && !arg.quoted.value(0) && arg.text.at(0) == QLatin1Char('%');
        // Index 0 is the program, whose text is taken literally; codes are expanded from index 1
        // on.
        if (whole && a > 0) {
            const QChar code = arg.text.at(1);
            if (code == QLatin1Char('F') || code == QLatin1Char('f')) { argv << file; usedFile = true; continue; }
            if (code == QLatin1Char('U') || code == QLatin1Char('u')) { argv << url; usedFile = true; continue; }
            // The one code that yields two arguments, which is why it is handled here and not in
            // the text loop below. Without an icon it yields none.
            if (code == QLatin1Char('i')) {
                if (!e.icon.isEmpty()) argv << QStringLiteral("--icon") << e.icon;
                continue;
            }
        }
        QString out;
        // Tells an argument that vanished from one that came out empty. A lone %d, which has no
        // case below, leaves this true and is dropped; a %c inside a longer argument whose name is
        // empty counts as expanded.
        bool onlyCodes = true;
        for (int i = 0; i < arg.text.size(); ++i) {
            const QChar c = arg.text.at(i);
            // A quoted percent sign, or one that ends the argument, is copied as plain text.
            if (c == QLatin1Char('%') && !arg.quoted.value(i) && i + 1 < arg.text.size() && a > 0) {
                // Steps over the code letter too, so in %%f the second percent sign is used up and
                // the result is the text %f, not the file.
                const QChar code = arg.text.at(++i);
                switch (code.unicode()) {
                case 'f': case 'F': out += file; usedFile = true; onlyCodes = false; break;
                case 'u': case 'U': out += url; usedFile = true; onlyCodes = false; break;
                case 'c': out += e.name; onlyCodes = false; break;
                case 'k': out += e.path; onlyCodes = false; break;
                case '%': out += QLatin1Char('%'); onlyCodes = false; break;
                default: break; // %i inside text, deprecated and unknown codes vanish
                }
            } else {
                out += c;
                onlyCodes = false;
            }
        }
        if (out.isEmpty() && onlyCodes) continue;
        argv << out;
    }
    if (argv.isEmpty() || argv.first().isEmpty()) return std::nullopt;
    if (!usedFile) argv << file;
    // Comes after the file is appended, so that the file is an argument of the program and not of
    // the terminal: vi becomes x-terminal-emulator -e vi /tmp/a.
    if (e.terminal) argv = QStringList{QStringLiteral("x-terminal-emulator"), QStringLiteral("-e")} + argv;
    return argv;
}

QStringList applicationDirs()
{
    QStringList out{Paths::dataHome() + QStringLiteral("/applications")};
    for (const QString& d : Paths::systemDataDirs())
        out << d + QStringLiteral("/applications");
    // Keeps the first of equal folders, so the order of precedence that forMimeType relies on is
    // unchanged.
    out.removeDuplicates();
    return out;
}

namespace {

// The entry files below `dir` (hidden ones and linked folders left out), each as its path
// relative to `dir`, by the names' own bytes: a folder named by bytes that are not UTF-8 is
// listed as named.
void addEntryFiles(const QByteArray& dir, const QString& relative, QStringList& out)
{
    DIR* d = ::opendir(dir.constData());
    // A folder that doesn't exist or can't be read adds nothing; data folders without
    // applications/ are common.
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        // Also skips "." and "..", which would otherwise make the recursion endless.
        if (name.startsWith('.')) continue;
        const QByteArray path = dir + '/' + name;
        const QString rel = relative + LocalNames::decode(name);
        struct stat st {};
        // Some file systems report no type in d_type, so lstat is asked then. It doesn't follow
        // links, which keeps a linked folder from leading the recursion in a circle. For the entry
        // files themselves stat is used, so a link to a regular .desktop file is listed.
        const bool folder = e->d_type == DT_DIR
                            || (e->d_type == DT_UNKNOWN && ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode));
        if (folder)
            addEntryFiles(path, rel + QLatin1Char('/'), out);
        else if (name.endsWith(".desktop") && ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode))
            out << rel;
    }
    ::closedir(d);
}

} // namespace

QVector<DesktopEntry> forMimeType(const QString& mimeType, const QStringList& dirs)
{
    const QMimeDatabase db;
    const QMimeType type = db.mimeTypeForName(mimeType);
    // An entry may name the type by an alias, so the asked name, the canonical name and the
    // aliases all count as exact. A name the database doesn't know is still matched as given.
    QSet<QString> exact{mimeType};
    if (type.isValid()) {
        exact.insert(type.name());
        for (const QString& a : type.aliases()) exact.insert(a);
    }
    // More general types: for text/x-csrc this holds text/plain, so a plain text editor is offered
    // after the programs made for C sources.
    QSet<QString> parents;
    if (type.isValid())
        for (const QString& p : type.allAncestors()) parents.insert(p);

    QSet<QString> seen;
    QVector<DesktopEntry> first;
    QVector<DesktopEntry> second;
    for (const QString& dir : dirs) {
        QStringList files;
        addEntryFiles(Paths::native(dir), QString(), files);
        // readdir gives no fixed order. Sorting makes the winner predictable when two files of a
        // folder share an id: a-b.desktop and a/b.desktop both become a-b.desktop, and the first
        // is taken since "-" sorts before "/".
        std::sort(files.begin(), files.end());
        for (const QString& relative : std::as_const(files)) {
            const QString path = Paths::join(dir, relative);
            QString id = relative;
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (seen.contains(id)) continue;
            // Recorded before the entry is parsed or filtered. A user's entry with Hidden=true
            // thus still masks the system's entry of the same id, which is how a user removes an
            // application.
            seen.insert(id);
            const auto e = parseFile(path, id);
            if (!e || e->hidden || e->noDisplay || e->type != QLatin1String("Application")) continue;
            if (e->exec.isEmpty()) continue;
            // TryExec names a program that must be present; an entry whose program isn't found is
            // left out.
            if (!e->tryExec.isEmpty() && Paths::findProgram(e->tryExec).isEmpty()) continue;
            bool isExact = false;
            bool isParent = false;
            // Looks at all the types, since an exact match may come after a parent one; the exact
            // match then decides the group, and the entry is added once.
            for (const QString& m : e->mimeTypes) {
                if (exact.contains(m)) isExact = true;
                else if (parents.contains(m)) isParent = true;
            }
            if (isExact) first.append(*e);
            else if (isParent) second.append(*e);
        }
    }
    auto byName = [](const DesktopEntry& a, const DesktopEntry& b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    };
    // Stable, so applications of the same name stay in folder order.
    std::stable_sort(first.begin(), first.end(), byName);
    std::stable_sort(second.begin(), second.end(), byName);
    return first + second;
}

} // namespace DesktopEntries

OpenWithDialog::OpenWithDialog(const QString& file, QWidget* parent, const QStringList& dirs)
    : QDialog(parent), m_file(file)
{
    // A successful close() also deletes the dialog, so it has to be created with new, and a caller
    // must not use its pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Open With"));
    // The type by the name and the first bytes, read by the name's own bytes.
    const QByteArray head = TextFiles::readRegular(file, 16 * 1024).data;
    m_mime = QMimeDatabase().mimeTypeForFileNameAndData(LocalNames::text(file), head).name();
    m_entries = DesktopEntries::forMimeType(m_mime, dirs);

    lblPrompt = new QLabel(QStringLiteral("Choose the program you want to use to open this file:"), this);
    lblFile = new QLabel(LocalNames::text(QFileInfo(file).fileName()), this);
    lblFile->setToolTip(LocalNames::text(file));
    QFont bold = lblFile->font();
    bold.setBold(true);
    lblFile->setFont(bold);
    lstPrograms = new QListWidget(this);
    lstPrograms->setIconSize(QSize(24, 24));
    // Rows are added in the order of m_entries and the list must stay unsorted, as openWithRow
    // uses the row as an index.
    for (const DesktopEntry& e : std::as_const(m_entries)) {
        // Icon may be an absolute path or a name to look up in the icon theme; a generic program
        // icon stands in if neither gives one.
        QIcon icon = QFileInfo(e.icon).isAbsolute() ? QIcon(e.icon) : QIcon::fromTheme(e.icon);
        if (icon.isNull()) icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
        auto* item = new QListWidgetItem(icon, e.name.isEmpty() ? e.id : e.name, lstPrograms);
        item->setToolTip(e.id);
    }
    if (lstPrograms->count() > 0) lstPrograms->setCurrentRow(0);

    cmdOther = new QPushButton(QStringLiteral("Other Program..."), this);
    cmdOpen = new QPushButton(QStringLiteral("OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdOpen->setDefault(true);
    // Set by hand because the first row was selected before currentRowChanged is connected below.
    cmdOpen->setEnabled(lstPrograms->count() > 0);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOther);
    buttons->addStretch(1);
    buttons->addWidget(cmdOpen);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addWidget(lblFile);
    layout->addWidget(lstPrograms, 1);
    layout->addLayout(buttons);
    resize(420, 380);

    connect(cmdOpen, &QPushButton::clicked, this, &OpenWithDialog::cmdOpen_Click);
    connect(cmdOther, &QPushButton::clicked, this, &OpenWithDialog::cmdOther_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);
    // Ignores the item passed along and opens the current row, so both ways of opening share one
    // path.
    connect(lstPrograms, &QListWidget::itemDoubleClicked, this, [this] { cmdOpen_Click(); });
    connect(lstPrograms, &QListWidget::currentRowChanged, this,
            [this](int row) { cmdOpen->setEnabled(row >= 0); });
}

// The shared end of both ways to start a program. An exception from the launcher is turned into a
// plain failure, so it doesn't escape into the event loop from a button's slot.
bool OpenWithDialog::start(const QStringList& argv)
{
    bool ok = false;
    try {
        ok = !argv.isEmpty() && Launcher::instance().startExternal(argv.first(), argv.mid(1));
    } catch (...) {
        ok = false;
    }
    if (!ok)
        MsgBox(QStringLiteral("The program could not be started."), Mb::OKOnly | Mb::Exclamation,
               QStringLiteral("Open With"), this);
    return ok;
}

bool OpenWithDialog::openWithRow(int row)
{
    // The current row is -1 when nothing is selected; no box is shown for that.
    if (row < 0 || row >= m_entries.size()) return false;
    const auto argv = DesktopEntries::commandFor(m_entries.at(row), m_file);
    if (!argv) {
        MsgBox(QStringLiteral("The program could not be started."), Mb::OKOnly | Mb::Exclamation,
               QStringLiteral("Open With"), this);
        return false;
    }
    return start(*argv);
}

bool OpenWithDialog::openWithProgram(const QString& program)
{
    return start({program, m_file});
}

void OpenWithDialog::cmdOpen_Click()
{
    // After a failure the dialog stays open, so another program can be chosen.
    if (openWithRow(lstPrograms->currentRow())) close();
}

void OpenWithDialog::cmdOther_Click()
{
    QString program;
    try {
        // An exception from the picker is treated like a cancelled choice: the empty path ends the
        // method without a box.
        program = Dialogs::instance().pickFile(QStringLiteral("Choose Program"), QStringLiteral("/usr/bin"),
                                               QString(), this);
    } catch (...) {
        program.clear();
    }
    if (program.isEmpty()) return;
    const QFileInfo fi(program);
    // isFile is needed beside isExecutable, because folders usually carry the execute permission
    // as well.
    if (!fi.isFile() || !fi.isExecutable()) {
        MsgBox(QStringLiteral("The chosen file is not a program."), Mb::OKOnly | Mb::Exclamation,
               QStringLiteral("Open With"), this);
        return;
    }
    if (openWithProgram(fi.absoluteFilePath())) close();
}
