#include "main/downloadstep/KeptFile.h"
#include "engines/show/LocalNames.h"
#include "platform/Paths.h"

#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A hidden, unused name beside `path`: the folder's listings pass over it.
QByteArray asideName(const QString& path, int& error)
{
    QByteArray name = Paths::native(QFileInfo(path).absolutePath() + QStringLiteral("/.tarvek-XXXXXX.keep"));
    const int fd = ::mkostemps(name.data(), 5, O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return {};
    }
    ::close(fd);
    ::unlink(name.constData());
    return name;
}

// Copies the bytes and the mode of `from` to the new file `to`; false, with nothing left under
// `to`, when any step fails.
bool copyFile(const QByteArray& from, const QByteArray& to)
{
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    struct stat st {};
    bool ok = out >= 0 && ::fstat(in, &st) == 0 && ::fchmod(out, st.st_mode & 07777) == 0;
    char buffer[64 * 1024];
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        ok = n > 0 || errno == EINTR;
        for (ssize_t done = 0; ok && n > 0 && done < n;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            ok = w > 0 || (w < 0 && errno == EINTR);
            done += qMax<ssize_t>(w, 0);
        }
    }
    ::close(in);
    if (out >= 0 && ::close(out) != 0)
        ok = false;
    if (!ok && out >= 0)
        ::unlink(to.constData());
    return ok;
}
} // namespace

KeptFile::~KeptFile() { restore(); }

int KeptFile::keep(const QString& path)
{
    restore();
    // By the name's own bytes: a save folder named by bytes that are not UTF-8 is used as named.
    const QFileInfo fi(path);
    const QByteArray from = Paths::native(fi.absoluteFilePath());
    struct stat named {};
    if (::lstat(from.constData(), &named) != 0)
        return 0;
    const bool link = S_ISLNK(named.st_mode);
    if (Paths::isFolder(path))
        return EISDIR;
    int error = 0;
    const QByteArray aside = asideName(path, error);
    if (aside.isEmpty())
        return error;
    if (::link(from.constData(), aside.constData()) != 0) {
        error = errno;
        // No hard links here: a copy keeps the bytes instead.
        if (link || !copyFile(from, aside))
            return error ? error : EIO;
    }
    m_path = fi.absoluteFilePath();
    m_aside = LocalNames::decode(aside);
    return 0;
}

void KeptFile::restore()
{
    if (m_aside.isEmpty())
        return;
    const QByteArray aside = Paths::native(m_aside);
    if (::rename(aside.constData(), Paths::native(m_path).constData()) == 0)
        ::unlink(aside.constData()); // the name held the kept file itself: rename() left both links
    else // the user's bytes stay under the hidden name rather than nowhere
        qWarning("download step: cannot put %s back from %s: %s", qPrintable(m_path), qPrintable(m_aside),
                 std::strerror(errno));
    m_aside.clear();
}

void KeptFile::drop()
{
    if (m_aside.isEmpty())
        return;
    ::unlink(Paths::native(m_aside).constData());
    m_aside.clear();
}
