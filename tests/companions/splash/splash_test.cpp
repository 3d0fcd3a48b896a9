/*
 * Drives the splash window through its timed sequence on a virtual clock and checks what it shows
 * at chosen moments, up to its end at 8.5 s. A typical test builds the form, shows it and advances
 * the clock by hand, so the millisecond before a change can be told from the one after. A hook
 * counts the program's exits, and the test goes on after them. Other tests read the controls'
 * starting properties, or call brevant::start() with a start mode in the environment. The last one
 * runs the real program and measures its screenshot.
 */
#include "platform/ProgramEnd.h"
#include "companions/splash/Program.h"
#include "companions/splash/KelmCommand.h"
#include "companions/splash/KelmProgressBar.h"
#include "companions/splash/ShadowLabel.h"
#include "companions/splash/frmSplash.h"
#include "platform/Clock.h"
#include "platform/FormTimer.h"
#include "platform/Launcher.h"
#include "platform/Window.h"
#include "tests/companions/splash/SplashTestKit.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPushButton>
#include <QSvgWidget>
#include <gtest/gtest.h>
#include <cmath>

using brevant::frmSplash;

namespace {

// The clock and the system colours are replaced for the life of the fixture, so neither real time
// nor the desktop's colours can change a result. Each test gets a new fixture and so counts exits
// from zero.
class SplashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramEnd::setHook([this] { ++exits; });
    }
    // The hook captures this fixture and must be gone before the fixture is destroyed. The start
    // mode is cleared too, as the environment outlives the test and would reach the next one.
    void TearDown() override
    {
        ProgramEnd::setHook({});
        qunsetenv("TARVEK_SHOW");
    }
    ScopedVirtualClock clock;
    OleColor::ScopedSystemTable colours{kit::fixedTable()};
    int exits = 0;

    // Looks at the widget's own hidden flag, not at isVisible(), which is also false for a shown
    // child of a hidden window. A minimised window counts as shown.
    static bool shown(const QWidget* w) { return !w->isHidden(); }
};

TEST_F(SplashTest, SequenceAtOnePointSixSeconds)
{
    frmSplash w;
    w.show();
    // One millisecond short of the 16th bar step: the steps come every 0.1 s, and lblCopyright
    // appears with the one at 1.6 s.
    clock->advance(1599);
    EXPECT_FALSE(shown(w.lblCopyright));
    clock->advance(1);
    EXPECT_TRUE(shown(w.KelmCommand1));
    EXPECT_TRUE(shown(w.Image1));
    EXPECT_TRUE(shown(w.lblCopyright));
    EXPECT_TRUE(shown(w.Image2));
    EXPECT_TRUE(shown(w.lblProductName));
    // Typing ticks at 0.9, 1.05, 1.2, 1.35 and 1.5 s.
    EXPECT_EQ(w.lblProductName->Caption(), QStringLiteral("Web P"));
    // The first letter comes at 0.9 s and the others 0.15 s apart, so the fifth falls at 1.5 s and
    // the sixth would fall at 1.65 s.
    EXPECT_EQ(w.indLetters, 5);
    // Sixteen steps of 5 make 80, still one step short of the maximum of 85.
    EXPECT_EQ(w.bar[3]->Value(), 80.0f);
    EXPECT_EQ(w.bar[1]->Value(), 85.0f);                 // 5 ahead of bar(3), full at the 16th tick
    EXPECT_EQ(w.bar[0]->Value(), 80.0f);
    // This bar moves by 6 a step: 16 steps make 96, and its maximum of 180 is reached at the 30th
    // step, at 3.0 s.
    EXPECT_EQ(w.barlogo->Value(), 96.0f);
    // The casts give the list one element type, without which its type could not be deduced; Line1
    // needs none.
    for (QWidget* hidden : {static_cast<QWidget*>(w.imgLogo), static_cast<QWidget*>(w.lblLicenseTo),
                            static_cast<QWidget*>(w.ShadowLabel1), static_cast<QWidget*>(w.ShadowLabel2),
                            static_cast<QWidget*>(w.ShadowLabel3), w.Line1, static_cast<QWidget*>(w.inv),
                            static_cast<QWidget*>(w.cmdClose)})
        EXPECT_FALSE(shown(hidden)) << hidden->objectName().toStdString();
    EXPECT_TRUE(shown(&w));
}

// Walks through one run, so each advance adds to those before it: 300, 400, 800, 900, 3000 and
// 3500 ms from the start.
TEST_F(SplashTest, EachStepOfTheTimeline)
{
    frmSplash w;
    w.show();
    clock->advance(300);
    EXPECT_FALSE(shown(w.KelmCommand1));
    clock->advance(100);                                 // 0.4 s: bar(0) at 20
    EXPECT_TRUE(shown(w.KelmCommand1));
    EXPECT_FALSE(shown(w.Image1));
    clock->advance(400);                                 // 0.8 s: bar(3) at 40
    EXPECT_TRUE(shown(w.Image1));
    EXPECT_FALSE(shown(w.lblProductName));
    EXPECT_EQ(w.indLetters, 0);                          // typing ticks so far did nothing
    clock->advance(100);                                 // 0.9 s: the first letter
    EXPECT_EQ(w.lblProductName->Caption(), QStringLiteral("W"));
    clock->advance(2100);                                // 3.0 s: barlogo full
    EXPECT_EQ(w.barlogo->Value(), 180.0f);
    EXPECT_EQ(w.inv->Value(), 120.0f);
    // Timer2 has stopped by the time barlogo is full, and the version labels are still to come.
    EXPECT_FALSE(w.Timer2->enabled());
    EXPECT_TRUE(shown(w.imgLogo));
    EXPECT_TRUE(shown(w.lblLicenseTo));
    EXPECT_FALSE(shown(w.ShadowLabel1));
    clock->advance(500);                                 // 3.5 s
    EXPECT_TRUE(shown(w.ShadowLabel3));
    EXPECT_TRUE(shown(w.ShadowLabel2));
    EXPECT_TRUE(shown(w.ShadowLabel1));
    EXPECT_TRUE(shown(w.Line1));
    // Once the three ShadowLabels and the line are out, Timer22 is off and Timer4 is running.
    EXPECT_FALSE(w.Timer22->enabled());
    EXPECT_TRUE(w.Timer4->enabled());
}

TEST_F(SplashTest, EverythingShowsAtFiveSeconds)
{
    frmSplash w;
    w.show();
    clock->advance(5000);
    for (QWidget* c : {static_cast<QWidget*>(w.KelmCommand1), static_cast<QWidget*>(w.Image1),
                       static_cast<QWidget*>(w.Image2), static_cast<QWidget*>(w.imgLogo), w.Line1,
                       static_cast<QWidget*>(w.lblLicenseTo), static_cast<QWidget*>(w.ShadowLabel1),
                       static_cast<QWidget*>(w.ShadowLabel2), static_cast<QWidget*>(w.ShadowLabel3),
                       static_cast<QWidget*>(w.lblCopyright), static_cast<QWidget*>(w.lblProductName)})
        EXPECT_TRUE(shown(c)) << c->objectName().toStdString();
    EXPECT_FALSE(shown(w.inv));
    EXPECT_FALSE(shown(w.cmdClose));
    // By 5.0 s there have been 28 typing ticks, and 25 are enough for the whole name.
    EXPECT_EQ(w.lblProductName->Caption(), frmSplash::productName());
    for (KelmProgressBar* b : w.bar)
        EXPECT_EQ(b->Value(), 85.0f);
    EXPECT_EQ(w.ShadowLabel1->Caption(), QStringLiteral("Version: 2.4"));
    EXPECT_EQ(w.lblCopyright->Caption(), QStringLiteral("Corvanel Software Presents:"));
    EXPECT_EQ(w.cmdClose->text(), QStringLiteral("&Close"));
    EXPECT_FALSE(w.ended());

    // The full bars show their gradients: bar(2) is green at the bottom, blue at the top.
    const QImage img = kit::render(&w);
    // Column 4 is the middle of the 9-pixel bar at the left edge, and rows 199 and 1 lie just
    // inside its ends. The stored colours have green or blue at 192, so the limits of 180 and 20
    // leave some room for the blend.
    const QRgb bottom = kit::at(img, 4, 199), top = kit::at(img, 4, 1);
    EXPECT_GT(qGreen(bottom), 180);
    EXPECT_LT(qBlue(bottom), 20);
    EXPECT_GT(qBlue(top), 180);
    EXPECT_LT(qGreen(top), 20);
}

// The end is checked from both sides of 8500 ms, and by two separate counts: the exit hook and the
// form's programEnded signal must each fire exactly once.
TEST_F(SplashTest, HiddenAndEndedAtEightPointFiveSeconds)
{
    frmSplash w;
    w.show();
    int ended = 0;
    QObject::connect(&w, &frmSplash::programEnded, [&] { ++ended; });
    clock->advance(8499);
    EXPECT_TRUE(shown(&w));
    EXPECT_EQ(exits, 0);
    clock->advance(1);
    EXPECT_FALSE(shown(&w));
    EXPECT_TRUE(w.ended());
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(ended, 1);
    // Nothing runs after the end: no re-show, no second exit.
    clock->advance(10000);
    EXPECT_FALSE(shown(&w));
    EXPECT_EQ(exits, 1);
    // A timer left enabled could still tick and show the window again, so each of the six must be
    // off.
    for (FormTimer* t : {w.Timer1, w.Timer3, w.Timer2, w.Timer22, w.Timer4, w.AlphaTrans})
        EXPECT_FALSE(t->enabled());
}

// At 0.15 s a letter from 0.9 s on, the 52nd tick would fall at 8.55 s, after the splash has ended
// at 8.5 s. The test therefore sets the counter and calls the tick itself.
TEST_F(SplashTest, TypingStartsOverAfterFiftyOneLetters)
{
    frmSplash w;
    // No clock time passes here, so the picture is shown by hand; in the timed run the letters
    // begin only after it has appeared.
    w.Image1->show();
    w.indLetters = 24;
    w.Timer3_Timer();
    EXPECT_EQ(w.lblProductName->Caption(), frmSplash::productName());
    // The counter runs on past the end of the name, which stays whole up to 51; the next tick
    // starts again at one letter.
    w.indLetters = 50;
    w.Timer3_Timer();
    EXPECT_EQ(w.indLetters, 51);
    EXPECT_EQ(w.lblProductName->Caption(), frmSplash::productName());
    w.Timer3_Timer();
    EXPECT_EQ(w.indLetters, 1);
    EXPECT_EQ(w.lblProductName->Caption(), QStringLiteral("W"));
}

TEST_F(SplashTest, ControlsAreBuiltFromTheirStoredProperties)
{
    frmSplash w;
    // The right and bottom bars reach a little past this size: 368 + 9 is 377 and 200 + 9 is 209,
    // so the window cuts off their outer edge.
    EXPECT_EQ(w.size(), QSize(376, 207));
    EXPECT_TRUE(Window::isTopMost(&w));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::FramelessWindowHint));
    // Colours are OLE values with blue in the high byte and red in the low one: 12582912 is
    // 0xC00000, a blue, and 49152 is 0x00C000, a green. Orientation is 1 for the upright bars and
    // 0 for the level ones.
    struct Bar { KelmProgressBar* b; int orientation; float max; uint32_t from; uint32_t to; uint32_t back; QRect g; };
    const Bar bars[] = {
        {w.bar[2], 1, 85, 49152, 12582912, 4194304, QRect(0, 0, 9, 201)},
        {w.bar[0], 1, 85, 12582912, 49152, 4194304, QRect(368, 0, 9, 201)},
        {w.bar[3], 0, 85, 12582912, 49152, 4194304, QRect(8, 0, 369, 9)},
        {w.bar[1], 0, 85, 49152, 12582912, 4194304, QRect(0, 200, 377, 9)},
        {w.barlogo, 1, 180, 12582912, 49152, 16777215, QRect(336, 40, 25, 139)},
    };
    for (const Bar& b : bars) {
        EXPECT_EQ(b.b->Orientation(), b.orientation) << b.b->objectName().toStdString();
        EXPECT_EQ(b.b->Max(), b.max);
        EXPECT_EQ(b.b->Value(), 0.0f);
        EXPECT_EQ(b.b->GradientFromColor(), b.from);
        EXPECT_EQ(b.b->GradientToColor(), b.to);
        EXPECT_EQ(b.b->ProgressBackColor(), b.back);
        EXPECT_TRUE(b.b->UseGradientColors());
        EXPECT_EQ(b.b->Scrolling(), 1);
        EXPECT_EQ(b.b->BorderStyle(), 0);
        EXPECT_EQ(b.b->ProgressBlockWidth(), 20);
        EXPECT_FALSE(b.b->ShowValue());
        EXPECT_EQ(b.b->ProgressRemainColor(), 16777215u);
        EXPECT_EQ(b.b->geometry(), b.g);
    }
    EXPECT_EQ(w.inv->Max(), 200.0f);

    // The same colour order holds here: 16711680 is 0xFF0000 and means blue, not red.
    struct Label { ShadowLabel* l; int alignment; uint32_t fore; };
    const Label labels[] = {
        {w.lblLicenseTo, 1, 16711680}, {w.ShadowLabel3, 1, 65280}, {w.ShadowLabel2, 1, 65280},
        {w.ShadowLabel1, 1, 65280},    {w.lblCopyright, 0, 8438015}, {w.lblProductName, 2, 8454016},
    };
    for (const Label& l : labels) {
        EXPECT_EQ(l.l->Alignment(), l.alignment) << l.l->objectName().toStdString();
        EXPECT_EQ(l.l->ForeColor(), l.fore);
        EXPECT_EQ(l.l->BackColor(), 16777215u);
        EXPECT_EQ(l.l->ShadowColor(), 16384u);
        EXPECT_FALSE(l.l->Autosize());
        EXPECT_TRUE(l.l->WordWrap());
        EXPECT_TRUE(l.l->Enabled());
        // Only the product name may start without text, since the typing fills it in.
        EXPECT_FALSE(l.l->Caption().isEmpty() && l.l != w.lblProductName);
    }
    EXPECT_TRUE(w.lblProductName->Caption().isEmpty());
    EXPECT_TRUE(w.lblLicenseTo->font().bold());

    EXPECT_EQ(w.KelmCommand1->Caption(), QString());
    EXPECT_EQ(w.KelmCommand1->PictureAlignment(), 4);
    EXPECT_EQ(w.KelmCommand1->BackColor(), 16777215u);
    EXPECT_EQ(w.KelmCommand1->MousePointer(), 99);
    // Asserted, not just expected, because the next line dereferences the optional.
    ASSERT_TRUE(w.KelmCommand1->Picture().has_value());
    EXPECT_EQ(w.KelmCommand1->Picture()->size(), QSize(143, 84));
    EXPECT_EQ(w.KelmCommand1->geometry(), QRect(16, 32, 137, 81));
    // The logo counts as 144.15 x 84.69 pixels and stands centred, cropped at the edges.
    w.show();
    w.KelmCommand1->show();
    // (137 - 144.15) / 2 is -3.575 and (81 - 84.69) / 2 is -1.845, which give -4 and -2 as whole
    // pixels. Working from the picture's own 143 pixels would give -3 across.
    EXPECT_EQ(w.KelmCommand1->PictureX(), -4.0f);
    EXPECT_EQ(w.KelmCommand1->PictureY(), -2.0f);
}

// The label texts fit their boxes on one line (the boxes are 25 px high).
TEST_F(SplashTest, LabelTextsFitOnOneLine)
{
    frmSplash w;
    for (ShadowLabel* l : {w.lblLicenseTo, w.ShadowLabel3, w.ShadowLabel2, w.ShadowLabel1, w.lblCopyright}) {
        const int advance = QFontMetrics(l->font()).horizontalAdvance(l->Caption());
        EXPECT_LE(advance, l->width() - 6) << l->objectName().toStdString();
    }
    // Measured from productName(), as the label's caption is still empty before the typing starts.
    const int name = QFontMetrics(w.lblProductName->font()).horizontalAdvance(frmSplash::productName());
    EXPECT_LE(name, w.lblProductName->width() - 6);
}

TEST_F(SplashTest, ClickOnTheLogoButtonChangesNothing)
{
    frmSplash w;
    w.show();
    clock->advance(1000);
    // Makes the button's window lookup answer with the button itself, so the result does not
    // depend on where the real pointer is. The lambda refers to the local form and is taken out
    // again below, before the form goes.
    KelmCommand::setWindowAt([&](const QPoint&) { return w.KelmCommand1; });
    const QPointF at(60, 40);
    QMouseEvent press(QEvent::MouseButtonPress, at, w.KelmCommand1->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w.KelmCommand1->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.KelmCommand1, &press);
    QApplication::sendEvent(w.KelmCommand1, &release);
    KelmCommand::setWindowAt(nullptr);
    // 1000 + 7499 is 8499 ms: the click has neither hastened nor delayed the end.
    clock->advance(7499);
    EXPECT_TRUE(shown(&w));
    clock->advance(1);
    EXPECT_FALSE(shown(&w));
    EXPECT_EQ(exits, 1);
}

TEST_F(SplashTest, MinimisedStartStaysMinimised)
{
    // The start mode has to be in the environment before start() is called.
    qputenv("TARVEK_SHOW", Launcher::showName(Launcher::Show::Minimized).toUtf8());
    auto w = brevant::start();
    EXPECT_TRUE(w->windowState().testFlag(Qt::WindowMinimized));
    EXPECT_TRUE(shown(w.get()));
    clock->advance(5000);
    EXPECT_TRUE(w->windowState().testFlag(Qt::WindowMinimized));
    EXPECT_TRUE(shown(w->lblProductName));
    clock->advance(3500);
    EXPECT_TRUE(w->ended());

    qputenv("TARVEK_SHOW", Launcher::showName(Launcher::Show::Normal).toUtf8());
    auto n = brevant::start();
    EXPECT_FALSE(n->windowState().testFlag(Qt::WindowMinimized));
    EXPECT_TRUE(shown(n.get()));
}

// Two cases that look alike: a window hidden during the run comes back within 0.1 s, while one
// started hidden stays hidden although its controls go through the sequence.
TEST_F(SplashTest, AHiddenWindowIsShownAgainUnlessAHiddenStartWasAsked)
{
    frmSplash w;
    w.show();
    clock->advance(1000);
    w.hide();
    clock->advance(100);
    EXPECT_TRUE(shown(&w));

    qputenv("TARVEK_SHOW", Launcher::showName(Launcher::Show::Hidden).toUtf8());
    auto h = brevant::start();
    clock->advance(1000);
    EXPECT_FALSE(shown(h.get()));
    EXPECT_TRUE(shown(h->KelmCommand1));   // the sequence runs all the same
}

// The strip picture and the line across it, as the real program draws its splash at the usual
// settings and at those of high-density screens: the line runs under the strip's letters, never
// through them. Read from the pixels: the line's rows are those dark across the strip, the
// letters' rows those holding the strip's light text.
TEST(SplashPixels, TheLineUnderTheStripCrossesNoLetter)
{
    // Never shown: it supplies only the strip's and the line's places in unscaled pixels.
    frmSplash design;
    const QRect strip = design.Image1->geometry();
    const QRect line = design.Line1->geometry();
    ASSERT_TRUE(strip.intersects(line)) << "the line no longer crosses the strip: the test shows nothing";
    for (const QString& setting : {QString(), QStringLiteral("QT_FONT_DPI=120"), QStringLiteral("QT_FONT_DPI=192"),
                                   QStringLiteral("QT_SCALE_FACTOR=1.25"), QStringLiteral("QT_SCALE_FACTOR=2")}) {
        SCOPED_TRACE(setting.toStdString());
        const QString shots = TestEnv::makeDir(QStringLiteral("splash-") + setting);
        QByteArray out;
        ASSERT_EQ(TestEnv::run(TestEnv::programDir() + QStringLiteral("/brevant"), {}, 120000,
                               {QStringLiteral("TARVEK_SCREENSHOTS=") + shots, setting}, &out),
                  0)
            << out.constData();
        const QImage shot = QImage(QDir(shots).filePath(QStringLiteral("brevant-splash.png")))
                                .convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(shot.isNull());
        // Taken from the picture itself, not from the setting: a shot 752 pixels wide of the
        // 376-pixel form gives 2.
        const double ratio = double(shot.width()) / design.width();
        // Inside the strip, clear of its rounded corners and its edge rows, under the line's span.
        const int left = int(std::ceil((qMax(strip.left(), line.left()) + 4) * ratio));
        const int right = int(std::floor((qMin(strip.right(), line.right()) - 4) * ratio));
        const int top = int(std::ceil(strip.top() * ratio)) + 1;
        // QRect::bottom() is the last row inside, hence the + 1 before scaling. At a ratio of 2, a
        // strip on rows 10 to 19 covers 20 to 39 and is read from 21 to 38.
        const int bottom = int(std::floor((strip.bottom() + 1) * ratio)) - 2;
        QList<int> lineRows, letterRows;
        for (int y = top; y <= bottom; ++y) {
            int dark = 0, light = 0;
            for (int x = left; x <= right; ++x) {
                const QRgb c = shot.pixel(x, y);
                dark += qMax(qRed(c), qMax(qGreen(c), qBlue(c))) < 40;
                // The strip's colours hold no red: its text is white.
                light += qRed(c) > 128;
            }
            // Over 100 columns a row needs at least 91 dark pixels to count as the line. This is
            // asked first, so a row of the line that also holds bits of letters still counts as
            // the line's.
            if (dark > (right - left + 1) * 9 / 10)
                lineRows << y;
            else if (light > 0)
                letterRows << y;
        }
        // Both lists must hold something before first() and last() may be called on them.
        ASSERT_FALSE(lineRows.isEmpty()) << "no line across the strip";
        ASSERT_FALSE(letterRows.isEmpty()) << "no letters on the strip";
        const QString rows = QStringLiteral("line rows %1-%2, letters %3-%4")
                                 .arg(lineRows.first()).arg(lineRows.last()).arg(letterRows.first()).arg(letterRows.last());
        EXPECT_TRUE(lineRows.first() > letterRows.last() || lineRows.last() < letterRows.first()) << rows.toStdString();
    }
}

}
