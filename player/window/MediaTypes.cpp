/*
 * Maps a file name to the device type that opens it and builds the pattern string for an open
 * dialog. typeFor cuts the last three characters with key and takes the first table row that holds
 * them; the filter is a separate table, so a new extension has to be entered in both.
 */
#include "player/window/MediaTypes.h"

#include <QFileInfo>
#include <QStringList>

namespace MediaTypes {

QString key(const QString& path) { return path.right(3).toLower(); }

QString typeFor(const QString& path)
{
    struct Row { const char* type; QStringList keys; };
    // Longer extensions are entered by their last three letters: "film.mpeg" gives "peg" and so
    // MPG, "tune.midi" gives "idi" and so MIDI.
    static const Row rows[] = {
        {"AVI", {QStringLiteral("avi")}},
        {"DVD", {QStringLiteral("vob")}},
        {"MPG", {QStringLiteral("mpg"), QStringLiteral("mpa"), QStringLiteral("mpv"), QStringLiteral("m1v"),
                 QStringLiteral("mp2"), QStringLiteral("mpe"), QStringLiteral("mpm"), QStringLiteral("wmv"),
                 QStringLiteral("wma"), QStringLiteral("peg")}},
        {"WAV", {QStringLiteral("snd"), QStringLiteral("aif"), QStringLiteral("wav")}},
        {"MP3", {QStringLiteral("mp3")}},
        {"MIDI", {QStringLiteral("idi"), QStringLiteral("mid")}},
    };
    const QString k = key(path);
    for (const Row& r : rows) {
        if (r.keys.contains(k))
            return QLatin1String(r.type);
        // Sound files are also known by their whole extension.
        if (qstrcmp(r.type, "WAV") == 0) {
            // Three characters cannot match these: "a.au" gives ".au" and "a.aiff" gives "iff".
            // Without a dot, lastIndexOf is -1 and ext becomes the whole path, so the test for a
            // dot keeps a file named just "au" out.
            const QString ext = path.mid(path.lastIndexOf(QLatin1Char('.')) + 1).toLower();
            if (path.contains(QLatin1Char('.'))
                && (ext == QLatin1String("au") || ext == QLatin1String("aiff") || ext == QLatin1String("aifc")))
                return QLatin1String(r.type);
        }
    }
    return QString();
}

QString openFilter()
{
    struct Entry { const char* name; const char* patterns; };
    static const Entry entries[] = {
        {"Media Files", "*.qt;*.mov;*.snd;*.mp*;*.enc;*.m1v;*.au;*.snd;*.aif*;*.wav;*.wm*;*.avi;*.mid*;*.rmi;*.vob;*.dat;"},
        {"Video", "*.mpg;*.mpv;*.m1v;*.mp2;*.mpeg;*.wmv;*.avi;*.vob"},
        {"Audio", "*.snd;*.mpa;*.enc;*.mp3;*.au;*.snd;*.aif;*.aiff;*.aifc;*.wav;*.wma;*.midi;*.mid;"},
        {"QuickTime", "*.mov;*.qt;"},
        {"RealMedia", "*.rmi;*.ra;*rmv"},
        {"Misc", "*.mpe;*.mpm;*.dat;"},
    };
    QStringList out;
    for (const Entry& e : entries) {
        // Patterns match names case-sensitively here: each is offered in both cases.
        QStringList patterns;
        // Skipping empty parts drops what follows a trailing ";", and "*.qt" comes out as "*.qt
        // *.QT".
        for (const QString& p : QString::fromLatin1(e.patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            patterns << p;
            if (p.toUpper() != p)
                patterns << p.toUpper();
        }
        out << QStringLiteral("%1 (%2)").arg(QLatin1String(e.name), patterns.join(QLatin1Char(' ')));
    }
    return out.join(QStringLiteral(";;"));
}

} // namespace MediaTypes
