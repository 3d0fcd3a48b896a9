// One search through the real browser engine, against a gallery page served on the
// loopback: the page adds a picture by script, and the scan sees it; its frame's links are
// not the page's.
#include "tests/main/scan/ScanFixture.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

const QByteArray kGallery =
    "<html><head><title>Loopback Gallery</title></head><body>\n"
    "<table id='g'><tr>\n"
    "<td><a href='big/one.jpg'><img src='thumbs/one.jpg' alt='One'></a></td>\n"
    "<td><a href='big/two.jpg'><img src='thumbs/two.jpg' alt='Two'></a></td>\n"
    "</tr></table>\n"
    "<a href='about.html'>About</a>\n"
    "<iframe src='frame.html'></iframe>\n"
    "<script>\n"
    "var td = document.createElement('td');\n"
    "td.innerHTML = \"<a href='big/three.jpg'><img src='thumbs/three.jpg'></a>\";\n"
    "document.querySelector('#g tr').appendChild(td);\n"
    "</script>\n"
    "</body></html>\n";

// A frame's links belong to the frame's document, not to the page.
const QByteArray kFrame = "<html><body><a href='framed.jpg'><img src='framed_t.jpg'></a></body></html>";

// Serves the gallery page and its frame; every other path is a small 404.
class GalleryServer : public QTcpServer {
public:
    GalleryServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [s] {
                    const QByteArray request = s->readAll();
                    const bool gallery = request.startsWith("GET /gallery.html ");
                    const bool frame = request.startsWith("GET /frame.html ");
                    const QByteArray body = gallery ? kGallery : frame ? kFrame : QByteArray("not here");
                    s->write(QByteArray(gallery || frame ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n")
                             + "Content-Type: text/html\r\nConnection: close\r\nContent-Length: "
                             + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost);
    }
};

class ScanIntegration : public MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        BrowserView::setFactory({});
        set(QStringLiteral("Tips"), QStringLiteral("1"));
    }
};

} // namespace

TEST_F(ScanIntegration, SearchOfALoopbackGalleryEndsWithTreeListAndLinkFile)
{
    GalleryServer server;
    ASSERT_TRUE(server.isListening());
    loadAndGrow();
    ASSERT_NE(dynamic_cast<WebBrowserView*>(f().web), nullptr);
    f().txtToFolder->setText(TestEnv::makeDir(QStringLiteral("save")));
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
    f().txtUrl->setText(base + QStringLiteral("gallery.html"));
    f().Image1_Click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Controls::isShown(f().imgNew); }, 90000));

    QStringList list;
    for (int i = 0; i < f().lstFoundFiles->count(); ++i)
        list << f().lstFoundFiles->item(i)->text();
    EXPECT_EQ(list, QStringList({base + "big/one.jpg", base + "big/two.jpg", base + "big/three.jpg"}));
    EXPECT_EQ(f().windowTitle(), QStringLiteral("Web Picture Tarvek Revize - 3 Pictures Found"));
    EXPECT_EQ(f().txtJunkFound->text(), QStringLiteral("3"));
    ASSERT_EQ(f().trv->topLevelItemCount(), 4);
    EXPECT_EQ(f().trv->topLevelItem(1)->childCount(), 3);
    EXPECT_EQ(f().trv->topLevelItem(2)->child(0)->text(0), QStringLiteral("Table : 0,SourceIndex : 4"));
    const QStringList links = TextFiles::readLines(frmSkin2::linkFilePath()).value_or(QStringList());
    EXPECT_EQ(links, QStringList({base + "big/one.jpg " + base + "thumbs/one.jpg",
                                  base + "big/two.jpg " + base + "thumbs/two.jpg",
                                  base + "big/three.jpg " + base + "thumbs/three.jpg"}));
    EXPECT_TRUE(f().cmdLoad->isEnabled());
}
