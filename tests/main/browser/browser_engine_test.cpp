// The browser pane's address box and buttons driving the real engine on loopback pages.
#include "tests/main/MainFixture.h"

#include "platform/Controls.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Serves every path as a small page titled with that path.
class TitledPages : public QTcpServer {
public:
    TitledPages()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [s] {
                    const QByteArray path = s->readAll().split(' ').value(1);
                    const QByteArray body = "<html><head><title>" + path + "</title></head><body>" + path + "</body></html>";
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                             + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost);
    }
    QString page(const char* path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(QLatin1String(path));
    }
};

class BrowserEngineTest : public MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        BrowserView::setFactory({});
        f().show();
        f().web->resize(400, 300);
    }
    // Waits on the real clock for the engine (the form's own waits use the virtual one).
    bool waitFor(const std::function<bool()>& done)
    {
        QSignalSpy complete(f().web, &BrowserView::documentComplete);
        for (int i = 0; i < 120 && !done(); ++i)
            complete.wait(500);
        return done();
    }
    TitledPages pages;
};

} // namespace

TEST_F(BrowserEngineTest, AddressBoxAndButtonsOnLoopbackPages)
{
    ASSERT_TRUE(pages.isListening());
    const QString one = pages.page("/one.html");
    const QString two = pages.page("/two.html");

    f().lstFoundFiles->addItem("http://x.test/1.jpg");
    f().txtAddress->setText(one.mid(7)); // typed without the scheme
    f().imgGo_Click();
    EXPECT_EQ(f().txtAddress->text(), one);
    ASSERT_TRUE(waitFor([&] { return f().web->title() == QStringLiteral("/one.html"); }));
    EXPECT_EQ(f().lstFoundFiles->count(), 0); // emptied before the page came

    f().txtAddress->setText(two);
    f().txtAddress_KeyPress(13);
    ASSERT_TRUE(waitFor([&] { return f().web->title() == QStringLiteral("/two.html"); }));
    EXPECT_EQ(f().txtUrl->text(), two);

    f().Image11_Click();
    ASSERT_TRUE(waitFor([&] { return f().web->address() == one; }));
    f().Image16_Click();
    ASSERT_TRUE(waitFor([&] { return f().web->address() == two; }));
    f().imgRefresh_Click();
    EXPECT_TRUE(waitFor([&] { return !f().web->busy() && f().web->address() == two; }));

    // The main frame never goes to a local file.
    QSignalSpy before(f().web, &BrowserView::beforeNavigate);
    f().web->navigate(QStringLiteral("file:///etc/hostname"));
    QSignalSpy(f().web, &BrowserView::documentComplete).wait(2000);
    EXPECT_EQ(before.count(), 0);
    EXPECT_EQ(f().web->address(), two);
}
