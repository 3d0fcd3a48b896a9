// The browser control over the real engine, against a page served on the loopback.
#include "platform/BrowserView.h"
#include "tests/support/LoopbackPages.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {
// One small page for every request.
QByteArray loopbackPage(const QByteArray&)
{
    return "<html><head><title>Loopback Page</title></head><body><img src=\"a.jpg\"></body></html>";
}
} // namespace

TEST(BrowserViewIntegration, NavigatesReportsCompletionTitleAndErrors)
{
    LoopbackPages server(loopbackPage);
    ASSERT_TRUE(server.isListening());
    BrowserView* view = BrowserView::create(nullptr);
    ASSERT_NE(dynamic_cast<WebBrowserView*>(view), nullptr);
    view->resize(400, 300);
    view->show();
    QSignalSpy before(view, &BrowserView::beforeNavigate);
    QSignalSpy complete(view, &BrowserView::documentComplete);
    QSignalSpy failed(view, &BrowserView::navigateError);

    const QString url = QStringLiteral("http://127.0.0.1:%1/index.html").arg(server.serverPort());
    view->navigate(url);
    ASSERT_TRUE(complete.wait(60000));
    EXPECT_GE(before.count(), 1);
    EXPECT_EQ(before.first().at(0).toString(), url);
    EXPECT_TRUE(before.first().at(1).toBool());
    EXPECT_EQ(complete.last().at(0).toString(), url);
    EXPECT_EQ(view->address(), url);
    EXPECT_EQ(view->title(), QStringLiteral("Loopback Page"));
    EXPECT_FALSE(view->busy());

    // A port nobody listens on.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    view->navigate(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    ASSERT_TRUE(failed.wait(60000));
    EXPECT_TRUE(failed.last().at(0).toString().contains(QString::number(port)));
    EXPECT_EQ(failed.last().at(2).value<LoadEnd>(), LoadEnd::Refused);
    delete view;
}

// The engine's own error page is on show for an address; the same address with a fragment is
// loaded again, not taken for a move within that page: it fails again, and nothing completes.
TEST(BrowserViewIntegration, AnErrorPagesAddressWithAFragmentIsLoadedAgain)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString url = QStringLiteral("http://127.0.0.1:%1/page.html").arg(closed.serverPort());
    closed.close();
    BrowserView* view = BrowserView::create(nullptr);
    view->resize(400, 300);
    view->show();
    QSignalSpy complete(view, &BrowserView::documentComplete);
    QSignalSpy failed(view, &BrowserView::navigateError);
    view->navigate(url);
    ASSERT_TRUE(failed.wait(60000));
    view->navigate(url + QStringLiteral("#part"));
    ASSERT_TRUE(failed.wait(60000));
    EXPECT_EQ(failed.last().at(0).toString(), url + QStringLiteral("#part"));
    EXPECT_EQ(complete.count(), 0);
    delete view;
}

// A link the page follows within five seconds of the user's click in it is the user's; one it
// follows later is the page's own.
TEST(BrowserViewIntegration, AClickInThePageMakesItsNextMoveTheUsersForFiveSeconds)
{
    LoopbackPages server([](const QByteArray&) {
        return QByteArray("<html><body style='height:2000px'><a id='next' href='next.html'>next</a></body></html>");
    });
    ASSERT_TRUE(server.isListening());
    auto* view = dynamic_cast<WebBrowserView*>(BrowserView::create(nullptr));
    ASSERT_NE(view, nullptr);
    view->resize(400, 300);
    view->show();
    QSignalSpy complete(view, &BrowserView::documentComplete);
    QSignalSpy before(view, &BrowserView::beforeNavigate);
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late ? "after five seconds" : "at once");
        view->navigate(server.url("/start.html"));
        ASSERT_TRUE(complete.wait(60000));
        QWidget* input = view->engine()->focusProxy();
        ASSERT_NE(input, nullptr);
        QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(200, 250));
        if (late)
            QTest::qWait(5000 + 1000);
        before.clear();
        view->engine()->page()->runJavaScript(QStringLiteral("document.getElementById('next').click();"));
        ASSERT_TRUE(complete.wait(60000));
        ASSERT_FALSE(before.isEmpty());
        EXPECT_TRUE(before.first().at(0).toString().endsWith(QLatin1String("/next.html")));
        EXPECT_EQ(before.first().at(2).toBool(), late);
    }
    delete view;
}
