// The browser control over the real engine, against a page served on the loopback.
#include "platform/BrowserView.h"
#include "tests/support/LoopbackPages.h"

#include <QSignalSpy>
#include <QTcpServer>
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
    delete view;
}
