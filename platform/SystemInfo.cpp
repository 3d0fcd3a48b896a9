/*
 * Passes questions about the running system to QSysInfo and hands back its strings unchanged.
 */
#include "platform/SystemInfo.h"

#include <QStringList>
#include <QSysInfo>

namespace SystemInfo {

QString osName() { return QSysInfo::prettyProductName(); }

QString osVersion() { return QSysInfo::productVersion(); }

QString kernelVersion() { return QSysInfo::kernelVersion(); }

} // namespace SystemInfo
