#pragma once
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

// The optical drives the system lists (/dev/sr0, /dev/sr1, ...) that hold a disc.
namespace CdDrives {

// The label of the disc in a drive ("Audio CD" for audio, the volume name of a data disc);
// nullopt when the drive is empty or cannot be read.
using Probe = std::function<std::optional<QString>(const QString& device)>;

struct Drive {
    QString device;
    QString label;
    bool operator==(const Drive&) const = default;
};

// Drives sr* in devDir with a disc, in name order.
QVector<Drive> list(const QString& devDir = QStringLiteral("/dev"), const Probe& probe = {});
// The system's probe: asks the drive for its disc.
std::optional<QString> probeDrive(const QString& device);

// "<device> [<label>]" and back to the device.
QString entry(const Drive& d);
QString deviceOf(const QString& entry);
}
