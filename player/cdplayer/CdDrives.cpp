/*
 * Finds the optical drives that hold a disc and turns each into a line of text and back. list()
 * keeps the device nodes for which the probe gives a label, and probeDrive() gets that label from
 * the drive's status and, for data discs, from the disc itself. deviceOf() cuts at the " [" that
 * entry() writes.
 */
#include "player/cdplayer/CdDrives.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace CdDrives {

QVector<Drive> list(const QString& devDir, const Probe& probe)
{
    const Probe ask = probe ? probe : Probe(probeDrive);
    // QDir counts device nodes as system files, so without QDir::System no drive would be found.
    QStringList names = QDir(devDir).entryList({QStringLiteral("sr*")}, QDir::System | QDir::Files | QDir::Readable);
    // Numeric order puts sr2 before sr10.
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(names.begin(), names.end(), numeric);
    QVector<Drive> out;
    for (const QString& n : names) {
        const QString device = QDir(devDir).filePath(n);
        if (auto label = ask(device))
            out.push_back({device, *label});
    }
    return out;
}

std::optional<QString> probeDrive(const QString& device)
{
    // O_NONBLOCK lets the open succeed on an empty drive, so that its status can be asked.
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<QString> label;
    if (ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT) == CDS_DISC_OK) {
        const int kind = ioctl(fd, CDROM_DISC_STATUS, 0);
        if (kind == CDS_AUDIO || kind == CDS_MIXED) {
            label = QStringLiteral("Audio CD");
        } else if (kind == CDS_DATA_1 || kind == CDS_DATA_2 || kind == CDS_XA_2_1 || kind == CDS_XA_2_2) {
            // The volume name of the disc's primary descriptor (sector 16, bytes 40..71).
            char id[32] = {};
            // An empty label still counts as a disc: the drive stays listed when the name cannot
            // be read.
            label = QString();
            if (pread(fd, id, sizeof id, 16 * 2048 + 40) == ssize_t(sizeof id))
                label = QString::fromLatin1(id, sizeof id).trimmed();
        }
    }
    ::close(fd);
    return label;
}

QString entry(const Drive& d) { return d.device + QStringLiteral(" [") + d.label + QLatin1Char(']'); }

QString deviceOf(const QString& entry)
{
    const int at = entry.indexOf(QStringLiteral(" ["));
    return at < 0 ? entry.trimmed() : entry.left(at);
}

} // namespace CdDrives
