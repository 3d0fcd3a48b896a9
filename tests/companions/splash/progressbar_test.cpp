/*
 * Checks a progress bar through its properties, its child widgets and the pixels it paints. The
 * fixture fixes the locale and the system colours, and make() returns a shown, borderless bar
 * whose surface equals its size, so pixel positions can be written as plain numbers. Filling works
 * by sliding: picProgress, in the remaining colour, covers the whole surface at Min and moves
 * right or up as the value grows, uncovering the gradient or blocks beneath. The painting,
 * stored-range and mouse tests all depend on that offset. Tests of stored properties build the bar
 * directly instead, because make() would replace the stored border and colours.
 */
#include "platform/Geometry.h"
#include "companions/splash/KelmProgressBar.h"
#include "platform/Dialogs.h"
#include "tests/companions/splash/SplashTestKit.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <cmath>

namespace {

// White reads the same in either byte order, so the rendered pixel to look for is simply
// 0xFFFFFFFF.
constexpr uint32_t kRemain = 0x00FFFFFF;

// The colour table is a member, so it is in place before SetUp runs and stays until the test ends.
// System colours such as 0x8000000F therefore resolve to the same RGB on any desktop.
class ProgressBarTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    OleColor::ScopedSystemTable colours{kit::fixedTable()};

    // A shown bar of the given surface size, no border.
    std::unique_ptr<KelmProgressBar> make(int w, int h)
    {
        auto b = std::make_unique<KelmProgressBar>();
        b->initProperties();
        // A border would take a pixel on each side and shift every coordinate below; without it a
        // 100 pixel bar has a 100 pixel surface.
        b->setBorderStyle(0);
        b->resize(w, h);
        b->setProgressRemainColor(kRemain);
        b->setProgressBackColor(0x00000000);
        // These colours keep red in the low byte, so 0x00C00000 is blue 192 and is rendered as
        // 0xFF0000C0.
        b->setProgressForeColor(0x00C00000);
        b->show();
        return b;
    }
    // Expected gradient pixel after i steps. From 0x00FF00 to 0x0000FF over 100 steps, i = 25
    // gives red 63.75, rounded to 64, and green 191.25, rounded to 191.
    static QRgb gradientAt(uint32_t from, uint32_t to, int steps, int i)
    {
        // The painter's float accumulators: i steps of (to - from) / span from `from`.
        auto ch = [&](int a, int b) {
            float acc = float(a);
            const float d = float(b - a) / float(steps);
            // Repeated addition is deliberate: float errors build up differently than in a + i *
            // d, and a result near a half could then round to the other neighbour.
            for (int k = 0; k < i; ++k) acc += d;
            return int(roundHalfEven(acc));
        };
        return qRgb(ch(OleColor::redOf(from), OleColor::redOf(to)), ch(OleColor::greenOf(from), OleColor::greenOf(to)),
                    ch(OleColor::blueOf(from), OleColor::blueOf(to)));
    }
};

TEST_F(ProgressBarTest, ValueIsHeldInRangeAndReadsBackExactly)
{
    auto b = make(100, 20);
    struct Case { float min, max, set, want; };
    const Case cases[] = {
        {0, 100, 50, 50}, {0, 100, -5, 0}, {0, 100, 150, 100}, {10, 20, 5, 10}, {10, 20, 25, 20},
        {0, 85, 86, 85}, {0, 180, 180, 180}, {-50, 50, 12.5f, 12.5f},
    };
    for (const Case& c : cases) {
        // Widening first keeps the setters from refusing the next range. Going straight from
        // 10..20 to 30..40, for example, setMin(30) would be turned down because it is not below
        // the old Max.
        b->setMin(-1000);
        b->setMax(1000);
        b->setMin(c.min);
        b->setMax(c.max);
        b->setValue(c.set);
        EXPECT_EQ(b->Value(), c.want) << c.min << ".." << c.max << " set " << c.set;
    }
    // Adding 5 a tick reaches 20, 40 and 80 exactly, then stays at Max.
    b->setMax(85);
    b->setMin(0);
    b->setValue(0);
    std::vector<float> seen;
    for (int i = 0; i < 20; ++i) {
        // Entry i is the value after i + 1 ticks, so seen[3] is 20 and seen[16] is 85. The later
        // ticks ask for 90 and are held at 85. Multiples of 5 are exact in float, which is why
        // plain equality works here.
        b->setValue(b->Value() + 5);
        seen.push_back(b->Value());
    }
    EXPECT_EQ(seen[3], 20.0f);
    EXPECT_EQ(seen[7], 40.0f);
    EXPECT_EQ(seen[15], 80.0f);
    EXPECT_EQ(seen[16], 85.0f);
    EXPECT_EQ(seen[19], 85.0f);
}

TEST_F(ProgressBarTest, MinAndMaxRefuseCrossingAndPushTheValue)
{
    auto b = make(100, 20);
    QSignalSpy notices(b.get(), &KelmProgressBar::propertyChanged);
    // The limits still stand at 0 and 100, so both calls test the equal case: Min may not even
    // touch Max.
    b->setMin(100);        // not below Max: refused, no notice
    b->setMax(0);          // not above Min: refused
    EXPECT_EQ(b->Min(), 0.0f);
    EXPECT_EQ(b->Max(), 100.0f);
    EXPECT_EQ(notices.count(), 0);
    b->setValue(30);
    // Raising Min above the current 30 carries the value up to 40. Further down, lowering Max to
    // 50 pulls 55 back in the same way.
    b->setMin(40);
    EXPECT_EQ(b->Value(), 40.0f);
    b->setMax(60);
    b->setValue(55);
    b->setMax(50);
    EXPECT_EQ(b->Value(), 50.0f);
    b->setProgressBlockWidth(-7);
    EXPECT_EQ(b->ProgressBlockWidth(), 0);
}

TEST_F(ProgressBarTest, ValueTextIsTheValueWithPrefixAndSuffix)
{
    EXPECT_EQ(KelmProgressBar::floatText(50), QStringLiteral("50"));
    EXPECT_EQ(KelmProgressBar::floatText(12.5f), QStringLiteral("12.5"));
    // Seven digits must appear in full; the usual six-digit %g form would give 1.23457e+06. The
    // 0.1f case guards the other side, since widening it to double without rounding shows digits
    // beyond 0.1.
    EXPECT_EQ(KelmProgressBar::floatText(1234567), QStringLiteral("1234567"));
    EXPECT_EQ(KelmProgressBar::floatText(0.1f), QStringLiteral("0.1"));
    EXPECT_EQ(KelmProgressBar::floatText(-3), QStringLiteral("-3"));

    auto b = make(120, 20);
    b->setMax(200);
    b->setValue(50);
    EXPECT_EQ(b->lblValue->text(), QStringLiteral("50"));   // the value, not a percentage
    b->setValuePrefix(QStringLiteral("Done: "));
    b->setValueSuffix(QStringLiteral("%"));
    EXPECT_EQ(b->lblValue->text(), QStringLiteral("Done: 50%"));
    // The two labels must match in text and position. Positions are compared after mapping to the
    // bar, so the check holds whichever parent each label has.
    EXPECT_EQ(b->lblValue2->text(), b->lblValue->text());
    // Both labels stand at the same place on the screen.
    EXPECT_EQ(b->lblValue2->mapTo(b.get(), QPoint(0, 0)), b->lblValue->mapTo(b.get(), QPoint(0, 0)));
    // Centring rounds halves to even: a label 35 pixels wide leaves 42.5 on each side and is
    // placed at 42.
    EXPECT_EQ(b->lblValue->x(), int(roundHalfEven((120 - b->lblValue->width()) / 2.0)));

    b->setShowValue(false);
    EXPECT_TRUE(b->lblValue->isHidden());
    EXPECT_TRUE(b->lblValue2->isHidden());
    b->setValue(70);                                       // later changes leave the labels alone
    EXPECT_EQ(b->lblValue->text(), QStringLiteral("Done: 50%"));
}

// Half way, a horizontal bar uncovers the left half of its gradient, from the From colour.
TEST_F(ProgressBarTest, HorizontalGradientIsUncoveredFromTheLeft)
{
    // At 100 pixels wide and a range of 0..100, one unit of value is one column, so value 50
    // splits the bar between columns 49 and 50.
    auto b = make(100, 10);
    b->setShowValue(false);
    b->setGradientFromColor(0x0000FF00);
    b->setGradientToColor(0x000000FF);
    b->setUseGradientColors(true);
    b->setValue(50);
    const QImage img = kit::render(b.get());
    for (int x : {0, 1, 25, 49})
        EXPECT_EQ(kit::at(img, x, 5), gradientAt(0x00FF00, 0x0000FF, 100, x) | 0xFF000000u) << x;
    EXPECT_EQ(kit::at(img, 0, 5), 0xFF00FF00);
    for (int x : {50, 75, 99})
        EXPECT_EQ(kit::at(img, x, 5), 0xFFFFFFFF) << x;
    b->setValue(100);
    const QImage full = kit::render(b.get());
    // Column x has taken x steps, so even a full bar ends one step short of the To colour: column
    // 99 has red 252 and green 3.
    EXPECT_EQ(kit::at(full, 99, 0), gradientAt(0x00FF00, 0x0000FF, 100, 99) | 0xFF000000u);
    b->setValue(0);
    EXPECT_EQ(kit::countOf(kit::render(b.get()), 0xFFFFFFFF), 100 * 10);   // empty: all remaining area
}

TEST_F(ProgressBarTest, VerticalGradientIsUncoveredFromTheBottom)
{
    auto b = make(10, 100);
    b->setShowValue(false);
    b->setOrientation(1);
    b->setGradientFromColor(0x0000FF00);
    b->setGradientToColor(0x000000FF);
    b->setUseGradientColors(true);
    b->setValue(50);
    const QImage img = kit::render(b.get());
    // Row H is painted first (outside), so row y carries H - y steps.
    for (int y : {99, 75, 50})
        EXPECT_EQ(kit::at(img, 5, y), gradientAt(0x00FF00, 0x0000FF, 100, 100 - y) | 0xFF000000u) << y;
    for (int y : {0, 25, 49})
        EXPECT_EQ(kit::at(img, 5, y), 0xFFFFFFFF) << y;
    // The box keeps its full height and moves up by the filled share, 50 of 100 rows. It then
    // covers rows 0 to 49 and leaves 50 to 99 visible.
    EXPECT_EQ(b->picProgress->y(), -50);
}

TEST_F(ProgressBarTest, BlocksSmoothAndOtherStylesPaintTheWholeSurface)
{
    const QRgb fore = 0xFF0000C0, back = 0xFF000000;
    auto b = make(60, 20);
    b->setShowValue(false);
    b->setProgressBlockWidth(15);
    // At Max the box has left the surface completely, so the painted blocks can be probed over the
    // full width.
    b->setValue(100);
    QImage img = kit::render(b.get());
    // Blocks from (x+1, 1) to (x+B, H-2) every B+2 pixels.
    EXPECT_EQ(kit::at(img, 0, 10), back);
    EXPECT_EQ(kit::at(img, 1, 10), fore);
    EXPECT_EQ(kit::at(img, 15, 10), fore);
    // Columns 16 and 17 form the gap. The period is 15 + 2 = 17, so the second block starts at 1 +
    // 17 = 18.
    EXPECT_EQ(kit::at(img, 16, 10), back);
    EXPECT_EQ(kit::at(img, 17, 10), back);
    EXPECT_EQ(kit::at(img, 18, 10), fore);
    EXPECT_EQ(kit::at(img, 5, 0), back);
    EXPECT_EQ(kit::at(img, 5, 1), fore);
    EXPECT_EQ(kit::at(img, 5, 18), fore);
    EXPECT_EQ(kit::at(img, 5, 19), back);

    b->setProgressBlockWidth(0);                 // a step of 2: ends, blocks of two columns
    img = kit::render(b.get());
    // With width 0 a block runs from x + 1 back to x and fills both columns. As the step is also
    // 2, no gap is left between blocks.
    EXPECT_EQ(kit::at(img, 0, 10), fore);
    EXPECT_EQ(kit::at(img, 1, 10), fore);

    // Scrolling 1 fills the surface without gaps whatever the block width, while the value 7 draws
    // no blocks and leaves the back colour alone.
    b->setScrolling(1);
    EXPECT_EQ(kit::countOf(kit::render(b.get()), fore), 60 * 20);
    b->setScrolling(7);
    EXPECT_EQ(kit::countOf(kit::render(b.get()), back), 60 * 20);

    auto v = make(10, 40);
    v->setShowValue(false);
    v->setOrientation(1);
    v->setProgressBlockWidth(5);
    v->setValue(100);
    img = kit::render(v.get());
    // The first block touches the bottom edge: rows H-1 .. H-5, then a gap of two.
    EXPECT_EQ(kit::at(img, 4, 39), fore);
    EXPECT_EQ(kit::at(img, 4, 35), fore);
    EXPECT_EQ(kit::at(img, 4, 34), back);
    EXPECT_EQ(kit::at(img, 4, 33), back);
    // Blocks repeat every 5 + 2 rows counted from the bottom, so the second one starts at 39 - 7 =
    // 32. Across the bar they leave one column free on each side.
    EXPECT_EQ(kit::at(img, 4, 32), fore);
    EXPECT_EQ(kit::at(img, 0, 39), back);
    EXPECT_EQ(kit::at(img, 8, 39), fore);
    EXPECT_EQ(kit::at(img, 9, 39), back);
}

TEST_F(ProgressBarTest, OtherOrientationsAlwaysShowEmpty)
{
    auto b = make(60, 20);
    b->setShowValue(false);
    // Orientation 2 is neither horizontal nor vertical. Even at Max the box stays over the whole
    // surface, so all 1200 pixels keep the remaining colour.
    b->setOrientation(2);
    b->setValue(100);
    EXPECT_EQ(kit::countOf(kit::render(b.get()), 0xFFFFFFFF), 60 * 20);
}

// Stored data that would hang the block painter or misplace the box is brought into range.
TEST_F(ProgressBarTest, StoredValuesAreBroughtIntoRange)
{
    struct Case { PropertyBag bag; float min, max, value; int block; };
    // A block width of -2 would make the painter's step of B + 2 zero, so it is raised to 0. An
    // empty or reversed range falls back to 0..100 as a pair, and the value is then held in the
    // resulting range: 5 survives, 300 becomes 85 and -4 becomes 10.
    const Case cases[] = {
        {PropertyBag{{QStringLiteral("progressblockwidth"), -2}}, 0, 100, 50, 0},
        {PropertyBag{{QStringLiteral("min"), 50}, {QStringLiteral("max"), 50}}, 0, 100, 50, 15},
        {PropertyBag{{QStringLiteral("min"), 80}, {QStringLiteral("max"), 10}, {QStringLiteral("value"), 5}}, 0, 100, 5, 15},
        {PropertyBag{{QStringLiteral("max"), 85}, {QStringLiteral("value"), 300}}, 0, 85, 85, 15},
        {PropertyBag{{QStringLiteral("min"), 10}, {QStringLiteral("value"), -4}}, 10, 100, 10, 15},
    };
    for (const Case& c : cases) {
        KelmProgressBar b;
        b.resize(100, 20);
        b.readProperties(c.bag);
        b.show();
        EXPECT_EQ(b.Min(), c.min);
        EXPECT_EQ(b.Max(), c.max);
        EXPECT_EQ(b.Value(), c.value);
        EXPECT_EQ(b.ProgressBlockWidth(), c.block);
        EXPECT_EQ(b.surface->width(), 98);   // the stored default border takes a pixel each side
        // The box offset is the filled share of the 98 pixel surface. Value 50 of 0..100 gives 49;
        // value 5 gives 4.9, which rounds to 5; a value at Max gives the full 98.
        const float p = (c.value - c.min) * 98.0f / (c.max - c.min);
        EXPECT_EQ(b.picProgress->x(), int(roundHalfEven(p)));
    }
}

TEST_F(ProgressBarTest, StoredPropertiesReadInOrderAndWriteOnlyWhatDiffers)
{
    KelmProgressBar b;
    QSignalSpy notices(&b, &KelmProgressBar::propertyChanged);
    // Keys are found whatever their case. Loading must also stay silent, or the host would take it
    // for an edit.
    b.readProperties(PropertyBag{{QStringLiteral("GRADIENTFROMCOLOR"), 0x8000000F},
                                 {QStringLiteral("valueprefix"), QStringLiteral("[")},
                                 {QStringLiteral("valuesuffix"), QStringLiteral("]")}});
    EXPECT_EQ(notices.count(), 0);
    // The gradient colour is turned into plain RGB on reading, whereas ProgressForeColor below
    // keeps its system colour code.
    EXPECT_EQ(b.GradientFromColor(), OleColor::rgbValue(192, 192, 192));   // the plain face colour
    EXPECT_EQ(b.BorderStyle(), 1);                                         // stored default 1
    EXPECT_EQ(b.ProgressForeColor(), 0x80000012u);
    // The text built while reading lacks the stored prefix and suffix; the layout adds them.
    EXPECT_EQ(b.lblValue->text(), QStringLiteral("50"));
    b.resize(100, 20);
    b.show();
    EXPECT_EQ(b.lblValue->text(), QStringLiteral("[50]"));

    KelmProgressBar fresh;
    fresh.initProperties();
    PropertyBag bag;
    // The key lists are compared in order, so a change in the order of writing fails here as well
    // as a missing or extra key.
    fresh.writeProperties(bag);
    // A new instance differs from the stored defaults in these only.
    EXPECT_EQ(bag.keys(), (QStringList{QStringLiteral("BorderStyle"), QStringLiteral("ProgressForeColor"),
                                       QStringLiteral("ValueForeColor")}));
}

// Mouse events of the box and the labels reach the host in surface pixels.
TEST_F(ProgressBarTest, MouseEventsAreReportedInSurfacePixels)
{
    auto h = make(100, 20);
    h->setValue(30);
    QSignalSpy downs(h.get(), &KelmProgressBar::MouseDown);
    QSignalSpy clicks(h.get(), &KelmProgressBar::Click);
    // Sends the event straight to one child in that child's own coordinates, without hit testing.
    // Delivery is synchronous, so the spies can be read right after the call. A release reports no
    // buttons still held.
    auto send = [](QWidget* w, QEvent::Type t, QPointF at) {
        QMouseEvent e(t, at, w->mapToGlobal(at), Qt::LeftButton,
                      t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    send(h->picProgress, QEvent::MouseButtonPress, QPointF(5, 6));
    send(h->picProgress, QEvent::MouseButtonRelease, QPointF(5, 6));
    ASSERT_EQ(downs.count(), 1);
    // At value 30 the box sits at x = 30, so a press at 5 inside it is reported as 35. Arguments 2
    // and 3 are the position, argument 0 the button.
    EXPECT_EQ(downs.at(0).at(2).toFloat(), 35.0f);
    EXPECT_EQ(downs.at(0).at(3).toFloat(), 6.0f);
    EXPECT_EQ(downs.at(0).at(0).toInt(), 1);

    send(h->lblValue, QEvent::MouseButtonPress, QPointF(2, 3));
    send(h->lblValue, QEvent::MouseButtonRelease, QPointF(2, 3));
    EXPECT_EQ(downs.at(1).at(2).toFloat(), float(h->lblValue->x() + 2));
    EXPECT_EQ(downs.at(1).at(3).toFloat(), float(h->lblValue->y() + 3));
    // These connections are made after two clicks have already happened, so the list records the
    // third click alone, while the clicks spy has counted from the start.
    QStringList order;
    QObject::connect(h.get(), &KelmProgressBar::MouseUp, [&] { order << "MouseUp"; });
    QObject::connect(h.get(), &KelmProgressBar::Click, [&] { order << "Click"; });
    send(h->surface, QEvent::MouseButtonPress, QPointF(7, 8));
    send(h->surface, QEvent::MouseButtonRelease, QPointF(7, 8));
    EXPECT_EQ(clicks.count(), 3);   // fill, box and text raise the same Click
    EXPECT_EQ(order, QStringList({"MouseUp", "Click"})) << "the host's order";

    auto v = make(10, 100);
    v->setOrientation(1);
    v->setValue(40);
    QSignalSpy vdowns(v.get(), &KelmProgressBar::MouseDown);
    send(v->picProgress, QEvent::MouseButtonPress, QPointF(3, 50));
    ASSERT_EQ(vdowns.count(), 1);
    EXPECT_EQ(vdowns.at(0).at(2).toFloat(), 3.0f);
    EXPECT_EQ(vdowns.at(0).at(3).toFloat(), 10.0f);   // 50 within the box, which sits at -40
}

TEST_F(ProgressBarTest, TooSmallControlGrowsBackTo90Twips)
{
    auto b = make(100, 20);
    b->resize(3, 2);
    // At 15 twips to the pixel, 90 twips are 6 pixels. Width and height are raised separately,
    // from 3 and from 2.
    EXPECT_EQ(b->size(), QSize(6, 6));
}

TEST_F(ProgressBarTest, AboutBoxShowsTheCreditsTitle)
{
    // Must exist before AboutBox is called, so that the message is recorded here and can be
    // examined afterwards.
    ScriptedDialogs dialogs;
    KelmProgressBar b;
    b.AboutBox();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().at(0).title, QStringLiteral("About KelmProgressBar user control..."));
    EXPECT_EQ(Mb::icon(dialogs.messages().at(0).style), int(Mb::Information));
    EXPECT_FALSE(dialogs.messages().at(0).text.isEmpty());
}

}
