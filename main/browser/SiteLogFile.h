#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// The site log on disk: sitelog.txt in the data folder (private to the user), to which each
// download of one site or of the queue appends its block.
namespace SiteLogFile {
QString path();
// Appends the block of these addresses, dated now. False when the log could not be written.
bool append(const QStringList& addresses);
// The time the next blocks are dated with (tests); empty restores the system clock.
void setNow(std::function<QDateTime()> now);
}
