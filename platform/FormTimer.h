#pragma once
#include <QObject>
#include <QTimer>
#include <functional>

// A form's timer: Enabled and Interval as the forms toolkit has them.
// Enabling a running timer does not restart it; changing the interval of a running timer
// restarts its count; interval 0 never fires. Driven by Clock::instance().
// A tick held by a TimerHold stops the timer's clock until the tick is delivered, so a held
// timer, however fast, does not keep waking the program; it then goes on in its own rhythm.
class FormTimer : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormTimer)
public:
    explicit FormTimer(QObject* parent = nullptr, int intervalMs = 0, bool enabled = false);
    ~FormTimer() override;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool on);
    int interval() const { return m_interval; }
    void setInterval(int ms);

    // Called by the clock when a tick is due; held while a TimerHold exists (TimerHold.h).
    void fire();

    // One-shot helper on the suite's clock: runs fn once after ms (owned by ctx).
    static void singleShot(int ms, QObject* ctx, std::function<void()> fn);

signals:
    void timeout();

private:
    friend class RealClock;
    friend class TimerHold;
    void restartCount();
    // Real clock: stops the count while a tick is held; resumes it in the rhythm it had.
    void holdClock();
    void resumeClock();

    // Counts enablings: a tick held before the timer was disabled and enabled again is dropped.
    quint64 m_run = 0;
    bool m_enabled = false;
    int m_interval = 0;
    QTimer* m_qtimer = nullptr; // real clock only
    qint64 m_countFrom = 0;     // when the running count started (clock time)
    bool m_clockHeld = false;
    QMetaObject::Connection m_rejoin; // back to the full interval after a first, shorter wait
};
