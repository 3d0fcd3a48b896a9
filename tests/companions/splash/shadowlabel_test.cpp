/*
 * Checks a label that draws its caption over a soft shadow, mostly by rendering it and examining
 * pixels. The fixture demands a known font and fixes the system colours, and make() builds a label
 * with red text, black shadow and white background, so that caption, shadow and background can be
 * told apart by exact colour. The bounding box of the red pixels then serves as the caption's
 * position, and shadow and alignment are measured from it. Blending is tested first on its own
 * because the shadow's expected shades follow from it. The last tests cover autosizing, events and
 * stored properties.
 */
#include "companions/splash/ShadowLabel.h"
#include "tests/companions/splash/SplashTestKit.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QApplication>
#include <gtest/gtest.h>

namespace {

// The full block character gives a solid rectangle, so a probe at the middle of its box or just
// past an edge meets one flat colour rather than the gaps of a letter.
const QString kBlock = QStringLiteral("\u2588");
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kRed = 0xFFFF0000;

class ShadowLabelTest : public ::testing::Test {
protected:
    // Glyph sizes decide most positions here, so the tests depend on one particular font being
    // available.
    void SetUp() override { kit::requirePinnedFont(); }
    OleColor::ScopedSystemTable colours{kit::fixedTable()};

    // A label with a black shadow on white and a red caption.
    std::unique_ptr<ShadowLabel> make(const QString& caption, int w = 120, int h = 40)
    {
        auto l = std::make_unique<ShadowLabel>();
        l->setFont(kit::pinnedFont());
        l->resize(w, h);
        l->setBackColor(0x00FFFFFF);
        l->setShadowColor(0x00000000);
        // Red is the low byte in these colours, so 0x000000FF is rendered as kRed.
        l->setForeColor(0x000000FF);
        l->setCaption(caption);
        return l;
    }
};

TEST_F(ShadowLabelTest, BlendColorRoundsHalvesToEvenAndHoldsPercentInRange)
{
    struct Case { uint32_t a, b; int p; uint32_t want; };
    // The percentage is the share of the second colour, applied per channel. In the last row green
    // goes from 64 towards 255: 64 + 191 * 0.8 = 216.8, which rounds to 217, or 0xD9.
    const Case cases[] = {
        {0x000000, 0xFFFFFF, 80, 0xCCCCCC},
        {0x000000, 0xFFFFFF, 60, 0x999999},
        {0x000000, 0xFFFFFF, 40, 0x666666},
        {0x102030, 0xFFFFFF, 0, 0x102030},
        {0x102030, 0xFFFFFF, 100, 0xFFFFFF},
        {0x102030, 0xFFFFFF, -20, 0x102030},   // below 0 counts as 0
        {0x102030, 0xFFFFFF, 250, 0xFFFFFF},   // above 100 counts as 100
        {0x000000, 0x0000FF, 50, 0x000080},    // 127.5 -> 128 (even)
        {0x000001, 0x000000, 50, 0x000000},    // 0.5 -> 0 (even)
        {0x000003, 0x000000, 50, 0x000002},    // 1.5 -> 2 (even)
        {0x004000, 0xFFFFFF, 80, 0xCCD9CC},    // the splash's dark green on white
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShadowLabel::BlendColor(c.a, c.b, c.p), c.want) << std::hex << c.a << " " << c.b << " " << c.p;
}

// The caption sits at the top left; the three rings lie 1, 2 and 3 pixels to the right and
// below it in 60, 40 and 20 per cent of the shadow colour; nothing above or left of it.
TEST_F(ShadowLabelTest, ShadowRingsFadeOutwardBelowAndRightOfTheCaption)
{
    auto l = make(kBlock);
    const QImage img = kit::render(l.get());
    const QRect box = kit::boxOf(img, kRed);
    ASSERT_FALSE(box.isEmpty());
    // A few pixels of slack allow for the font's own space to the left of and above the glyph.
    EXPECT_LE(box.left(), 2);
    EXPECT_LE(box.top(), 4);
    // The numbering runs inwards: ring3 touches the caption. It holds 60 per cent black on white,
    // 255 * 0.4 = 102 or 0x66, and ring1 on the outside is 0xCC.
    const QRgb ring3 = 0xFF666666, ring2 = 0xFF999999, ring1 = 0xFFCCCCCC;
    const int midY = box.center().y(), midX = box.center().x();
    // All three shadow copies cover this pixel, since each is the whole glyph moved by 1, 2 or 3.
    // Seeing ring3 shows that the nearer, darker copy lies on top; the reverse drawing order would
    // leave the palest shade here.
    EXPECT_EQ(kit::at(img, box.right() + 1, midY), ring3);
    EXPECT_EQ(kit::at(img, box.right() + 2, midY), ring2);
    EXPECT_EQ(kit::at(img, box.right() + 3, midY), ring1);
    EXPECT_EQ(kit::at(img, box.right() + 4, midY), kWhite);
    EXPECT_EQ(kit::at(img, midX, box.bottom() + 1), ring3);
    EXPECT_EQ(kit::at(img, midX, box.bottom() + 2), ring2);
    EXPECT_EQ(kit::at(img, midX, box.bottom() + 3), ring1);
    EXPECT_EQ(kit::at(img, midX, box.bottom() + 4), kWhite);
    // The corner pixels show that the copies move diagonally, by the same amount in x and y, and
    // not along one axis at a time.
    EXPECT_EQ(kit::at(img, box.right() + 1, box.bottom() + 1), ring3);
    EXPECT_EQ(kit::at(img, box.right() + 2, box.bottom() + 2), ring2);
    EXPECT_EQ(kit::at(img, box.right() + 3, box.bottom() + 3), ring1);
    // If the caption starts in row 0 there is no row above it to probe.
    if (box.top() > 0) {
        EXPECT_EQ(kit::at(img, midX, box.top() - 1), kWhite);
    }
    // Exactly five colours: background, three rings, caption.
    EXPECT_EQ(kit::countOf(img, kWhite) + kit::countOf(img, ring1) + kit::countOf(img, ring2)
                  + kit::countOf(img, ring3) + kit::countOf(img, kRed),
              img.width() * img.height());
}

TEST_F(ShadowLabelTest, AlignmentPlacesTheCaptionInTheInnerRectangle)
{
    const int w = 120;
    const int advance = QFontMetrics(kit::pinnedFont()).horizontalAdvance(kBlock);
    const int room = (w - 6) - advance;   // the text's own place is (0, 0, W - 6, H - 6)
    auto left = make(kBlock, w);
    // Measuring a rendered left-aligned label as the base cancels the glyph's side bearing, so the
    // cases compare shifts and not absolute positions.
    const int baseLeft = kit::boxOf(kit::render(left.get()), kRed).left();
    struct Case { int alignment; int shift; };
    // 1 is right and 2 is centre. Other numbers, negative or large, draw as left but still read
    // back as they were set.
    const Case cases[] = {{0, 0}, {1, room}, {2, room / 2}, {3, 0}, {-1, 0}, {99, 0}};
    for (const Case& c : cases) {
        auto l = make(kBlock, w);
        l->setAlignment(c.alignment);
        const QRect box = kit::boxOf(kit::render(l.get()), kRed);
        // The tolerance of one pixel covers an odd room being halved and the rounding of glyph
        // positions.
        EXPECT_NEAR(box.left() - baseLeft, c.shift, 1) << "alignment " << c.alignment;
        EXPECT_EQ(l->Alignment(), c.alignment);   // stored unchanged
    }
}

TEST_F(ShadowLabelTest, WordWrapBreaksLinesAndOneLineIsCutAtTheEdge)
{
    const QString text = QStringLiteral("\u2588\u2588 \u2588\u2588 \u2588\u2588 \u2588\u2588 \u2588\u2588");
    auto one = make(kBlock);
    // A single block supplies the height of one line, against which both the wrapped and the
    // unwrapped text are judged.
    const int lineH = kit::boxOf(kit::render(one.get()), kRed).height();
    auto wrapped = make(text, 60, 120);
    const QRect wbox = kit::boxOf(kit::render(wrapped.get()), kRed);
    EXPECT_GT(wbox.height(), lineH);          // more than one line
    // The text rectangle is 60 - 6 = 54 pixels wide, so 53 is the last column the caption may
    // touch.
    EXPECT_LE(wbox.right(), 60 - 6 - 1);

    auto single = make(text, 60, 120);
    single->setWordWrap(false);
    const QImage img = kit::render(single.get());
    const QRect sbox = kit::boxOf(img, kRed);
    EXPECT_EQ(sbox.height(), lineH);          // one line
    EXPECT_LE(sbox.right(), 60 - 6 - 1);      // cut at the rectangle's edge
    // Together with the check above this pins the cut: text that simply ended early would satisfy
    // the limit but not reach column 53.
    EXPECT_EQ(sbox.right(), 60 - 6 - 1);      // and it reaches that edge
}

TEST_F(ShadowLabelTest, DisabledDrawsCaptionAndShadowFromGreyText)
{
    auto l = make(kBlock);
    l->setEnabled(false);
    const QImage img = kit::render(l.get());
    // This is the grey text entry of the fixed colour table; it replaces both the red caption and
    // the black shadow colour.
    const QRgb grey = qRgb(109, 109, 109);
    EXPECT_TRUE(kit::boxOf(img, kRed).isEmpty());
    const QRect box = kit::boxOf(img, grey);
    ASSERT_FALSE(box.isEmpty());
    // Ring next to the caption: 60 % grey, 40 % white.
    const uint32_t ring3 = ShadowLabel::BlendColor(OleColor::rgbValue(109, 109, 109), 0xFFFFFF, 40);
    // Each channel is 109 + 146 * 0.4 = 167.4, so 167. The blend result has no alpha, which is
    // added for the comparison with a rendered pixel.
    EXPECT_EQ(kit::at(img, box.right() + 1, box.center().y()), kit::rgbOf(ring3) | 0xFF000000u);

    // Not enabled still raises its events, in the host's order.
    QStringList order;
    QObject::connect(l.get(), &ShadowLabel::MouseDown, [&] { order << "MouseDown"; });
    QObject::connect(l.get(), &ShadowLabel::MouseUp, [&] { order << "MouseUp"; });
    QObject::connect(l.get(), &ShadowLabel::Click, [&] { order << "Click"; });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // QWidget drops mouse input for a widget that Qt itself regards as disabled, so the label's
    // Enabled property must not cut off these events.
    QApplication::sendEvent(l.get(), &press);
    QApplication::sendEvent(l.get(), &release);
    EXPECT_EQ(order, QStringList({"MouseDown", "MouseUp", "Click"}));
}

TEST_F(ShadowLabelTest, ShadowInBackgroundColourLeavesOnlyTheCaption)
{
    auto l = make(kBlock);
    // Blending white with white gives white at any percentage, so the rings cannot be seen and two
    // colours make up the whole image.
    l->setShadowColor(0x00FFFFFF);
    const QImage img = kit::render(l.get());
    EXPECT_EQ(kit::countOf(img, kWhite) + kit::countOf(img, kRed), img.width() * img.height());
}

TEST_F(ShadowLabelTest, ColoursThatCannotBeTranslatedDrawBlack)
{
    auto l = make(kBlock);
    l->setForeColor(0x80000063);   // no such system colour
    const QImage img = kit::render(l.get());
    EXPECT_TRUE(kit::boxOf(img, kRed).isEmpty());
    // Pure black can come from the caption alone, because even the darkest ring is 0x666666.
    EXPECT_FALSE(kit::boxOf(img, 0xFF000000).isEmpty());
}

TEST_F(ShadowLabelTest, AutosizeFitsTheOneLineTextPlusThreePixels)
{
    auto l = make(QStringLiteral("A&B caption"), 30, 10);
    l->show();
    QSignalSpy change(l.get(), &ShadowLabel::Change);
    QSignalSpy notices(l.get(), &ShadowLabel::propertyChanged);
    l->setAutosize(true);
    // The mnemonic flag matters for this caption: the & marks B as an access key and takes no
    // width of its own.
    const QSize text = QFontMetrics(kit::pinnedFont()).size(Qt::TextSingleLine | Qt::TextShowMnemonic,
                                                              QStringLiteral("A&B caption"));
    EXPECT_EQ(l->size(), QSize(3 + text.width(), 3 + text.height()));
    l->resize(300, 100);                       // the host's resize springs back
    EXPECT_EQ(l->size(), QSize(3 + text.width(), 3 + text.height()));

    l->setCaption(l->Caption());               // the same text still raises Change
    // A count of one means that neither switching Autosize on nor the resizes raised Change;
    // assigning the caption did.
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(notices.takeFirst().at(0).toString(), QStringLiteral("Autosize"));
    EXPECT_EQ(notices.takeFirst().at(0).toString(), QStringLiteral("Caption"));

    // The caption stands in the top-left corner.
    const QRect caption = kit::boxOf(kit::render(l.get()), kRed);
    EXPECT_LE(caption.left(), 2);
    EXPECT_LE(caption.top(), 4);
}

TEST_F(ShadowLabelTest, StoredPropertiesRoundTripAndDefaultsAreNotStored)
{
    QWidget host;
    host.setFont(kit::pinnedFont());
    auto* l = new ShadowLabel(&host);
    // The name has to be set before initProperties, which takes it as the initial caption.
    l->setObjectName(QStringLiteral("ShadowLabel7"));
    l->initProperties();
    EXPECT_EQ(l->Caption(), QStringLiteral("ShadowLabel7"));
    EXPECT_EQ(l->ForeColor(), 0x80000012u);
    EXPECT_EQ(l->BackColor(), 0x8000000Fu);
    EXPECT_EQ(l->ShadowColor(), 0x80000010u);
    EXPECT_TRUE(l->WordWrap());
    EXPECT_TRUE(l->Enabled());
    PropertyBag fresh;
    l->writeProperties(fresh);
    // Not even the caption is written, since it still equals the object name that serves as its
    // default.
    EXPECT_EQ(fresh.size(), 0);

    l->setCaption(QStringLiteral("Version: 2.4"));
    l->setAlignment(1);
    l->setShadowColor(16384);
    l->setEnabled(false);
    PropertyBag bag;
    l->writeProperties(bag);
    // The properties left at their defaults, such as ForeColor and WordWrap, must be missing from
    // this list.
    EXPECT_EQ(bag.keys(), (QStringList{QStringLiteral("Caption"), QStringLiteral("Alignment"),
                                       QStringLiteral("ShadowColor"), QStringLiteral("Enabled")}));

    auto* copy = new ShadowLabel(&host);
    // A different name proves that the caption below comes from the bag and not from the object
    // name.
    copy->setObjectName(QStringLiteral("Other"));
    QSignalSpy notices(copy, &ShadowLabel::propertyChanged);
    copy->readProperties(PropertyBag{{QStringLiteral("caption"), QStringLiteral("Version: 2.4")},
                                     {QStringLiteral("ALIGNMENT"), 1},
                                     {QStringLiteral("shadowcolor"), 16384},
                                     {QStringLiteral("enabled"), false}});
    EXPECT_EQ(notices.count(), 0);   // reading gives no notices
    EXPECT_EQ(copy->Caption(), QStringLiteral("Version: 2.4"));
    EXPECT_EQ(copy->Alignment(), 1);
    EXPECT_EQ(copy->ShadowColor(), 16384u);
    EXPECT_FALSE(copy->Enabled());
    // ForeColor is not in the bag and initProperties was not called, so reading has to supply the
    // default itself.
    EXPECT_EQ(copy->ForeColor(), 0x80000012u);
}

}
