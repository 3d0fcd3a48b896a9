// Quick clicks on Back through a real X display under a window manager, in the main program's
// browser pane and in the small browser, each on the real engine against loopback pages.
#include "tests/main/MainFixture.h"

#include "companions/browser/Form1.h"
#include "companions/browser/WebEngineBrowser.h"
#include "platform/ImageButton.h"
#include "platform/TextFiles.h"
#include "tests/support/LoopbackPages.h"
#include "tests/support/UserInput.h"
#include "tests/support/WindowManager.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>
#include <memory>

namespace {

// Only a hang reaches it: the engine shows a page from this machine long before, however busy.
constexpr int kHangMs = 120000;

QByteArray titledPage(const QByteArray& path)
{
    return "<html><head><title>" + path + "</title></head><body>" + path + "</body></html>";
}

// The real clock for the scope: the pressed look of a button waits as it does for a user.
struct RealClockHere {
    Clock* back = &Clock::instance();
    RealClockHere() { Clock::setInstance(nullptr); }
    ~RealClockHere() { Clock::setInstance(back); }
};

class BackClicks : public MainTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under xvfb-run";
        MainTest::SetUp();
        const QString wm = TestX::startWindowManager();
        ASSERT_TRUE(wm.isEmpty()) << wm.toStdString();
        BrowserView::setFactory({});
        set(QStringLiteral("Tips"), QStringLiteral("1"));
        Settings::set(QStringLiteral("FirstSize"), QStringLiteral("2"));
    }
    LoopbackPages pages{titledPage};
};

// A window with a browser, as the test drives it.
struct Browser {
    std::function<void(const QString&)> go;   // goes to an address as the user types it
    std::function<QString()> address;          // of the page on show
    std::function<bool()> busy;                // a load runs or steps wait
    ImageButton* back = nullptr;
    QWidget* pressedBack = nullptr;            // the pressed look of Back
    std::shared_ptr<QWidget> owned;            // the window, where the test owns it
};

} // namespace

// Three clicks on Back 0.15 s apart, as a user gives them on the display: each is one step back,
// although the second of each quick pair comes as a double click and the pressed look of the first
// lies over the button then. The view lands three pages back.
TEST_F(BackClicks, ThreeQuickClicksOnBackGoThreePagesBack)
{
    const QStringList addresses{pages.url("/one.html"), pages.url("/two.html"), pages.url("/three.html"),
                                pages.url("/four.html")};
    const struct {
        const char* name;
        std::function<Browser()> open;
    } rows[] = {
        {"the main program's browser pane",
         [this] {
             loadAndGrow();
             f().mnuWebBrowser_Click(); // the browser pane
             return Browser{[this](const QString& a) {
                                f().txtAddress->setText(a);
                                f().imgGo_Click();
                            },
                            [this] { return f().web->address(); }, [this] { return f().web->busy(); }, f().Image11,
                            f().Image10, nullptr};
         }},
        {"the small browser",
         [&addresses] {
             EXPECT_TRUE(TextFiles::writeLines(Paths::dataFile(QStringLiteral("prefs.txt")), {addresses[0]}));
             auto* engine = new WebEngineBrowser;
             auto form = std::make_shared<Form1>(engine);
             form->Form_Load();
             Form1* w = form.get();
             return Browser{[w](const QString& a) {
                                w->url->setText(a);
                                w->url_KeyDown(Qt::Key_Return);
                            },
                            [engine] { return engine->locationUrl(); },
                            [engine] { return engine->readyState() != BrowserEngine::Complete || engine->view()->page()->isLoading(); },
                            w->imgPrev, w->Image10, form};
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Browser b = row.open();
        const RealClockHere realClock;
        for (const QString& address : addresses) {
            if (b.address() != address)
                b.go(address);
            ASSERT_TRUE(QTest::qWaitFor([&] { return b.address() == address && !b.busy(); }, kHangMs))
                << address.toStdString() << " never showed";
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return TestX::viewable(b.back->window()) && TestX::onTopAtItsCentre(b.back); }, kHangMs))
            << "Back is not on screen: its window viewable " << TestX::viewable(b.back->window()) << ", "
            << TestX::shownAt(TestX::centreOnRoot(b.back)).toStdString() << " at its centre";
        const TestX::ButtonReleases releases;
        const QPoint at = TestX::centreOnRoot(b.back);
        ASSERT_TRUE(TestX::xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                    QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("3"),
                                    QStringLiteral("--delay"), QStringLiteral("150"), QStringLiteral("1")}));
        // Each click is handled as it comes, its pressed look within it: once the program has had the
        // three and the view has gone where they took it, every step asked has run.
        ASSERT_TRUE(QTest::qWaitFor([&] { return releases.over().size() >= 3; }, kHangMs))
            << "the program had " << releases.over().size() << " of the 3 clicks";
        ASSERT_TRUE(QTest::qWaitFor([&] { return b.pressedBack->isHidden() && !b.busy() && b.address() != addresses[3]; },
                                    kHangMs))
            << "the clicks went nowhere";
        EXPECT_EQ(b.address(), addresses[0]);
    }
}
