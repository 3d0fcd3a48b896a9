// The windows that hold the browser engine's view, on a real X display: making the view at the
// first page keeps the window's native window (it never leaves the screen).
#include "tests/main/MainFixture.h"

#include "companions/browser/Form1.h"
#include "companions/browser/WebEngineBrowser.h"
#include "platform/Controls.h"
#include "platform/TextFiles.h"
#include "tests/support/LoopbackPages.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPlatformSurfaceEvent>
#include <QTest>
#include <QWindow>

namespace {

QByteArray onePicturePage(const QByteArray&)
{
    return "<html><head><title>Page</title></head><body><img src='a.jpg'></body></html>";
}

// Takes a window's native window id when the window is first shown, and counts the native
// surfaces it loses from then on.
class SurfaceWatch : public QObject {
public:
    explicit SurfaceWatch(QWidget* w) : m_widget(w) { w->installEventFilter(this); }
    WId shownAs = 0;
    int destroyed = 0;
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_widget && e->type() == QEvent::Show && !shownAs) {
            shownAs = m_widget->winId();
            m_widget->windowHandle()->installEventFilter(this);
        } else if (e->type() == QEvent::PlatformSurface
                   && static_cast<QPlatformSurfaceEvent*>(e)->surfaceEventType()
                          == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
            ++destroyed;
        }
        return false;
    }
private:
    QWidget* m_widget;
};

class EngineSurface : public MainTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under xvfb-run";
        MainTest::SetUp();
        BrowserView::setFactory({});
        set(QStringLiteral("Tips"), QStringLiteral("1"));
    }
    LoopbackPages pages{onePicturePage};
};

} // namespace

TEST_F(EngineSurface, MainWindowKeepsItsNativeWindowAcrossTheFirstSearch)
{
    SurfaceWatch watch(&f());
    loadAndGrow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f(), 30000));
    ASSERT_NE(watch.shownAs, WId(0));
    f().txtToFolder->setText(TestEnv::makeDir(QStringLiteral("surface")));
    f().txtUrl->setText(pages.url("/page.html"));
    f().Image1_Click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Controls::isShown(f().imgNew); }, 90000));
    ASSERT_NE(f().web->title(), QString()); // the engine's view is made and shows the page
    EXPECT_EQ(f().winId(), watch.shownAs);
    EXPECT_EQ(watch.destroyed, 0);
    EXPECT_TRUE(f().isVisible());
}

TEST_F(EngineSurface, SmallBrowserKeepsItsNativeWindowAcrossItsFirstPage)
{
    ASSERT_TRUE(TextFiles::writeLines(Paths::dataFile(QStringLiteral("prefs.txt")), {pages.url("/page.html")}));
    auto* engine = new WebEngineBrowser;
    Form1 form(engine);
    SurfaceWatch watch(&form);
    form.Form_Load(); // shows the window, then starts the page
    ASSERT_NE(watch.shownAs, WId(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->readyState() == BrowserEngine::Complete; }, 90000));
    QTest::qWait(500); // the view's drawing child is in place once the page is shown
    EXPECT_EQ(engine->locationName(), QStringLiteral("Page"));
    EXPECT_EQ(form.winId(), watch.shownAs);
    EXPECT_EQ(watch.destroyed, 0);
}
