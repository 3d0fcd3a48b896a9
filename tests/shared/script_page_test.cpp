// The real browser engine: a page's uncaught script errors reach the guard, and its console
// lines reach the log.
#include "platform/Dialogs.h"
#include "platform/ScriptErrorGuard.h"
#include "shared/ScriptErrorHook.h"
#include "tests/support/LoopbackPages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

constexpr int kHangMs = 120000;

bool load(GuardedWebPage& page, const std::function<void()>& start)
{
    QEventLoop loop;
    bool ok = false;
    auto c = QObject::connect(&page, &QWebEnginePage::loadFinished, &loop, [&](bool r) {
        ok = r;
        loop.quit();
    });
    QTimer::singleShot(kHangMs, &loop, &QEventLoop::quit);
    start();
    loop.exec();
    QObject::disconnect(c);
    return ok;
}

bool loadPage(GuardedWebPage& page, const QString& address)
{
    return load(page, [&] { page.load(QUrl(address)); });
}

void settle(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Two uncaught errors and a page's own console.error() line.
const QByteArray kBroken = QByteArrayLiteral(
    "<html><body><p>x</p><script>console.error('only a log line'); notDefinedAnywhere();</script>"
    "<script>alsoNotDefined();</script></body></html>");

// Collects the program's log lines while it lives.
class LogCapture {
public:
    LogCapture() { s_lines.clear(); m_previous = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    static QStringList lines() { return s_lines; }
private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& text)
    {
        s_lines << QString::fromUtf8(context.category ? context.category : "") + QLatin1String(": ") + text;
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

TEST(ScriptErrorPage, OneBoxForEachLoadThatNeverHoldsThePage)
{
    LoopbackPages server([](const QByteArray&) { return kBroken; });
    ASSERT_TRUE(server.isListening());
    const QString brokenPage = server.url("/page.html");
    ScriptedDialogs dialogs;
    GuardedWebPage page;

    InstallScriptErrorHook();
    ASSERT_TRUE(loadPage(page, brokenPage));
    settle([] { return false; }, 1500);
    EXPECT_TRUE(dialogs.messages().isEmpty());

    RemoveScriptErrorHook();
    ASSERT_TRUE(loadPage(page, brokenPage)); // the load ends with the box open
    settle([&] { return !dialogs.messages().isEmpty(); }, kHangMs);
    settle([] { return false; }, 1000);
    ASSERT_EQ(dialogs.messages().size(), 1); // two errors, one box; console.error() is none
    EXPECT_FALSE(dialogs.calls[0].waited);
    EXPECT_EQ(dialogs.openNotices(), 1);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Script Error"));
    EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("notDefinedAnywhere")));
    EXPECT_TRUE(dialogs.messages()[0].text.contains(brokenPage));

    // The next load, with the box still open: it loads, and no box is put over the first.
    ASSERT_TRUE(loadPage(page, brokenPage));
    settle([] { return false; }, 1500);
    EXPECT_EQ(dialogs.messages().size(), 1);

    // Once it is closed, the next load tells its error again.
    dialogs.closeNotices();
    ASSERT_TRUE(loadPage(page, brokenPage));
    settle([&] { return dialogs.messages().size() > 1; }, kHangMs);
    settle([] { return false; }, 1000);
    EXPECT_EQ(dialogs.messages().size(), 2);
    dialogs.closeNotices();
}

// The page's own address, as the engine writes it in the log line and the box and as the page
// writes it into its console (location.href), with user parts that hold quotes, a backtick, an
// "@" (written %40 in an address) and colons.
TEST(ScriptErrorPage, NoPasswordOfThePageAddressReachesTheLogOrTheBox)
{
    LoopbackPages server([](const QByteArray&) {
        return QByteArray("<html><body>\n<script>console.warn('at ' + location.href); notDefinedAnywhere();</script>\n"
                          "</body></html>");
    });
    ASSERT_TRUE(server.isListening());
    const char* userParts[] = {"user:secret", "us'er:pa'secret", "us`er:secret", "us\"er:secret",
                               "user:pa%40secret", "us:er:se:cret:secret"};
    for (const char* userPart : userParts) {
        SCOPED_TRACE(userPart);
        ScriptedDialogs dialogs;
        RemoveScriptErrorHook();
        GuardedWebPage page;
        const QUrl address(QStringLiteral("http://%1@127.0.0.1:%2/p.html").arg(QString::fromUtf8(userPart)).arg(server.serverPort()));
        ASSERT_TRUE(address.isValid());
        LogCapture log;

        ASSERT_TRUE(load(page, [&] { page.load(address); }));
        settle([&] { return !dialogs.messages().isEmpty(); }, kHangMs);
        const QStringList lines = LogCapture::lines();

        const QString shown = QStringLiteral("http://127.0.0.1:%1/p.html").arg(server.serverPort());
        EXPECT_TRUE(lines.contains(QStringLiteral("js: ") + shown + QStringLiteral(":2: Uncaught ReferenceError: "
                                                                                   "notDefinedAnywhere is not defined")))
            << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("js: ") + shown + QStringLiteral(":2: at ") + shown))
            << lines.join(QLatin1Char('\n')).toStdString();
        for (const QString& line : lines)
            EXPECT_FALSE(line.contains(QStringLiteral("secret"))) << line.toStdString();
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("URL: ") + shown));
        EXPECT_FALSE(dialogs.messages()[0].text.contains(QStringLiteral("secret")));
        dialogs.closeNotices();
    }
}
