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
#include <QQuickWidget>
#include <QTest>
#include <QWindow>

namespace {

// Only a hang reaches it: the engine shows a page from this machine long before, however busy.
constexpr int kHangMs = 120000;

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

// Counts the paints of a widget while alive.
class PaintCount : public QObject {
public:
    PaintCount(QWidget* w, int* paints) : m_paints(paints) { w->installEventFilter(this); }
protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++*m_paints;
        return false;
    }
private:
    int* m_paints;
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f(), kHangMs));
    ASSERT_NE(watch.shownAs, WId(0));
    f().txtToFolder->setText(TestEnv::makeDir(QStringLiteral("surface")));
    f().txtUrl->setText(pages.url("/page.html"));
    f().Image1_Click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Controls::isShown(f().imgNew); }, kHangMs));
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->readyState() == BrowserEngine::Complete; }, kHangMs));
    // The view draws through a texture child; the window is made anew, if at all, when the child
    // is first composed into it. A paint of the child asked for now comes after that.
    QWidget* child = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QQuickWidget* q : engine->view()->findChildren<QQuickWidget*>())
            if (q->isVisible())
                child = q;
        return child != nullptr;
    }, kHangMs)) << "the view shows no drawing child";
    int paints = 0;
    PaintCount count(child, &paints);
    child->update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints > 0; }, kHangMs)) << "the drawing child is never painted";
    EXPECT_EQ(engine->locationName(), QStringLiteral("Page"));
    EXPECT_EQ(form.winId(), watch.shownAs);
    EXPECT_EQ(watch.destroyed, 0);
}
