/*
 * Checks the magnifier from its pure arithmetic up to the running program. The geometry tests feed
 * plain numbers to static functions, while the window tests drive a real form whose screen, clock
 * and dialogs are replaced by test doubles, so a tick copies known pixels at a known moment. A
 * pointer position and a zoom value become a source rectangle, that rectangle is grabbed from the
 * screen source, and the stretched copy is read back from the rendered form. The last two tests
 * leave the doubles behind: one captures a real window, the other starts two real processes that
 * compete for one lock file.
 */
#include "companions/magnifier/MagnifierGeometry.h"
#include "companions/magnifier/ScreenSource.h"
#include "companions/magnifier/frmLupeon.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/FormTimer.h"
#include "platform/Geometry.h"
#include "platform/Paths.h"
#include "platform/SingleInstance.h"
#include "platform/Window.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QLocale>
#include <QLockFile>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// How long a wait for an event may last before it counts as a hang.
constexpr int kHangMs = 120000;

using MagnifierGeometry::compute;

// Pointer x, y on a screen of SW x SH, zoom value in percent, and picture area W x H go in; half
// sizes, the inside flag and the source rectangle are expected out.
struct GeometryCase {
    const char* what;
    int x, y, SW, SH, value, W, H;
    int hw, hh;
    bool inside;
    QRect source;
};

TEST(MagnifierGeometry, SourceRectangleTable)
{
    // The source side is the picture side times value / 100, rounded half to even, and the half
    // size is that result halved with the fraction dropped. Width 181 at 66 gives 119.46, so 119
    // and then 59; halving before rounding would give 59.73 and so 60. Sides of 50 show the tie
    // rule: value 5 gives 2.5 and becomes 2, value 7 gives 3.5 and becomes 4. The edges are not
    // symmetric: 50 - 50 = 0 still counts as inside, but 1230 + 50 = 1280 does not.
    const GeometryCase cases[] = {
        // Design picture area 181 x 210 at the start-up zoom 66: 119.46 -> 119, 138.6 -> 139.
        {"centre, value 66", 640, 400, 1280, 800, 66, 181, 210, 59, 69, true, QRect(581, 331, 119, 139)},
        {"centre, value 100", 640, 400, 1280, 800, 100, 181, 210, 90, 105, true, QRect(550, 295, 181, 210)},
        {"left edge, just inside", 50, 400, 1280, 800, 50, 200, 200, 50, 50, true, QRect(0, 350, 100, 100)},
        {"left edge, one pixel out", 49, 400, 1280, 800, 50, 200, 200, 50, 50, false, QRect()},
        {"right edge, just inside", 1229, 400, 1280, 800, 50, 200, 200, 50, 50, true, QRect(1179, 350, 100, 100)},
        {"right edge, strict test", 1230, 400, 1280, 800, 50, 200, 200, 50, 50, false, QRect()},
        {"top edge, just inside", 640, 50, 1280, 800, 50, 200, 200, 50, 50, true, QRect(590, 0, 100, 100)},
        {"top edge, one pixel out", 640, 49, 1280, 800, 50, 200, 200, 50, 50, false, QRect()},
        {"bottom edge, just inside", 640, 749, 1280, 800, 50, 200, 200, 50, 50, true, QRect(590, 699, 100, 100)},
        {"bottom edge, strict test", 640, 750, 1280, 800, 50, 200, 200, 50, 50, false, QRect()},
        {"pointer at the origin", 0, 0, 1280, 800, 66, 181, 210, 59, 69, false, QRect()},
        {"value 1, one screen pixel", 640, 400, 1280, 800, 1, 100, 100, 0, 0, true, QRect(640, 400, 1, 1)},
        {"half rounds down to even", 640, 400, 1280, 800, 5, 50, 50, 1, 1, true, QRect(639, 399, 2, 2)},
        {"half rounds up to even", 640, 400, 1280, 800, 7, 50, 50, 2, 2, true, QRect(638, 398, 4, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto s = compute(c.x, c.y, c.SW, c.SH, c.value, c.W, c.H);
        EXPECT_EQ(s.hw, c.hw);
        EXPECT_EQ(s.hh, c.hh);
        EXPECT_EQ(s.inside, c.inside);
        // An outside result promises no particular rectangle, so only the flag and the half sizes
        // are compared for it.
        if (c.inside) {
            EXPECT_EQ(s.source, c.source);
        }
    }
}

TEST(MagnifierGeometry, LabelTexts)
{
    // The expected texts use a decimal point, so the default locale is pinned instead of taken
    // from the machine.
    QLocale::setDefault(QLocale::c());
    // The factor is 100 / value with two decimals: 100 / 66 = 1.515... shows as 1.52, and 100 / 3
    // as 33.33.
    const std::pair<int, const char*> factors[] = {
        {66, "x 1.52"}, {100, "x 1.00"}, {50, "x 2.00"}, {1, "x 100.00"}, {3, "x 33.33"}};
    for (const auto& [value, text] : factors)
        EXPECT_EQ(MagnifierGeometry::factorText(value), QString::fromLatin1(text)) << value;

    struct Coord { int x, y; const char* text; };
    // X is padded on the right to six characters so that Y starts at a fixed column; 512 gets
    // three blanks, 123456 none. The minus sign counts as one of the six.
    const Coord coords[] = {
        {512, 384, " X: 512   Y: 384"},
        {5, 7, " X: 5     Y: 7"},
        {0, 0, " X: 0     Y: 0"},
        {123456, 1, " X: 123456Y: 1"},
        {1234567, 2, " X: 1234567Y: 2"}, // wider than six: no padding, still updated
        {-3, 9, " X: -3    Y: 9"},
    };
    for (const auto& c : coords)
        EXPECT_EQ(MagnifierGeometry::coordinatesText(c.x, c.y), QString::fromLatin1(c.text)) << c.x;
}

// A screen whose every pixel has its own colour, so a copied block names its source pixel.
class SyntheticScreen : public ScreenSource {
public:
    // Registers itself as the process-wide screen source, so it has to exist before the form takes
    // its first copy.
    SyntheticScreen() : image(640, 480, QImage::Format_RGB32)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, colourAt(x, y));
        ScreenSource::setInstance(this);
    }
    ~SyntheticScreen() override { ScreenSource::setInstance(nullptr); }
    // Red and green repeat every 256 pixels, so blue carries which 256-pixel tile the point lies
    // in. On 640 x 480 the tile numbers reach 2 and 1, giving at most 2 * 64 + 16 = 144, so blue
    // never overflows and no two pixels share a colour. Point (300, 200) becomes (44, 200, 64).
    static QRgb colourAt(int x, int y) { return qRgb(x % 256, y % 256, (x / 256) * 64 + (y / 256) * 16); }
    QPoint cursor() const override { return pointer; }
    QSize size() const override { return image.size(); }
    QImage grab(const QRect& r) const override
    {
        // Counted in a const method, hence the mutable member; tests compare the count to tell a
        // fresh copy from a picture that was merely kept.
        ++grabs;
        return image.copy(r);
    }
    QImage image;
    QPoint pointer{300, 200};
    mutable int grabs = 0;
};

// Members are destroyed in reverse order, so the form goes first, while the screen, dialogs and
// clock it may use still exist. Keep the form declared last.
class MagnifierWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        // Built here and not as a plain member, so the doubles and the locale are in place before
        // its constructor runs. Form_Load is not called, and tests that need the start-up state
        // call it themselves.
        form = std::make_unique<frmLupeon>();
        form->show();
    }
    // Inner size that gives a picture area of w x h.
    void setPictureArea(int w, int h)
    {
        // The zoom bar takes its width from the right and the label strip its height from the
        // bottom, so both are added to the wanted picture size. A failed ASSERT below leaves only
        // this helper, not the calling test.
        form->resize(w + form->VScroll1->width(), h + form->Label1->height());
        ASSERT_EQ(form->pictureWidth(), w);
        ASSERT_EQ(form->pictureHeight(), h);
    }
    ScopedVirtualClock clock;
    ScriptedDialogs dialogs;
    SyntheticScreen screen;
    std::unique_ptr<frmLupeon> form;
};

TEST_F(MagnifierWindow, FrameShowsTwoByTwoBlocksOfTheScreenAroundThePointer)
{
    setPictureArea(200, 200);
    Controls::setValue(form->VScroll1, 50); // source 100 x 100 around (300, 200)
    form->Timer1_Timer();
    EXPECT_EQ(form->Label1->text(), QStringLiteral(" X: 300   Y: 200"));

    // Value 50 halves 200 to a 100 x 100 source starting at (300 - 50, 200 - 50) = (250, 150).
    // Each source pixel then fills a 2 x 2 block, which is why px / 2 and py / 2 name the source
    // pixel. Mismatches are counted so that a shifted picture gives one failure instead of up to
    // 40000.
    const QImage shot = form->grab().toImage();
    ASSERT_GE(shot.width(), 200);
    int wrong = 0;
    for (int py = 0; py < 200; ++py)
        for (int px = 0; px < 200; ++px)
            if (shot.pixel(px, py) != SyntheticScreen::colourAt(250 + px / 2, 150 + py / 2))
                ++wrong;
    EXPECT_EQ(wrong, 0);
    // The strip below and the bar at the right are not painted over.
    EXPECT_NE(shot.pixel(100, 205), SyntheticScreen::colourAt(300, 252));
}

TEST_F(MagnifierWindow, PictureFreezesNearTheEdgeAndClearsOnResize)
{
    setPictureArea(200, 200);
    Controls::setValue(form->VScroll1, 50);
    form->Timer1_Timer();
    const QImage before = form->picture();
    ASSERT_FALSE(before.isNull());

    // With a half size of 50 the source would start at 10 - 50 = -40, so the tick skips the copy
    // but still updates the coordinates.
    screen.pointer = QPoint(10, 10);
    const int grabs = screen.grabs;
    form->Timer1_Timer();
    EXPECT_EQ(screen.grabs, grabs);                   // nothing copied
    EXPECT_EQ(form->picture(), before);               // the last copy stays
    EXPECT_EQ(form->Label1->text(), QStringLiteral(" X: 10    Y: 10"));

    setPictureArea(150, 150);
    EXPECT_TRUE(form->picture().isNull());            // cleared to the background
    const QImage shot = form->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(20, 20)), bgr(0x00C0C0C0));
}

TEST_F(MagnifierWindow, ResizePlacesBarAndLabels)
{
    form->resize(300, 260);
    EXPECT_EQ(form->VScroll1->geometry(), QRect(300 - tw(255), 0, tw(255), 260 - tw(255)));
    EXPECT_EQ(form->Label1->pos(), QPoint(0, 260 - tw(255)));
    // QRect::right() is left + width - 1, so the last column of a form 300 wide is 299.
    EXPECT_EQ(form->Label2->geometry().right(), 299);
    EXPECT_EQ(form->Label2->y(), 260 - tw(255));
    // Too small for the bar: its height stays, the labels still move.
    const int barHeight = form->VScroll1->height();
    form->resize(100, 10);
    EXPECT_EQ(form->VScroll1->height(), barHeight);
    EXPECT_EQ(form->Label1->y(), 10 - tw(255));
}

TEST_F(MagnifierWindow, StartUpSetsZoomTopmostPlaceAndTicks)
{
    // Showing the form does not load it: the labels still hold their design texts until Form_Load
    // runs.
    EXPECT_EQ(form->Label2->text(), QStringLiteral("1"));
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Label1"));
    form->Form_Load();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Lupeon"));
    EXPECT_EQ(form->VScroll1->value(), 66);
    EXPECT_EQ(form->Label2->text(), QStringLiteral("x 1.52"));
    EXPECT_TRUE(Window::isTopMost(form.get()));
    EXPECT_EQ(form->x(), 0);
    const QRect screenRect = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(form->frameGeometry().bottom() + 1, screenRect.height() - tw(90));

    EXPECT_TRUE(form->Timer1->enabled());
    EXPECT_EQ(form->Timer1->interval(), 50);
    // The virtual clock moves only when told to, so 49 ms must not tick and the 50th must. Another
    // 100 ms hold exactly two ticks, and each one copies because the pointer is far enough from
    // every edge.
    clock->advance(49);
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Label1"));
    clock->advance(1);
    EXPECT_EQ(form->Label1->text(), QStringLiteral(" X: 300   Y: 200"));
    const int grabs = screen.grabs;
    clock->advance(100);
    EXPECT_EQ(screen.grabs, grabs + 2);
}

TEST_F(MagnifierWindow, ZoomBarShowsFactorAndTheFactorLabelFits)
{
    // The smallest value used here gives the longest factor text, so the label has to grow to the
    // left while its right edge stays on the form's last column.
    Controls::setValue(form->VScroll1, 1);
    EXPECT_EQ(form->Label2->text(), QStringLiteral("x 100.00"));
    const QFontMetrics fm(form->Label2->font());
    EXPECT_GE(form->Label2->width(), fm.horizontalAdvance(form->Label2->text()));
    EXPECT_EQ(form->Label2->geometry().right(), form->width() - 1);
    Controls::setValue(form->VScroll1, 100);
    EXPECT_EQ(form->Label2->text(), QStringLiteral("x 1.00"));
}

TEST_F(MagnifierWindow, ClickOnTheSurfaceShowsTheWebMessageOnly)
{
    // Clicks on the child controls must not reach the form's own click handler. They come first,
    // so the message counted below can only stem from the click on the bare surface.
    QTest::mouseClick(form->Label1, Qt::LeftButton);
    QTest::mouseClick(form->VScroll1, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(dialogs.messages().isEmpty());

    QTest::mouseClick(form.get(), Qt::LeftButton, {}, QPoint(40, 40));
    const auto messages = dialogs.messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].title, QStringLiteral("Corvanel On The Web"));
    EXPECT_EQ(messages[0].text, QStringLiteral("Visit us on the web: ") + frmLupeon::webAddress());
    EXPECT_EQ(Mb::icon(messages[0].style), Mb::Exclamation);
    EXPECT_EQ(Mb::buttons(messages[0].style), Mb::OKOnly);
}

}

namespace {

// The real source on the test's screen: a coloured window shows up in the captured pixels.
TEST(QtScreenSource, CapturesTheScreenArea)
{
    QtScreenSource source;
    const QSize screen = source.size();
    ASSERT_FALSE(screen.isEmpty());
    QWidget patch(nullptr, Qt::FramelessWindowHint);
    QPalette pal = patch.palette();
    pal.setColor(QPalette::Window, QColor(10, 200, 30));
    patch.setPalette(pal);
    patch.setAutoFillBackground(true);
    patch.setGeometry(100, 120, 60, 40);
    patch.show();
    // Pixels can be captured only after the window system has really shown the window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&patch, kHangMs));
    // The area starts 10 pixels inside the patch on both axes and ends before its far edges, so it
    // holds nothing but the patch colour. The image comes back in device pixels, hence the ratio
    // in the size check.
    const QImage shot = source.grab(QRect(110, 130, 20, 10));
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), QSize(20, 10) * patch.devicePixelRatio());
    EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(10, 200, 30));
    EXPECT_TRUE(source.grab(QRect()).isNull());
}

}

namespace {

// Only one copy runs: a second start ends at once, the first keeps running.
TEST(LupeonProgram, SecondCopyEndsAtOnce)
{
    const QString program = Paths::program(QStringLiteral("lupeon"));
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    // What a copy wrote, and how it ended or that it still runs.
    const auto outcome = [](QProcess& p) {
        QByteArray said = p.readAll();
        if (p.state() != QProcess::NotRunning)
            said += "\n[still running]";
        else if (p.exitStatus() != QProcess::NormalExit)
            said += "\n[crashed or killed by a signal]";
        else
            said += "\n[ended with status " + QByteArray::number(p.exitCode()) + "]";
        return said.toStdString();
    };
    QProcess first;
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(kHangMs)) << first.errorString().toStdString();
    // Waits for the first copy to hold the lock (however long a loaded machine takes to start it).
    const QString lockPath = SingleInstance(QStringLiteral("lupeon")).lockPath();
    qint64 holder = 0;
    static_cast<void>(QTest::qWaitFor([&] {
        // The probe reads the process id from the lock file without trying to take the lock, so it
        // cannot get in the way of the copy that is starting. No readable file resets the holder
        // to 0. The wait also stops as soon as the first copy ends, since it can then never become
        // the holder.
        QLockFile probe(lockPath);
        QString host, app;
        if (!probe.getLockInfo(&holder, &host, &app))
            holder = 0;
        return holder == first.processId() || first.state() != QProcess::Running;
    }, kHangMs));   // past the bound the checks below tell what was missing
    ASSERT_EQ(holder, first.processId()) << outcome(first);
    ASSERT_EQ(first.state(), QProcess::Running) << outcome(first);

    // Started only after the first copy is confirmed as holder; otherwise the two would race and
    // either one could be the copy that ends.
    QProcess second;
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(program, {});
    const bool ended = second.waitForFinished(kHangMs);
    EXPECT_TRUE(ended) << outcome(second);
    // Exit status and code mean something only once the process has ended, so a hanging second
    // copy is killed before they are read.
    if (!ended) {
        second.kill();
        second.waitForFinished(kHangMs);
    }
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit) << outcome(second);
    EXPECT_EQ(second.exitCode(), 0) << outcome(second);
    EXPECT_EQ(first.state(), QProcess::Running) << outcome(first);

    first.kill();
    first.waitForFinished(kHangMs);
}

}
