// The real browser engine: a page's uncaught script error reaches the guard.
#include "platform/Dialogs.h"
#include "platform/ScriptErrorGuard.h"
#include "shared/ScriptErrorHook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

bool loadPage(GuardedWebPage& page, const QString& html)
{
    QEventLoop loop;
    bool ok = false;
    QObject::connect(&page, &QWebEnginePage::loadFinished, &loop, [&](bool r) {
        ok = r;
        loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    page.setHtml(html, QUrl(QStringLiteral("http://127.0.0.1/page.html")));
    loop.exec();
    return ok;
}

void settle(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

const QString kBroken = QStringLiteral(
    "<html><body><p>x</p><script>console.error('only a log line'); notDefinedAnywhere();</script></body></html>");

} // namespace

TEST(ScriptErrorPage, UncaughtErrorsAreShownUnlessTheGuardIsInstalled)
{
    ScriptedDialogs dialogs;
    GuardedWebPage page;

    InstallScriptErrorHook();
    ASSERT_TRUE(loadPage(page, kBroken));
    settle([] { return false; }, 1500);
    EXPECT_TRUE(dialogs.messages().isEmpty());

    RemoveScriptErrorHook();
    ASSERT_TRUE(loadPage(page, kBroken));
    settle([&] { return !dialogs.messages().isEmpty(); }, 15000);
    ASSERT_EQ(dialogs.messages().size(), 1); // the page's own console.error() is no script error
    EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("notDefinedAnywhere")));
    EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("http://127.0.0.1/page.html")));
}
