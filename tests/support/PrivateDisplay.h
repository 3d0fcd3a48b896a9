#pragma once
// An X server of the test's own (Xvfb) beside the display the binary runs on: a second screen
// a program can be started on (DISPLAY=name()), as another monitor or a remote session is.
#include "tests/support/OutsidePrograms.h"
#include "tests/support/TestEnv.h"

#include <QProcess>
#include <QString>
#include <QTest>

class PrivateDisplay {
public:
    // `screen`: Xvfb's screen, "WxHxDepth".
    explicit PrivateDisplay(const QString& screen)
    {
        // Without -noreset the server resets as its last client leaves, and a program connecting
        // meanwhile (a companion started by one that ends) is refused.
        m_server.start(OutsidePrograms::path(QStringLiteral("Xvfb")),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                        QStringLiteral("-noreset"), QStringLiteral("-screen"), QStringLiteral("0"), screen});
        if (!m_server.waitForStarted(kHangMs)) {
            m_problem = QStringLiteral("Xvfb did not start: ") + m_server.errorString();
            return;
        }
        if (!QTest::qWaitFor([this] { return m_server.canReadLine() || m_server.state() != QProcess::Running; }, kHangMs)) {
            m_problem = QStringLiteral("Xvfb never told its display");
            return;
        }
        m_number = QString::fromLatin1(m_server.readLine().trimmed());
        if (m_number.isEmpty())
            m_problem = QStringLiteral("Xvfb told no display: ") + QString::fromLocal8Bit(m_server.readAllStandardError());
        else
            TestEnv::alsoClearDisplay(m_number.toInt(), m_server.processId());
    }
    ~PrivateDisplay()
    {
        m_server.terminate();
        m_server.waitForFinished(kHangMs);
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;
    // Empty once the display is up.
    QString problem() const { return m_problem; }
    QString name() const { return QLatin1Char(':') + m_number; }
    qint64 serverPid() const { return m_server.processId(); }

private:
    static constexpr int kHangMs = 120000; // only a hang reaches it
    QProcess m_server;
    QString m_number, m_problem;
};
