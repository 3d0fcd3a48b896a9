#pragma once
// An X server of the benchmark's own (Xvfb) on the first free display number from :90; it stops
// with the object. display() is empty when none could be started.
#include "tests/support/OutsidePrograms.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QThread>

class Xvfb {
public:
    Xvfb()
    {
        const QString exe = OutsidePrograms::find(QStringLiteral("Xvfb")).path;
        if (exe.isEmpty())
            return;
        for (int n = 90; n < 190 && m_display.isEmpty(); ++n) {
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
            if (QFileInfo::exists(socket) || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            m_server.start(exe, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                                 QStringLiteral("1600x1200x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (m_server.waitForStarted(5000) && socketUp(socket) && m_server.state() == QProcess::Running) {
                m_display = QStringLiteral(":%1").arg(n);
            } else {
                m_server.kill();
                m_server.waitForFinished(2000);
            }
        }
    }
    ~Xvfb()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(2000);
        }
    }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    QString display() const { return m_display; }

private:
    // The server's socket is there, or the server has ended (a display number taken meanwhile).
    bool socketUp(const QString& socket)
    {
        QElapsedTimer t;
        t.start();
        while (!QFileInfo::exists(socket) && m_server.state() != QProcess::NotRunning) {
            if (t.elapsed() > 60000)
                return false;
            QThread::msleep(20);
        }
        return QFileInfo::exists(socket);
    }

    QProcess m_server;
    QString m_display;
};
