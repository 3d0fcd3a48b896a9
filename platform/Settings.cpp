#include "platform/Settings.h"
#include "engines/files/SystemFacts.h"
#include "engines/show/LocalNames.h"
#include "platform/LockFile.h"
#include "platform/Paths.h"
#include "platform/TextFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QRecursiveMutex>
#include <QThread>
#include <QVector>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <unordered_map>
#include <utility>

// The store is a small INI file per application. A parsed copy is kept and used for as long as
// the file keeps its identity, size and time stamps, so a read costs one stat; a write
// takes the application's lock, parses the file afresh, changes the lines of its key and renames
// a new file over the old one. A write keeps every other line byte for byte, so lines this code
// does not understand (comments, hand edits, text in other encodings) survive it. Sections and
// keys match without regard to letter case, as the registry they stand in for did; they keep the
// case they were first written in. Where a key appears twice, the last line holds its value.

namespace {
constexpr int kLockWaitMs = 2000;

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// A code unit that stands for a byte of a name that is not UTF-8 (LocalNames).
bool isByteEscape(const QString& v, int i)
{
    const char16_t u = v[i].unicode();
    return u >= 0xDC80 && u <= 0xDCFF && (i == 0 || !v[i - 1].isHighSurrogate());
}

// Backslash escapes for line ends, NUL and the backslash; a blank at either end is escaped too,
// since readers drop unescaped blanks around a value. A byte of a folder name that is not text
// is written "\xHH", so the value reads back as the same bytes and the file stays UTF-8; text,
// a plain UTF-8 folder included, is written as it is.
QString escapeValue(const QString& v)
{
    QString out;
    out.reserve(v.size() + 2);
    for (int i = 0; i < v.size(); ++i) {
        const QChar c = v[i];
        if (c == QLatin1Char('\\')) out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n')) out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r')) out += QStringLiteral("\\r");
        else if (c.unicode() == 0) out += QStringLiteral("\\0");
        else if (isByteEscape(v, i)) out += QStringLiteral("\\x") + QString::number(c.unicode() - 0xDC00, 16).toUpper();
        else if (isBlank(c) && (i == 0 || i == v.size() - 1)) out += QLatin1Char('\\') + c;
        else out += c;
    }
    return out;
}

// "\xHH" at v[i] (the backslash), HH from 80 to FF: the code unit LocalNames holds that byte as.
std::optional<QChar> byteEscapeAt(QStringView v, int i)
{
    const auto hex = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
    };
    if (i + 3 >= v.size() || v[i + 1] != QLatin1Char('x') || !hex(v[i + 2]) || !hex(v[i + 3]))
        return std::nullopt;
    const int b = v.mid(i + 2, 2).toInt(nullptr, 16);
    return b >= 0x80 ? std::optional<QChar>(QChar(char16_t(0xDC00 + b))) : std::nullopt;
}

// The text after "=": leading and trailing blanks dropped unless escaped, escapes undone.
QString parseValue(QStringView v)
{
    int i = 0;
    while (i < v.size() && isBlank(v[i]))
        ++i;
    QString out;
    out.reserve(v.size() - i);
    qsizetype keep = 0;
    for (; i < v.size(); ++i) {
        if (v[i] == QLatin1Char('\\') && i + 1 < v.size()) {
            if (const std::optional<QChar> b = byteEscapeAt(v, i)) {
                out += *b;
                i += 3;
                keep = out.size();
                continue;
            }
            const QChar n = v[++i];
            if (n == QLatin1Char('n')) out += QLatin1Char('\n');
            else if (n == QLatin1Char('r')) out += QLatin1Char('\r');
            else if (n == QLatin1Char('0')) out += QChar(0);
            else out += n;
            keep = out.size();
        } else {
            out += v[i];
            if (!isBlank(v[i]))
                keep = out.size();
        }
    }
    out.truncate(keep);
    return out;
}

// Keys and section names: '=', '[', ']', '%', ';', line ends, NUL and blanks at either end are
// percent-encoded.
QString escapeName(const QString& k)
{
    QString out;
    for (int i = 0; i < k.size(); ++i) {
        const QChar c = k[i];
        if (c == QLatin1Char('=') || c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('%')
            || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char(';') || c.unicode() == 0
            || (isBlank(c) && (i == 0 || i == k.size() - 1)))
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString unescapeName(const QString& k)
{
    QString out;
    for (int i = 0; i < k.size(); ++i) {
        bool ok = false;
        if (k[i] == QLatin1Char('%') && i + 2 < k.size()) {
            const int code = k.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 2;
                continue;
            }
        }
        out += k[i];
    }
    return out;
}

QString fold(const QString& s) { return s.toCaseFolded(); }
QString slot(const QString& section, const QString& key) { return fold(section) + QChar(0) + fold(key); }

// The file as lines of bytes, with what each line means.
class Document {
public:
    static Document parse(const QByteArray& data)
    {
        Document d;
        if (data.isEmpty())
            return d;
        d.m_raw = data.split('\n');
        d.m_finalEol = data.endsWith('\n');
        if (d.m_finalEol)
            d.m_raw.removeLast();
        d.m_crlf = !d.m_raw.isEmpty() && d.m_raw.first().endsWith('\r');
        d.reindex();
        return d;
    }

    QByteArray bytes() const
    {
        QByteArray out = m_raw.join('\n');
        if (m_finalEol && !m_raw.isEmpty())
            out += '\n';
        return out;
    }

    // Callers hold the store's mutex: the names asked for are remembered here.
    const QString* value(const QString& section, const QString& key) const
    {
        std::pair<QString, QString> names(section, key);
        auto found = m_found.constFind(names);
        if (found == m_found.constEnd()) {
            // Folding costs more than the rest of a read, so each name is folded once.
            const auto it = m_values.constFind(slot(section, key));
            // Programs read a few dozen names; a caller making names without end is not let grow this.
            if (m_found.size() >= 4096)
                m_found.clear();
            found = m_found.insert(std::move(names), it == m_values.constEnd() ? -1 : *it);
        }
        return *found < 0 ? nullptr : &m_lines[*found].value;
    }

    // False when the key already holds the value.
    bool set(const QString& section, const QString& key, const QString& value)
    {
        const auto it = m_values.constFind(slot(section, key));
        if (it != m_values.constEnd()) {
            Line& l = m_lines[*it];
            if (l.value == value)
                return false;
            // Keep the key and the blanks around "=" as they stand; replace only the value.
            QByteArray& raw = m_raw[*it];
            const bool cr = raw.endsWith('\r');
            qsizetype end = raw.indexOf('=') + 1;
            while (end < raw.size() && (raw[end] == ' ' || raw[end] == '\t'))
                ++end;
            raw = raw.left(end) + escapeValue(value).toUtf8() + (cr ? "\r" : "");
            l.value = value;
            return true;
        }
        const QByteArray line = escapeName(key).toUtf8() + '=' + escapeValue(value).toUtf8();
        const int header = lastHeader(section);
        if (header >= 0) {
            int at = header + 1;
            for (int i = header + 1; i < m_lines.size() && m_lines[i].kind != Line::Header; ++i)
                if (m_lines[i].kind == Line::Entry)
                    at = i + 1;
            m_raw.insert(at, line + eol());
        } else {
            if (!m_raw.isEmpty() && !m_raw.last().trimmed().isEmpty())
                m_raw.push_back(eol());
            m_raw.push_back('[' + escapeName(section).toUtf8() + ']' + eol());
            m_raw.push_back(line + eol());
            m_finalEol = true;
        }
        reindex();
        return true;
    }

    // Every line of the key goes, so no older line shows through.
    bool remove(const QString& section, const QString& key)
    {
        const QString s = slot(section, key);
        bool removed = false;
        for (int i = m_lines.size() - 1; i >= 0; --i) {
            if (m_lines[i].kind == Line::Entry && m_lines[i].slot == s) {
                m_raw.removeAt(i);
                removed = true;
            }
        }
        if (removed)
            reindex();
        return removed;
    }

private:
    struct Line {
        enum Kind { Other, Header, Entry } kind = Other;
        QString slot;    // Header: folded section name; Entry: section and key
        QString value;   // Entry
    };

    QByteArray eol() const { return m_crlf ? QByteArrayLiteral("\r") : QByteArray(); }

    int lastHeader(const QString& section) const
    {
        const QString s = fold(section);
        for (int i = m_lines.size() - 1; i >= 0; --i)
            if (m_lines[i].kind == Line::Header && m_lines[i].slot == s)
                return i;
        return -1;
    }

    void reindex()
    {
        m_found.clear();
        m_lines.clear();
        m_lines.reserve(m_raw.size());
        m_values.clear();
        QString section;
        bool inSection = false;
        for (int i = 0; i < m_raw.size(); ++i) {
            QByteArrayView bytes(m_raw[i]);
            if (bytes.endsWith('\r'))
                bytes.chop(1);
            // Bytes that are not UTF-8 (a hand-edited folder) read as the same bytes (LocalNames).
            const QString text = LocalNames::decode(bytes.toByteArray());
            const QString t = text.trimmed();
            Line l;
            if (t.isEmpty() || t.startsWith(QLatin1Char(';'))) {
                // comment or blank
            } else if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
                section = fold(unescapeName(t.mid(1, t.size() - 2).trimmed()));
                inSection = true;
                l = {Line::Header, section, {}};
            } else if (const qsizetype eq = text.indexOf(QLatin1Char('=')); eq >= 0 && inSection) {
                const QString key = unescapeName(text.left(eq).trimmed());
                if (!key.isEmpty()) {
                    l = {Line::Entry, section + QChar(0) + fold(key), parseValue(QStringView(text).mid(eq + 1))};
                    m_values.insert(l.slot, i); // a later line of the same key wins
                }
            }
            m_lines.push_back(std::move(l));
        }
    }

    QList<QByteArray> m_raw;     // lines without '\n' (a '\r' stays with its line)
    QVector<Line> m_lines;
    QHash<QString, int> m_values; // section and key -> line
    mutable QHash<std::pair<QString, QString>, int> m_found; // names as asked -> line, -1: none
    bool m_finalEol = true;
    bool m_crlf = false;
};

bool operator==(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }
bool operator<(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};
    bool operator==(const FileId& o) const
    {
        return dev == o.dev && ino == o.ino && size == o.size && mtime == o.mtime && ctime == o.ctime;
    }
};

FileId idOf(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim}; }

// The file system's clock, read before a file's status: a change made after it gets a change
// time no earlier than this.
timespec stampClock()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}

// Whether every change after `before` leaves a change time other than `id`'s. Not while the
// file's own change time lies in the same tick of the clock: a second write of the same size
// within that tick (an editor saving in place, say) would leave the same stamps. A stamp
// without nanoseconds comes from a file system that keeps whole seconds (or two, for FAT).
bool stampsTell(const FileId& id, const timespec& before)
{
    if (id.ctime.tv_nsec != 0)
        return id.ctime < before;
    return id.ctime.tv_sec + 2 <= before.tv_sec;
}

struct Cached {
    FileId id;
    Document doc;
    QByteArray bytes;     // what `doc` was parsed from
    bool settled = false; // a change would show in the file's stamps
};

struct PathHash {
    size_t operator()(const QString& path) const { return qHash(path); }
};

struct State {
    QRecursiveMutex mutex;
    std::unordered_map<QString, Cached, PathHash> cache; // file path -> parsed copy
    Cached* lastCached = nullptr; // the entry of lastPath, when known
    Settings::Reporter reporter;
    bool failureReported = false;
    QString lastError;
    // The path of the last file read and what it was made from.
    std::string lastVars[3];
    QString lastApp, lastPath;
    QByteArray lastNative;
};

State& state()
{
    static State s;
    return s;
}

const Document& emptyDocument()
{
    static const Document d;
    return d;
}


void tell(const QString& title, const QString& text)
{
    State& s = state();
    if (s.reporter)
        s.reporter(title, text);
    else
        qWarning("%s: %s", qPrintable(title), qPrintable(text));
}

void readFailed(const QString& why)
{
    State& s = state();
    s.lastError = why;
    if (s.failureReported)
        return;
    s.failureReported = true;
    tell(QStringLiteral("Settings Not Read"),
         why + QStringLiteral("\n\nThe program goes on with its default settings, and changes are not saved."));
}

void writeFailed(const QString& why)
{
    State& s = state();
    s.lastError = why;
    if (s.failureReported)
        return;
    s.failureReported = true;
    tell(QStringLiteral("Settings Not Saved"),
         why + QStringLiteral("\n\nChanges to the settings are not kept while this lasts."));
}

// A file far larger than any settings file is no settings file of ours (or one gone wrong):
// it is renamed aside, never read whole and never deleted. Called with the lock held.
void setAside(const QString& path, qint64 size)
{
    QString target = path + QStringLiteral(".damaged");
    for (int n = 2; Paths::existsOrLink(target) && n < 1000; ++n)
        target = path + QStringLiteral(".damaged.%1").arg(n);
    if (::rename(LocalNames::encode(path).constData(), LocalNames::encode(target).constData()) != 0) {
        readFailed(QStringLiteral("The settings file %1 is %2 bytes, too large to be settings, and cannot be moved aside: %3")
                       .arg(path)
                       .arg(size)
                       .arg(systemReason(errno)));
        return;
    }
    tell(QStringLiteral("Settings Set Aside"),
         QStringLiteral("The settings file %1 was %2 bytes, far larger than settings can be. It was renamed to %3, "
                        "and the program goes on with its default settings.")
             .arg(path)
             .arg(size)
             .arg(target));
}

// Reads the file as it is now; nullopt (reported) when it exists but cannot be read. A link is
// read through; a FIFO or device under the name is never opened for reading. The parse of
// `previous` is kept when the bytes are the same.
std::optional<Cached> loadFile(const QString& path, bool (*onLarge)(const QString&, qint64),
                               const Cached* previous = nullptr)
{
    const timespec before = stampClock();
    const TextFiles::RawRead r = TextFiles::readRegular(path, Settings::kMaxFileSize + 1);
    switch (r.outcome) {
    case TextFiles::ReadOutcome::Missing:
        return Cached{};
    case TextFiles::ReadOutcome::NotRegular:
        readFailed(QStringLiteral("The settings file %1 cannot be read: it is not a regular file.").arg(path));
        return std::nullopt;
    case TextFiles::ReadOutcome::Failed:
        readFailed(QStringLiteral("The settings file %1 cannot be read: %2").arg(path, r.reason));
        return std::nullopt;
    case TextFiles::ReadOutcome::Read:
        break;
    }
    if (r.info.st_size > Settings::kMaxFileSize || r.data.size() > Settings::kMaxFileSize)
        return onLarge(path, qMax<qint64>(r.info.st_size, r.data.size())) ? std::optional<Cached>(Cached{})
                                                                           : std::nullopt;
    const FileId id = idOf(r.info);
    if (previous && previous->bytes == r.data)
        return Cached{id, previous->doc, previous->bytes, stampsTell(id, before)};
    return Cached{id, Document::parse(r.data), r.data, stampsTell(id, before)};
}

// The settings lock of one file ("<file>.lock"), waited for briefly; failures are reported.
bool takeLock(LockFile& lock, const QString& path)
{
    // Polled often, so that a writer among busy ones does not miss every short gap.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        switch (lock.tryTake()) {
        case LockFile::Take::Taken:
            return true;
        case LockFile::Take::Failed:
            writeFailed(QStringLiteral("The lock file %1").arg(lock.problem()));
            return false;
        case LockFile::Take::HeldElsewhere:
            break;
        }
        if (waited.elapsed() >= kLockWaitMs)
            break;
        QThread::msleep(5);
    }
    const qint64 pid = lock.holderPid();
    writeFailed(QStringLiteral("The settings file %1 is locked by another program%2, which did not let go within %3 seconds.")
                    .arg(path, pid > 0 ? QStringLiteral(" (held by process %1)").arg(pid) : QString())
                    .arg(kLockWaitMs / 1000));
    return false;
}

bool setAsideLocked(const QString& path, qint64 size)
{
    setAside(path, size);
    return !Paths::exists(path);
}

bool setAsideUnlocked(const QString& path, qint64 size)
{
    LockFile lock(path + QStringLiteral(".lock"), QCoreApplication::applicationName());
    if (!takeLock(lock, path))
        return false;
    struct stat st {};
    if (::stat(LocalNames::encode(path).constData(), &st) == 0 && st.st_size > Settings::kMaxFileSize)
        setAside(path, size);
    return !Paths::exists(path);
}

QString fileName(const QString& app)
{
    QString name = app;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return name + QStringLiteral(".ini");
}

// The file's path, or "" (reported) when its folder cannot be used.
QString pathOf(const QString& app, bool writing)
{
    const Paths::Folder folder = Paths::configFolder();
    if (!folder.ok()) {
        const QString why = QStringLiteral("The settings folder cannot be used: %1.").arg(folder.error);
        writing ? writeFailed(why) : readFailed(why);
        return QString();
    }
    return Paths::join(folder.path, fileName(app));
}

// The parsed file as it is now: the kept copy while the file is unchanged, so a read costs one
// stat. Mutex held.
const Document& current(const QString& app)
{
    State& s = state();
    // The file's path changes only with the variables it is made from; working it out again
    // would cost more than the stat.
    // Each variable decides alone when set (the home folder only when absolute), as in Paths.
    static const char* const names[3] = {"TARVEK_CONFIG_DIR", "XDG_CONFIG_HOME", "HOME"};
    bool samePath = s.lastApp == app;
    for (int i = 0; i < 3 && samePath; ++i) {
        const char* v = std::getenv(names[i]);
        samePath = s.lastVars[i] == (v ? v : "");
        if (samePath && (i == 0 ? !s.lastVars[i].empty() : s.lastVars[i].starts_with('/')))
            break;
    }
    if (!samePath) {
        for (int i = 0; i < 3; ++i) {
            const char* v = std::getenv(names[i]);
            s.lastVars[i] = v ? v : "";
        }
        s.lastApp = app;
        s.lastCached = nullptr;
        s.lastPath = Paths::join(Paths::configFolderPath(), fileName(app));
        s.lastNative = LocalNames::encode(s.lastPath);
    }
    const QString& path = s.lastPath;
    struct stat st {};
    if (::stat(s.lastNative.constData(), &st) != 0) {
        const int error = errno;
        s.cache.erase(path);
        s.lastCached = nullptr;
        // No file yet is the normal first run; anything else is a fault worth telling.
        if (error != ENOENT && !pathOf(app, false).isEmpty())
            readFailed(QStringLiteral("The settings file %1 cannot be read: %2")
                           .arg(path, systemReason(error)));
        return emptyDocument();
    }
    if (!s.lastCached) {
        const auto it = s.cache.find(path);
        s.lastCached = it == s.cache.end() ? nullptr : &it->second;
    }
    const bool same = s.lastCached && s.lastCached->id == idOf(st);
    if (same && s.lastCached->settled)
        return s.lastCached->doc;
    // Unchanged stamps within the file's last tick prove nothing: the bytes are compared.
    std::optional<Cached> loaded = loadFile(path, &setAsideUnlocked, same ? s.lastCached : nullptr);
    if (!loaded)
        return emptyDocument();
    s.lastCached = &s.cache.insert_or_assign(path, std::move(*loaded)).first->second;
    return s.lastCached->doc;
}

// Read-modify-write under the application's lock file. The change returns false when it
// changes nothing; the file is then left alone.
template <typename Fn>
bool modify(const QString& app, Fn change)
{
    State& s = state();
    QMutexLocker guard(&s.mutex);
    const QString path = pathOf(app, true);
    if (path.isEmpty())
        return false;
    LockFile lock(path + QStringLiteral(".lock"), QCoreApplication::applicationName());
    if (!takeLock(lock, path))
        return false;
    std::optional<Cached> now = loadFile(path, &setAsideLocked);
    if (!now) {
        // Never replace a file that could not be read: its keys would be lost.
        s.lastError += QStringLiteral(" The file is not changed.");
        return false;
    }
    if (!change(now->doc))
        return true;
    // Every writer holds the lock taken above, so a temporary file nobody holds now was left by
    // a writer that was ended outright.
    TextFiles::removeStaleTemporaries(path);
    // A new file renamed over the name: a link there is replaced by a file of our own in the
    // settings folder (holding what was read through it), and its target is never written.
    const TextFiles::WriteResult written = TextFiles::replaceFile(path, now->doc.bytes());
    if (!written.ok) {
        writeFailed(QStringLiteral("The settings file %1").arg(written.reason));
        return false;
    }
    if (written.replacedLink)
        qWarning("The settings file %s was a symbolic link; it is now a file of its own and the link's target "
                 "was left as it was", qPrintable(path));
    // Not settled: a program writing in place between the rename and this stat would leave
    // stamps that pass for these bytes, so the next read compares the bytes once.
    struct stat st {};
    if (::stat(LocalNames::encode(path).constData(), &st) == 0) {
        QByteArray bytes = now->doc.bytes();
        s.cache.insert_or_assign(path, Cached{idOf(st), std::move(now->doc), std::move(bytes), false});
    } else {
        s.cache.erase(path);
        s.lastCached = nullptr;
    }
    return true;
}
} // namespace

QString Settings::fileOf(const QString& app) { return Paths::join(Paths::configDir(), fileName(app)); }

QString Settings::read(const QString& app, const QString& section, const QString& key, const QString& def)
{
    QMutexLocker guard(&state().mutex);
    const QString* v = current(app).value(section, key);
    return v ? *v : def;
}

bool Settings::contains(const QString& app, const QString& section, const QString& key)
{
    QMutexLocker guard(&state().mutex);
    return current(app).value(section, key) != nullptr;
}

bool Settings::write(const QString& app, const QString& section, const QString& key, const QString& value)
{
    return modify(app, [&](Document& doc) { return doc.set(section, key, value); });
}

bool Settings::remove(const QString& app, const QString& section, const QString& key)
{
    return modify(app, [&](Document& doc) { return doc.remove(section, key); });
}

QString Settings::get(const QString& key, const QString& def) { return read(kSuiteApp, kSuiteSection, key, def); }

bool Settings::set(const QString& key, const QString& value) { return write(kSuiteApp, kSuiteSection, key, value); }

Settings::Reporter Settings::setReporter(Reporter r)
{
    QMutexLocker guard(&state().mutex);
    return std::exchange(state().reporter, std::move(r));
}

QString Settings::lastError()
{
    QMutexLocker guard(&state().mutex);
    return state().lastError;
}

void Settings::reset()
{
    State& s = state();
    QMutexLocker guard(&s.mutex);
    s.cache.clear();
    s.lastCached = nullptr;
    s.failureReported = false;
    s.lastError.clear();
    s.lastApp.clear();
}

namespace {
// A whole number within [low, high] by the rules of toInt16.
std::optional<long long> toWhole(const QString& text, long long low, long long high)
{
    const QString t = text.trimmed();
    int i = 0;
    const int n = t.size();
    bool negative = false;
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    const int intStart = i;
    while (i < n && t[i].isDigit() && t[i].unicode() < 128)
        ++i;
    const int intDigits = i - intStart;
    int fracDigits = 0;
    QString frac;
    if (i < n && t[i] == QLatin1Char('.')) {
        ++i;
        const int fracStart = i;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128)
            ++i;
        fracDigits = i - fracStart;
        frac = t.mid(fracStart, fracDigits);
    }
    if (i != n || (intDigits == 0 && fracDigits == 0))
        return std::nullopt;

    // Whole part, capped early so long digit strings cannot overflow.
    long long whole = 0;
    for (int k = intStart; k < intStart + intDigits; ++k) {
        whole = whole * 10 + (t[k].unicode() - '0');
        if (whole > high + 1)
            return std::nullopt;
    }
    // Round half to even on the decimal part, compared exactly as text.
    if (fracDigits > 0) {
        const QChar first = frac[0];
        bool restNonZero = false;
        for (int k = 1; k < frac.size(); ++k)
            restNonZero = restNonZero || frac[k] != QLatin1Char('0');
        if (first > QLatin1Char('5') || (first == QLatin1Char('5') && restNonZero))
            ++whole;
        else if (first == QLatin1Char('5') && !restNonZero && (whole % 2) == 1)
            ++whole;
    }
    const long long value = negative ? -whole : whole;
    if (value < low || value > high)
        return std::nullopt;
    return value;
}
} // namespace

std::optional<int16_t> Settings::toInt16(const QString& text)
{
    if (const auto v = toWhole(text, INT16_MIN, INT16_MAX))
        return static_cast<int16_t>(*v);
    return std::nullopt;
}

std::optional<int32_t> Settings::toInt32(const QString& text)
{
    if (const auto v = toWhole(text, INT32_MIN, INT32_MAX))
        return static_cast<int32_t>(*v);
    return std::nullopt;
}

std::optional<bool> Settings::toBool(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}
