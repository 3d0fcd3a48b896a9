/*
 * Stands in front of another MciService as the global instance and logs each send and execute
 * before forwarding it; the remaining calls go through unlogged. The inner service is held by
 * reference, so it must outlive the recorder.
 */
#pragma once
#include "player/mci/MciService.h"

#include <QStringList>
#include <functional>
#include <utility>

// Records every command sent or executed, then passes it on; `returned`, when given, hears
// each command as soon as it has been carried out.
class RecordingMci final : public MciService {
public:
    explicit RecordingMci(MciService& inner, std::function<void(const QString&)> returned = {})
        : m_inner(inner), m_returned(std::move(returned))
    {
        MciService::setInstance(this);
    }
    // Clears the instance instead of putting m_inner back, so code that relies on the instance
    // must be finished by now.
    ~RecordingMci() override { MciService::setInstance(nullptr); }
    QString send(const QString& c, int n) override
    {
        // Logged before forwarding, so a command issued while this one is being carried out
        // appears after it.
        log << QStringLiteral("send %1: %2").arg(n).arg(c);
        const QString reply = m_inner.send(c, n);
        if (m_returned)
            m_returned(c);
        return reply;
    }
    void execute(const QString& c) override
    {
        log << QStringLiteral("exec: ") + c;
        m_inner.execute(c);
        if (m_returned)
            m_returned(c);
    }
    QWidget* window(long h) override { return m_inner.window(h); }
    void prepareOpen(const QString& alias, const QString& path, std::function<void(QWidget*)> place) override
    {
        m_inner.prepareOpen(alias, path, std::move(place));
    }
    void setInputWhileWaiting(const QList<QWidget*>& through) override { m_inner.setInputWhileWaiting(through); }
    void setEnding(bool ending) override { m_inner.setEnding(ending); }
    void userAsks(const QString& alias) override { m_inner.userAsks(alias); }
    QStringList log;

private:
    MciService& m_inner;
    std::function<void(const QString&)> m_returned;
};
