// The windows that hold the browser engine's view, on a real X display: making the view at the
// first page keeps the window's native window (it never leaves the screen); a right click on the
// page opens no menu.
#include "tests/main/MainFixture.h"

#include "companions/browser/Form1.h"
#include "companions/browser/WebEngineBrowser.h"
#include "platform/Controls.h"
#include "platform/TextFiles.h"
#include "tests/support/LoopbackPages.h"
#include "tests/support/UserInput.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlatformSurfaceEvent>
#include <QQuickWidget>
#include <QTest>
#include <QWebEngineView>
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

// The child the engine's view draws the page with, once it is shown; nullptr until then.
QWidget* drawingChild(QWebEngineView* view)
{
    for (QQuickWidget* q : view->findChildren<QQuickWidget*>())
        if (q->isVisible())
            return q;
    return nullptr;
}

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
    ASSERT_TRUE(QTest::qWaitFor([&] { return (child = drawingChild(engine->view())) != nullptr; }, kHangMs))
        << "the view shows no drawing child";
    int paints = 0;
    PaintCount count(child, &paints);
    child->update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints > 0; }, kHangMs)) << "the drawing child is never painted";
    EXPECT_EQ(engine->locationName(), QStringLiteral("Page"));
    EXPECT_EQ(form.winId(), watch.shownAs);
    EXPECT_EQ(watch.destroyed, 0);
}

// A right click on a page, in the main program's browser pane and in the small browser, reaches
// the page and opens no menu: the engine's own (back, reload, "Save page", "View page source")
// belongs to no window of the suite. Nothing is made in the home folder.
TEST_F(EngineSurface, ARightClickOnAPageOpensNoMenu)
{
    const auto home = [] { return QDir::home().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); };
    const QStringList before = home();
    ASSERT_TRUE(TextFiles::writeLines(Paths::dataFile(QStringLiteral("prefs.txt")), {pages.url("/page.html")}));
    struct Shown {
        std::unique_ptr<QWidget> window;
        QWebEngineView* view = nullptr;
    };
    const struct {
        const char* name;
        std::function<Shown(int ms)> show; // the window with its page shown, once loaded within `ms`
    } browsers[] = {
        {"the main program's browser pane",
         [this](int ms) {
             Shown s{std::make_unique<QWidget>()};
             s.window->resize(480, 360);
             BrowserView* pane = BrowserView::create(s.window.get());
             pane->setGeometry(0, 0, 480, 360);
             const auto complete = std::make_shared<bool>(false);
             QObject::connect(pane, &BrowserView::documentComplete, pane, [complete] { *complete = true; });
             s.window->show();
             pane->navigate(pages.url("/page.html"));
             if (QTest::qWaitFor([&] { return *complete; }, ms))
                 s.view = static_cast<WebBrowserView*>(pane)->engine();
             return s;
         }},
        {"the small browser",
         [](int ms) {
             auto* engine = new WebEngineBrowser;
             auto form = std::make_unique<Form1>(engine);
             form->Form_Load();
             Shown s{std::move(form)};
             if (QTest::qWaitFor([&] { return engine->readyState() == BrowserEngine::Complete; }, ms))
                 s.view = engine->view();
             return s;
         }},
    };
    for (const auto& b : browsers) {
        SCOPED_TRACE(b.name);
        // One bound for the whole row, which only a hang reaches.
        const QDeadlineTimer row(kHangMs);
        const auto left = [&] { return int(std::max<qint64>(row.remainingTime(), 0)); };
        const Shown shown = b.show(left());
        ASSERT_NE(shown.view, nullptr) << "the page never completed";
        QWidget* window = shown.view->window();
        ASSERT_TRUE(QTest::qWaitFor([&] { return drawingChild(shown.view) && window->windowHandle()->isExposed(); }, left()))
            << "the page is not on screen";
        QString menu = TestX::menuAfterRightClick(window, shown.view->mapTo(window, shown.view->rect().center()));
        // The page has had the click once the engine has asked the view for a menu.
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.view->lastContextMenuRequest() != nullptr; }, left()))
            << "the right click never reached the page: " << menu.toStdString();
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            QStringList items;
            for (const QAction* a : popup->actions())
                items << a->text();
            menu += QStringLiteral("a menu: ") + items.join(QStringLiteral(", "));
            popup->close();
        }
        EXPECT_EQ(menu, QString());
    }
    EXPECT_EQ(home(), before);
}
