#pragma once
#include <QObject>
#include <QTimer>
#include <functional>

// A form's timer: Enabled and Interval as the forms toolkit has them.
// Enabling a running timer does not restart it; changing the interval of a running timer
// restarts its count; interval 0 never fires. Driven by Clock::instance().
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
    // Counts enablings: a tick held before the timer was disabled and enabled again is dropped.
    quint64 m_run = 0;
    bool m_enabled = false;
    int m_interval = 0;
    QTimer* m_qtimer = nullptr; // real clock only
};
