#include "platform/BrowserWindowSource.h"

#include "platform/AtspiReading.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QtDebug>

#include <csignal>
#include <sys/types.h>

namespace {
BrowserWindowSource* g_source = nullptr;
} // namespace

const QStringList& BrowserWindowSource::browserApplications()
{
    static const QStringList list = {
        QStringLiteral("navello"),
        QStringLiteral("firefox"), QStringLiteral("firefox esr"), QStringLiteral("firefox-esr"),
        QStringLiteral("chromium"), QStringLiteral("chromium-browser"),
        QStringLiteral("google chrome"), QStringLiteral("google-chrome"),
        QStringLiteral("epiphany"), QStringLiteral("falkon"), QStringLiteral("konqueror"),
        QStringLiteral("midori"), QStringLiteral("qutebrowser"), QStringLiteral("vivaldi"),
        QStringLiteral("brave browser"), QStringLiteral("opera"),
    };
    return list;
}

BrowserWindowSource& BrowserWindowSource::instance()
{
    if (g_source)
        return *g_source;
    static AtspiWindowSource bus;
    return bus;
}

void BrowserWindowSource::setInstance(BrowserWindowSource* source) { g_source = source; }

AtspiWindowSource::AtspiWindowSource(QStringList applications) : m_applications(std::move(applications)) {}

AtspiWindowSource::~AtspiWindowSource() { stopReader(); }

bool AtspiWindowSource::startReader()
{
    // Without a session or accessibility bus there is nothing to ask.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") && qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS"))
        return false;
    m_reader = std::make_unique<QProcess>();
    m_reader->setProcessChannelMode(QProcess::SeparateChannels);
    m_reader->setStandardErrorFile(QProcess::nullDevice());
    QStringList args{QString::number(QCoreApplication::applicationPid())};
    args += m_applications;
    Launcher::setUpByBytes(*m_reader, Paths::program(QStringLiteral("tarvek-atspi-reader")), args,
                           QProcessEnvironment::systemEnvironment());
    QObject::connect(m_reader.get(), &QProcess::errorOccurred, m_reader.get(), [this](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return;
        qWarning() << "the bus reader did not start; no browser windows are read";
        m_failed = true;
    });
    // The reader ends with the program; its input closing ends it too.
    if (QCoreApplication::instance())
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, m_reader.get(),
                         [this] { stopReader(); });
    // Started without waiting: the request is written once the reader runs.
    m_reader->start();
    if (m_failed) {
        m_reader.reset();
        return false;
    }
    m_asked = false;
    return true;
}

void AtspiWindowSource::stopReader()
{
    if (!m_reader)
        return;
    std::unique_ptr<QProcess> reader = std::move(m_reader);
    reader->disconnect();
    if (!QCoreApplication::instance()) {
        // Past the program's end a process object can no longer wait: the reader is ended
        // and left to the system.
        if (reader->processId() > 0)
            ::kill(pid_t(reader->processId()), SIGKILL);
        (void)reader.release();
        return;
    }
    reader->closeWriteChannel();
    if (!reader->waitForFinished(200)) {
        reader->kill();
        reader->waitForFinished(1000);
    }
}

QVector<BrowserWindow> AtspiWindowSource::windows()
{
    if (m_failed) {
        m_reader.reset();
        return {};
    }
    if (m_reader && m_reader->state() == QProcess::NotRunning) {
        qWarning() << "the bus reader ended; it is started again";
        m_reader.reset();
    }
    if (!m_reader && !startReader())
        return {};
    if (!m_asked) {
        m_reader->write("\n");
        m_asked = true;
    }
    const QDeadlineTimer deadline(kWaitMs);
    while (!m_reader->canReadLine() && !deadline.hasExpired()
           && m_reader->waitForReadyRead(int(deadline.remainingTime()))) {
    }
    // The latest whole reading wins; one still on its way is taken by a later call.
    while (m_reader->canReadLine()) {
        const QByteArray line = m_reader->readLine();
        if (const auto reading = BusReadingText::decode(line)) {
            m_bus = reading->bus;
            m_last = reading->windows;
        } else {
            qWarning() << "the bus reader sent a line that is no reading";
        }
        m_asked = false;
    }
    return m_last;
}

QVector<BrowserWindow> ScriptedWindowSource::windows()
{
    ++calls;
    if (onCall)
        onCall();
    if (!snapshots.empty()) {
        current = std::move(snapshots.front());
        snapshots.pop_front();
    }
    return current;
}
