#pragma once
#include "platform/BrowserWindowSource.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>
#include <optional>

// One reading of the accessibility bus, as the bus reader program hands it to the program
// that asked for it.
struct BusReading {
    bool bus = false; // an accessibility bus answered
    QVector<BrowserWindow> windows;
    bool operator==(const BusReading&) const = default;
};

namespace BusReadingText {
// One line of JSON, without a line end.
QByteArray encode(const BusReading& reading);
// Nothing for a line that is not such a reading.
std::optional<BusReading> decode(const QByteArray& line);
}

// Reads the windows of the listed browser applications over AT-SPI (libatspi). Every call
// may block for as long as an application takes to answer, so it runs in the bus reader
// program, never on a window's thread. It walks the frames and the chrome below them (never
// into a page's document), for at most kReadBudgetMs per reading. An application that does
// not answer a call in time is skipped by later readings until it answers one probe again.
// Process `skipPid` (the program that asked) is never read.
class AtspiBusReader {
public:
    AtspiBusReader(QStringList applications, qint64 skipPid);
    BusReading read();

    static constexpr int kCallTimeoutMs = 400;
    static constexpr qint64 kReadBudgetMs = 1000;

private:
    bool ensureBus();
    QStringList m_applications;
    qint64 m_skipPid;
    enum class State { Unknown, Ready, Absent } m_state = State::Unknown;
    QSet<quint32> m_silent; // processes that did not answer in time
};
