#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <deque>
#include <functional>
#include <memory>

class QProcess;

// A text entry of another program's browser window, as read at one moment.
struct AddressBox {
    qint64 id = 0;
    QString text;
    // The user has left the entry (it lost the focus) or the browser shows its text as the
    // page's address: what the user typed was taken.
    bool confirmed = false;
    bool operator==(const AddressBox&) const = default;
};

// A top-level window of a browser application with its text entries, in the order the
// application lists them. Password entries are never read.
struct BrowserWindow {
    qint64 id = 0;
    QString title;
    QString application;
    QVector<AddressBox> boxes;
    bool operator==(const BrowserWindow&) const = default;
};

// The windows of the web browsers running on the desktop. The real source reads the
// accessibility bus and finds nothing where none runs (or a browser keeps its windows off it).
class BrowserWindowSource {
public:
    virtual ~BrowserWindowSource() = default;
    // Reads every window of the listed browser applications afresh.
    virtual QVector<BrowserWindow> windows() = 0;

    // The browser applications whose windows are read: the suite's own small browser first,
    // then the common browsers (accessible names, compared without regard to case).
    static const QStringList& browserApplications();

    static BrowserWindowSource& instance();
    // Replaces the source (not owned); nullptr restores the accessibility-bus source.
    static void setInstance(BrowserWindowSource* source);
};

// Over AT-SPI, through the bus reader program (platform/AtspiReading.h), so that a browser
// which does not answer never holds the window. Each call asks the reader for a fresh reading
// and waits for it at most kWaitMs; a reading not ready by then is taken by a later call, which
// meanwhile answers the last reading taken. Its own process is never read.
class AtspiWindowSource : public BrowserWindowSource {
public:
    explicit AtspiWindowSource(QStringList applications = browserApplications());
    ~AtspiWindowSource() override;
    QVector<BrowserWindow> windows() override;
    // Whether an accessibility bus answered (false before the first reading arrived).
    bool connected() const { return m_bus; }

    static constexpr int kWaitMs = 40;

private:
    bool startReader();
    void stopReader();
    QStringList m_applications;
    std::unique_ptr<QProcess> m_reader;
    bool m_failed = false;  // the reader program could not be started: nothing is read
    bool m_asked = false;   // a reading is on its way
    bool m_bus = false;
    QVector<BrowserWindow> m_last;
};

// Test double: each call answers the next scripted snapshot, then keeps answering the last.
class ScriptedWindowSource : public BrowserWindowSource {
public:
    ScriptedWindowSource() { BrowserWindowSource::setInstance(this); }
    ~ScriptedWindowSource() override { BrowserWindowSource::setInstance(nullptr); }
    QVector<BrowserWindow> windows() override;

    void queue(QVector<BrowserWindow> snapshot) { snapshots.push_back(std::move(snapshot)); }
    std::deque<QVector<BrowserWindow>> snapshots;
    QVector<BrowserWindow> current;
    int calls = 0;
    // Runs inside each call, before the answer (a test can act "during" the listing).
    std::function<void()> onCall;
};
