#include "platform/TextFiles.h"
#include "engines/files/PartFile.h"
#include "engines/files/SystemFacts.h"
#include "engines/show/LocalNames.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TextFiles {

namespace {

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// A path that is not UTF-8 is written and read as its own bytes (LocalNames), so a list names
// the file it was given; every other line is UTF-8.
QByteArray encode(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines) {
        out += LocalNames::encode(l);
        out += "\r\n";
    }
    return out;
}

bool allSafe(const QStringList& lines)
{
    for (const QString& l : lines)
        if (!lineIsSafe(l))
            return false;
    return true;
}

bool isLink(const QByteArray& native)
{
    struct stat st {};
    return ::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The temporary file of `name`, beside it: ".<name>.XXXXXX".
PartFile::Name temporaryOf(const QString& name) { return {'.' + LocalNames::encode(name) + '.', QByteArray()}; }

} // namespace

bool lineIsSafe(const QString& line)
{
    for (QChar c : line)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0)
            return false;
    return true;
}

Opened openRegular(const QByteArray& nativePath)
{
    Opened r;
    if (nativePath.isEmpty())
        return r;
    const auto failed = [&r](int error) {
        if (error == ENOENT || error == ENOTDIR || error == ENXIO) {
            r.outcome = ReadOutcome::Missing;
        } else {
            r.outcome = ReadOutcome::Failed;
            r.reason = systemReason(error);
        }
        return r;
    };
    // Looked at before the open: opening a device can have effects of its own.
    struct stat named {};
    if (::stat(nativePath.constData(), &named) != 0)
        return failed(errno);
    if (!S_ISREG(named.st_mode)) {
        r.outcome = ReadOutcome::NotRegular;
        return r;
    }
    // O_NONBLOCK: a FIFO put under the name since would otherwise wait for a writer for ever.
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failed(errno);
    Fd file(fd);
    if (::fstat(fd, &r.info) != 0)
        return failed(errno);
    if (!S_ISREG(r.info.st_mode)) {
        r.outcome = ReadOutcome::NotRegular;
        return r;
    }
    if (r.info.st_dev != named.st_dev || r.info.st_ino != named.st_ino) {
        r.outcome = ReadOutcome::Failed;
        r.reason = QStringLiteral("the file was replaced while it was opened");
        return r;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return failed(errno);
    r.outcome = ReadOutcome::Read;
    r.fd = file.fd;
    file.fd = -1;
    return r;
}

RawRead readRegular(const QString& path, qint64 maxBytes)
{
    RawRead r;
    Opened opened = openRegular(LocalNames::encode(path));
    r.outcome = opened.outcome;
    r.reason = opened.reason;
    if (opened.outcome != ReadOutcome::Read)
        return r;
    Fd file(opened.fd);
    const int fd = opened.fd;
    r.info = opened.info;
    const qint64 want = qMin<qint64>(maxBytes, r.info.st_size);
    r.data.resize(want);
    qint64 got = 0;
    while (got < want) {
        const ssize_t n = ::read(fd, r.data.data() + got, size_t(want - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            r.outcome = ReadOutcome::Failed;
            r.reason = systemReason(errno);
            r.data.clear();
            return r;
        }
        if (n == 0)
            break;
        got += n;
    }
    r.data.truncate(got);
    // A file that grew since fstat may hold more than it said.
    char more = 0;
    ssize_t extra = -1;
    if (got == maxBytes) {
        do
            extra = ::read(fd, &more, 1);
        while (extra < 0 && errno == EINTR);
    }
    r.cut = extra > 0;
    r.outcome = ReadOutcome::Read;
    return r;
}

std::optional<Lines> read(const QString& path, qint64 maxBytes, qint64 maxLineBytes)
{
    const RawRead raw = readRegular(path, maxBytes);
    if (raw.outcome != ReadOutcome::Read)
        return std::nullopt;
    Lines out;
    out.cut = raw.cut;
    const QByteArray& data = raw.data;
    // CR LF, LF or a lone CR ends a line.
    const char* const bytes = data.constData();
    const qsizetype size = data.size();
    qsizetype start = 0;
    while (start < size) {
        const qsizetype end =
            std::find_if(bytes + start, bytes + size, [](char c) { return c == '\n' || c == '\r'; }) - bytes;
        const bool ended = end < size;
        if (!ended && raw.cut) {
            out.lastLeftOut = true;   // the rest of this line lies past the cap
            break;
        }
        const QByteArrayView line(bytes + start, end - start);
        start = end + 1;
        if (ended && bytes[end] == '\r' && start < size && bytes[start] == '\n')
            ++start;
        const bool left = line.size() > maxLineBytes || line.contains('\0');
        out.lastLeftOut = left || raw.cut;
        if (left) {
            ++out.leftOut;
            continue;
        }
        out.lines << LocalNames::decode(line.toByteArray());
    }
    return out;
}

std::optional<Lines> readTold(const QString& path)
{
    std::optional<Lines> r = read(path);
    if (!r)
        return std::nullopt;
    if (r->cut)
        qWarning("%s holds more than %lld bytes: the list was cut after its first %lld entries", qPrintable(path),
                 static_cast<long long>(kMaxFileBytes), static_cast<long long>(r->lines.size()));
    if (r->leftOut > 0)
        qWarning("%s: %d lines were left out (longer than %lld bytes or holding NUL)", qPrintable(path), r->leftOut,
                 static_cast<long long>(kMaxLineBytes));
    return r;
}

std::optional<QStringList> readLines(const QString& path)
{
    std::optional<Lines> r = readTold(path);
    if (!r)
        return std::nullopt;
    return std::move(r->lines);
}

WriteResult replaceFile(const QString& path, const QByteArray& data)
{
    WriteResult r;
    const QFileInfo info(path);
    const QByteArray native = LocalNames::encode(path);
    PartFile part(LocalNames::encode(info.absolutePath()), S_IRUSR | S_IWUSR, temporaryOf(info.fileName()));
    if (!part.ok()) {
        r.reason = QStringLiteral("%1 cannot be written: %2").arg(path, systemReason(part.error()));
        return r;
    }
    struct stat present {};
    const bool exists = ::lstat(native.constData(), &present) == 0;
    const bool linked = exists && S_ISLNK(present.st_mode);
    // A file the user made read-only stays as it is, as a write in place would.
    if (exists && S_ISREG(present.st_mode) && ::access(native.constData(), W_OK) != 0) {
        r.reason = QStringLiteral("%1 cannot be written: %2").arg(path, systemReason(errno));
        return r;
    }
    int error = writeAll(part.fd(), data.constData(), data.size()) && ::fsync(part.fd()) == 0 ? 0 : errno;
    // The rename replaces the name itself: a link under it is replaced, never followed.
    if (error == 0)
        error = part.putInPlace(native, PartFile::Put::Replace);
    if (error != 0) {
        r.reason = QStringLiteral("%1 cannot be written: %2").arg(path, systemReason(error));
        return r;
    }
    r.ok = true;
    r.replacedLink = linked;
    return r;
}

void removeStaleTemporaries(const QString& path)
{
    const QFileInfo info(path);
    PartFile::sweepStale(LocalNames::encode(info.absolutePath()), temporaryOf(info.fileName()));
}

bool writeLines(const QString& path, const QStringList& lines)
{
    if (!allSafe(lines))
        return false;
    const WriteResult r = replaceFile(path, encode(lines));
    if (!r.ok)
        qWarning("%s", qPrintable(r.reason));
    else if (r.replacedLink)
        qWarning("%s was a symbolic link; it is now a file of its own", qPrintable(path));
    return r.ok;
}

bool appendLines(const QString& path, const QStringList& lines)
{
    if (!allSafe(lines))
        return false;
    const QByteArray native = LocalNames::encode(path);
    const QByteArray data = encode(lines);
    // A FIFO, a device or a folder under the name is refused unopened.
    struct stat named {};
    if (::lstat(native.constData(), &named) == 0 && !S_ISREG(named.st_mode) && !S_ISLNK(named.st_mode))
        return false;
    // O_NOFOLLOW: a link is never appended through; O_NONBLOCK: a FIFO never holds us.
    const int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(native.constData(), flags | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    if (fd < 0 && errno == EEXIST)
        fd = ::open(native.constData(), flags);
    if (fd < 0 && errno == ELOOP && isLink(native)) {
        // The link becomes a file of our own holding what it pointed at, then the new lines.
        const RawRead old = readRegular(path, kMaxFileBytes);
        if (old.outcome == ReadOutcome::Failed || old.outcome == ReadOutcome::NotRegular || old.cut)
            return false;
        QByteArray whole = old.data;
        if (!whole.isEmpty() && !whole.endsWith('\n') && !whole.endsWith('\r'))
            whole += "\r\n";
        const WriteResult r = replaceFile(path, whole + data);
        if (!r.ok)
            qWarning("%s", qPrintable(r.reason));
        return r.ok;
    }
    if (fd < 0)
        return false;
    Fd file(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return writeAll(fd, data.constData(), data.size());
}

} // namespace TextFiles
