// The browser pane's address box and buttons driving the real engine on loopback pages.
#include "tests/main/MainFixture.h"

#include "platform/Controls.h"
#include "tests/support/LoopbackPages.h"

#include <QDeadlineTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>

namespace {

constexpr int kHangMs = 120000;

// Every path is a small page titled with that path.
QByteArray titledPage(const QByteArray& path)
{
    return "<html><head><title>" + path + "</title></head><body>" + path + "</body></html>";
}

class BrowserEngineTest : public MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        BrowserView::setFactory({});
        f().show();
        f().web->resize(400, 300);
    }
    // Waits on the real clock for the engine (the form's own waits use the virtual one),
    // looking again at each page's completion.
    bool waitFor(const std::function<bool()>& done)
    {
        QSignalSpy complete(f().web, &BrowserView::documentComplete);
        const QDeadlineTimer hang(kHangMs);
        while (!done() && !hang.hasExpired())
            complete.wait(500);
        return done();
    }
    LoopbackPages pages{titledPage};
};

} // namespace

TEST_F(BrowserEngineTest, AddressBoxAndButtonsOnLoopbackPages)
{
    ASSERT_TRUE(pages.isListening());
    const QString one = pages.url("/one.html");
    const QString two = pages.url("/two.html");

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
