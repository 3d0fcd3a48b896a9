#include "main/downloadstep/KeptFile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// A hidden, unused name beside `path`: the folder's listings pass over it.
QByteArray asideName(const QString& path, int& error)
{
    QByteArray name = QFile::encodeName(QFileInfo(path).absolutePath() + QStringLiteral("/.tarvek-XXXXXX.keep"));
    const int fd = ::mkostemps(name.data(), 5, O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return {};
    }
    ::close(fd);
    ::unlink(name.constData());
    return name;
}
} // namespace

KeptFile::~KeptFile() { restore(); }

int KeptFile::keep(const QString& path)
{
    restore();
    const QFileInfo fi(path);
    if (!fi.exists() && !fi.isSymLink())
        return 0;
    if (fi.isDir())
        return EISDIR;
    int error = 0;
    const QByteArray aside = asideName(path, error);
    if (aside.isEmpty())
        return error;
    const QByteArray from = QFile::encodeName(fi.absoluteFilePath());
    if (::link(from.constData(), aside.constData()) != 0) {
        error = errno;
        // No hard links here: a copy keeps the bytes instead.
        if (fi.isSymLink() || !QFile::copy(fi.absoluteFilePath(), QFile::decodeName(aside)))
            return error ? error : EIO;
    }
    m_path = fi.absoluteFilePath();
    m_aside = QFile::decodeName(aside);
    return 0;
}

void KeptFile::restore()
{
    if (m_aside.isEmpty())
        return;
    const QByteArray aside = QFile::encodeName(m_aside);
    if (::rename(aside.constData(), QFile::encodeName(m_path).constData()) == 0)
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
    ::unlink(QFile::encodeName(m_aside).constData());
    m_aside.clear();
}
