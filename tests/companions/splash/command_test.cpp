/*
 * Tests a drawn push button by sending it synthetic events and then reading its signals, state and
 * rendered pixels. A shared fixture pins the system colours and the font and decides which window
 * counts as lying under the pointer, so hover logic does not depend on the real mouse. Each test
 * builds a button through the fixture, except the table test, which calls static layout functions,
 * and the property test, which parents its buttons to a host widget. From there the tests go
 * through layout, face and frame drawing, hover and press looks, signal order, tool tip lifetime
 * and stored properties.
 */
#include "platform/Geometry.h"
#include "companions/splash/KelmCommand.h"
#include "companions/splash/TipPopup.h"
#include "tests/companions/splash/SplashTestKit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Fully opaque, because the pixel helpers force the alpha byte to FF before comparing.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kShadow = 0xFF808080;

// The colour table is a member, so it is already in force when SetUp and the buttons run, and the
// previous table returns only when the fixture goes.
class CommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::requirePinnedFont();
        // The window under the pointer: the test decides what lies over the button.
        KelmCommand::setWindowAt([this](const QPoint&) { return over; });
    }
    void TearDown() override { KelmCommand::setWindowAt(nullptr); }
    OleColor::ScopedSystemTable colours{kit::fixedTable()};
    QWidget* over = nullptr;

    // Returns a shown button and makes it the window under the pointer; with two buttons alive,
    // only the one made last has that role. The object name must be set before initProperties,
    // which takes the caption from it. The caption argument then replaces that name, so by default
    // the button is blank and its pixels show only face and frame.
    std::unique_ptr<KelmCommand> make(int w = 82, int h = 34, const QString& caption = QString())
    {
        auto c = std::make_unique<KelmCommand>();
        c->setObjectName(QStringLiteral("KelmCommand1"));
        c->setFont(kit::pinnedFont());
        c->initProperties();
        c->resize(w, h);
        c->setCaption(caption);
        c->show();
        over = c.get();
        return c;
    }
    // Delivers the event directly and synchronously, so the result can be checked on the next
    // line. Points outside the widget reach it too, and Qt's own press grab plays no part. Moves
    // carry no held button, even between a press and a release.
    static void mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
        QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // Collects the signals in a list on the heap that is deleted together with the button. The
    // list address is kept in the dynamic property "log", since the lambdas outlive this call. The
    // returned list is always empty; read the entries through logOf. DblClick is not recorded.
    static QStringList record(KelmCommand* c)
    {
        auto* log = new QStringList;
        QObject::connect(c, &QObject::destroyed, [log] { delete log; });
        QObject::connect(c, &KelmCommand::Click, [log] { log->append(QStringLiteral("Click")); });
        QObject::connect(c, &KelmCommand::MouseEnter, [log] { log->append(QStringLiteral("MouseEnter")); });
        QObject::connect(c, &KelmCommand::MouseExit, [log] { log->append(QStringLiteral("MouseExit")); });
        QObject::connect(c, &KelmCommand::MouseDown, [log](int b, int, float, float) { log->append(QStringLiteral("MouseDown%1").arg(b)); });
        QObject::connect(c, &KelmCommand::MouseUp, [log](int b, int, float, float) { log->append(QStringLiteral("MouseUp%1").arg(b)); });
        QObject::connect(c, &KelmCommand::MouseMove, [log](int, int, float, float) { log->append(QStringLiteral("MouseMove")); });
        c->setProperty("log", QVariant::fromValue(reinterpret_cast<quintptr>(log)));
        return {};
    }
    // Call record first: without it the property is empty and the address is null. The reference
    // is valid only as long as the button lives.
    static QStringList& logOf(KelmCommand* c) { return *reinterpret_cast<QStringList*>(c->property("log").value<quintptr>()); }
};

TEST_F(CommandTest, AlignmentTableGivesBasePositions)
{
    struct Case { int align; float w; float h; bool caption; float x; float y; };
    // For 0 to 8 the column is align / 3 and the row is align % 3, in an area of 100 x 30. Left
    // and top keep 1 pixel, the middle is (30 - 13) / 2 = 8.5, the bottom is 30 - 13 - 1 = 16. At
    // the right a caption keeps 2 pixels, 100 - 40 - 2 = 58, and a picture 1, giving 59.
    const Case cases[] = {
        {0, 40, 13, true, 1, 1},      {1, 40, 13, true, 1, 8.5f},    {2, 40, 13, true, 1, 16},
        {3, 40, 13, true, 30, 1},     {4, 40, 13, true, 30, 8.5f},   {5, 40, 13, true, 30, 16},
        {6, 40, 13, true, 58, 1},     {7, 40, 13, true, 58, 8.5f},   {8, 40, 13, true, 58, 16},
        {8, 40, 13, false, 59, 16},   {4, 41, 13, true, 29.5f, 8.5f},
        {9, 40, 13, true, 30, 8.5f},  {-1, 40, 13, true, 30, 8.5f},  // outside the table: centre
    };
    for (const Case& c : cases) {
        const QPointF p = KelmCommand::alignedBase(c.align, 100, 30, c.w, c.h, c.caption);
        EXPECT_FLOAT_EQ(float(p.x()), c.x) << "alignment " << c.align;
        EXPECT_FLOAT_EQ(float(p.y()), c.y) << "alignment " << c.align;
    }
    // Layout uses a slightly larger size than the pixmap has: both sides grow by the same factor,
    // about 1.0079.
    const QSizeF pic = KelmCommand::pictureLayoutSize(QSize(144, 72));
    EXPECT_NEAR(pic.width(), 145.14, 0.01);
    EXPECT_NEAR(pic.height(), 72.57, 0.01);
}

TEST_F(CommandTest, LayoutFloorsWithOffsetsAndNeverDrifts)
{
    auto c = make(137, 81);
    // The layout width 145.14 exceeds the button: (137 - 145.14) / 2 = -4.07, which floors to -5,
    // where truncation would give -4. Vertically (81 - 72.57) / 2 = 4.21 floors to 4.
    QPixmap pic(144, 72);
    pic.fill(Qt::red);
    c->setPicture(pic);
    c->setPictureAlignment(4);
    EXPECT_EQ(c->PictureX(), -5.0f);
    EXPECT_EQ(c->PictureY(), 4.0f);
    EXPECT_EQ(c->imgPicturePos(), QPoint(-5, 4));

    c->setCaption(QStringLiteral("Go"));
    const float tw = float(QFontMetrics(kit::pinnedFont()).horizontalAdvance(QStringLiteral("Go")));
    c->setCaptionAlignment(8);
    c->setCaptionXOffset(-5);
    EXPECT_EQ(c->CaptionX(), std::floor(137 - tw - 2 - 5));
    // An alignment outside the table lays out at the centre, however often it runs.
    c->setCaptionAlignment(12);
    c->setCaptionXOffset(3);
    const float x = c->CaptionX();
    // Each round enters or moves, presses and releases, and lays out again. If a layout started
    // from the previous position instead of the base, the offset of 3 would add up with every
    // pass.
    for (int i = 0; i < 5; ++i) {
        mouse(c.get(), QEvent::MouseMove, QPointF(10, 10));
        mouse(c.get(), QEvent::MouseButtonPress, QPointF(10, 10));
        mouse(c.get(), QEvent::MouseButtonRelease, QPointF(10, 10));
        c->LayoutButton();
    }
    EXPECT_EQ(c->CaptionX(), x);
    EXPECT_EQ(x, std::floor((137 - tw) / 2 + 3));
}

// A new button: its own name centred on a gradient from the 3D highlight at the top to the
// button shadow at the bottom, no frame.
TEST_F(CommandTest, RestingFaceIsTheGradientWithoutFrame)
{
    auto c = make(82, 34);
    c->setCaption(QString());
    const QImage img = kit::render(c.get());
    // Repeats the drawing arithmetic: a float start value, one addition per row, then rounding
    // half to even. The step is -127 / 34, about -3.735, so row 1 is 251.26 and gives 251. The
    // last row, 33, ends at 131.74 and gives 132, so the target value 128 is never reached.
    auto rowColour = [](int y) {
        float v = 255;
        const float step = (128.0f - 255.0f) / 34.0f;
        for (int i = 0; i < y; ++i) v += step;
        const int g = int(roundHalfEven(v));
        return qRgb(g, g, g);
    };
    for (int y : {0, 1, 16, 33})
        for (int x : {0, 40, 81})
            EXPECT_EQ(kit::at(img, x, y), rowColour(y) | 0xFF000000u) << x << "," << y;

    // Orientation 1: one line per column, from-colour at the left edge.
    c->setGradientOrientation(1);
    const QImage across = kit::render(c.get());
    EXPECT_EQ(kit::at(across, 0, 20), kWhite);
    EXPECT_EQ(kit::at(across, 0, 0), kit::at(across, 0, 33));
    // Over 82 columns the step is about -1.55, so the last column lands near 129.5, just above the
    // target 128.
    EXPECT_LT(qRed(kit::at(across, 81, 5)), 135);
    EXPECT_GT(qRed(kit::at(across, 40, 5)), qRed(kit::at(across, 60, 5)));

    c->setGradientOrientation(2);
    // An orientation other than 0 and 1 draws no gradient. Counting all 82 * 34 pixels as white
    // also proves that neither a frame nor a caption is left.
    EXPECT_EQ(kit::countOf(kit::render(c.get()), kWhite), 82 * 34);   // background only
    c->setGradientOrientation(0);
    c->setUseGradientFill(false);
    EXPECT_EQ(kit::countOf(kit::render(c.get()), kWhite), 82 * 34);
}

TEST_F(CommandTest, FrameCornersFollowTheLineRule)
{
    auto c = make(82, 34);
    struct Case { int state; QRgb a; QRgb b; };
    const Case cases[] = {{1, kWhite, kShadow}, {2, kShadow, kWhite}, {5, 0xFF000000, 0xFF000000}};
    for (const Case& k : cases) {
        // A fresh face removes the frame of the previous case, so each state is checked on its
        // own.
        c->DrawFace(0, false);
        c->DrawBorder(k.state);
        const QImage img = kit::render(c.get());
        // Colour a is the top and left edge, b the right and bottom edge. The b lines own the
        // shared corners: the top line ends at x = 80, and both (81, 0) and (0, 33) already show
        // b.
        EXPECT_EQ(kit::at(img, 0, 0), k.a) << k.state;
        EXPECT_EQ(kit::at(img, 0, 1), k.a) << k.state;
        EXPECT_EQ(kit::at(img, 80, 0), k.a) << k.state;
        EXPECT_EQ(kit::at(img, 81, 0), k.b) << k.state;
        EXPECT_EQ(kit::at(img, 0, 33), k.b) << k.state;
        EXPECT_EQ(kit::at(img, 81, 33), k.b) << k.state;
        EXPECT_EQ(kit::at(img, 81, 16), k.b) << k.state;
        EXPECT_EQ(c->BorderState(), k.state);
    }
    // Resting: the frame is painted over in the background colour.
    c->DrawBorder(0);
    QImage img = kit::render(c.get());
    // White here can only come from the frame: the gradient itself is about 132 in the bottom row.
    EXPECT_EQ(kit::at(img, 0, 33), kWhite);
    EXPECT_EQ(kit::at(img, 81, 33), kWhite);
    // With AlwaysShowBorder the resting look is raised, also after every redraw of the face.
    c->setAlwaysShowBorder(true);
    c->DrawFace(0, false);
    img = kit::render(c.get());
    EXPECT_EQ(kit::at(img, 0, 0), kWhite);
    // The telling corner: the bare gradient would give 132 here and the raised frame gives 128,
    // while the top corner is white either way.
    EXPECT_EQ(kit::at(img, 81, 33), kShadow);
}

TEST_F(CommandTest, HoverAndPressLooks)
{
    auto c = make(82, 34, QStringLiteral("OK"));
    const QRgb blue = 0xFF0000FF;
    // The search starts 2 pixels inside the edges so that frame pixels cannot widen the caption's
    // box. Blue needs no such limit, because frame and gradient are grey.
    const QRect resting = kit::boxOf(kit::render(c.get()), 0xFF000000, QRect(2, 2, 78, 30));
    ASSERT_FALSE(resting.isEmpty());

    mouse(c.get(), QEvent::MouseMove, QPointF(40, 17));   // entering
    QImage img = kit::render(c.get());
    EXPECT_EQ(kit::boxOf(img, blue), resting);              // caption in the hover colour, same place
    EXPECT_EQ(kit::at(img, 0, 0), kWhite);                  // raised frame
    EXPECT_EQ(kit::at(img, 81, 33), kShadow);
    EXPECT_TRUE(c->Hovering());

    mouse(c.get(), QEvent::MouseButtonPress, QPointF(40, 17));
    img = kit::render(c.get());
    EXPECT_EQ(kit::boxOf(img, blue), resting.translated(1, 1));   // one pixel right and down
    EXPECT_EQ(kit::at(img, 0, 0), kShadow);                        // sunken frame
    EXPECT_EQ(kit::at(img, 81, 33), kWhite);
    // The inverted gradient rises from 128: row 1 is about 132 and row 32 about 247. Rows 1 and 32
    // are read because rows 0 and 33 belong to the frame.
    EXPECT_LT(qRed(kit::at(img, 40, 1)), 140);                     // gradient inverted: shadow at the top
    EXPECT_GT(qRed(kit::at(img, 40, 32)), 240);
    EXPECT_EQ(c->FaceOffset(), 1);

    mouse(c.get(), QEvent::MouseButtonRelease, QPointF(40, 17));
    img = kit::render(c.get());
    EXPECT_EQ(kit::boxOf(img, blue), resting);
    EXPECT_EQ(kit::at(img, 0, 0), kWhite);

    // FontBoldOnHover: the hovered caption is bold, placed by its bold size.
    mouse(c.get(), QEvent::MouseMove, QPointF(200, 17));
    c->setFontBoldOnHover(true);
    mouse(c.get(), QEvent::MouseMove, QPointF(40, 17));
    const QRect bold = kit::boxOf(kit::render(c.get()), blue);
    EXPECT_GT(bold.width(), resting.width());
    EXPECT_LE(bold.left(), resting.left());
}

TEST_F(CommandTest, WithoutHoverPropertiesEnteringDrawsOnlyTheFrame)
{
    auto c = make(82, 34, QStringLiteral("OK"));
    c->setUseHoverProperties(false);
    mouse(c.get(), QEvent::MouseMove, QPointF(40, 17));
    QImage img = kit::render(c.get());
    EXPECT_TRUE(kit::boxOf(img, 0xFF0000FF).isEmpty());
    EXPECT_FALSE(kit::boxOf(img, 0xFF000000, QRect(2, 2, 78, 30)).isEmpty());
    EXPECT_EQ(kit::at(img, 0, 0), kWhite);
    mouse(c.get(), QEvent::MouseButtonPress, QPointF(40, 17));
    EXPECT_FALSE(kit::boxOf(kit::render(c.get()), 0xFF0000FF).isEmpty());   // a press still uses it
}

TEST_F(CommandTest, EventOrderOfEnterMoveLeaveAndClicks)
{
    auto c = make();
    record(c.get());
    QStringList& log = logOf(c.get());
    // Entering and leaving are reported before the move that causes them, and the move itself is
    // still reported outside the button.
    mouse(c.get(), QEvent::MouseMove, QPointF(10, 10));
    mouse(c.get(), QEvent::MouseMove, QPointF(12, 10));
    mouse(c.get(), QEvent::MouseMove, QPointF(200, 10));   // outside the client area: leaving
    EXPECT_EQ(log, (QStringList{QStringLiteral("MouseEnter"), QStringLiteral("MouseMove"), QStringLiteral("MouseMove"),
                                QStringLiteral("MouseExit"), QStringLiteral("MouseMove")}));
    EXPECT_FALSE(c->Hovering());
    EXPECT_EQ(c->BorderState(), 0);

    log.clear();
    // No move comes before this press although the pointer has left, and the expected list holds
    // no MouseEnter for it. Click is raised on release, before MouseUp.
    mouse(c.get(), QEvent::MouseButtonPress, QPointF(10, 10));
    mouse(c.get(), QEvent::MouseButtonRelease, QPointF(10, 10));
    EXPECT_EQ(log, (QStringList{QStringLiteral("MouseDown1"), QStringLiteral("Click"), QStringLiteral("MouseUp1")}));

    log.clear();
    const QImage before = c->faceImage();
    mouse(c.get(), QEvent::MouseButtonPress, QPointF(10, 10), Qt::RightButton);
    EXPECT_EQ(c->faceImage(), before);                     // the face does not change
    mouse(c.get(), QEvent::MouseButtonRelease, QPointF(10, 10), Qt::RightButton);
    EXPECT_EQ(log, (QStringList{QStringLiteral("MouseDown2"), QStringLiteral("MouseUp2")}));

    // The second press of a double click raises DblClick, and no second Click follows.
    log.clear();
    QSignalSpy dbl(c.get(), &KelmCommand::DblClick);
    // A double click arrives as press, release, double-click press, release. Both releases report
    // MouseUp, but only the first one completes a Click.
    mouse(c.get(), QEvent::MouseButtonPress, QPointF(10, 10));
    mouse(c.get(), QEvent::MouseButtonRelease, QPointF(10, 10));
    mouse(c.get(), QEvent::MouseButtonDblClick, QPointF(10, 10));
    mouse(c.get(), QEvent::MouseButtonRelease, QPointF(10, 10));
    EXPECT_EQ(dbl.count(), 1);
    EXPECT_EQ(log.count(QStringLiteral("Click")), 1);
    EXPECT_EQ(log.count(QStringLiteral("MouseUp1")), 2);

    // Press inside, leave, come back and release inside: no Click.
    log.clear();
    // Leaving drops the pending click for good: coming back raises MouseEnter again but does not
    // restore it.
    mouse(c.get(), QEvent::MouseButtonPress, QPointF(10, 10));
    mouse(c.get(), QEvent::MouseMove, QPointF(-20, 10));
    mouse(c.get(), QEvent::MouseMove, QPointF(10, 10));
    mouse(c.get(), QEvent::MouseButtonRelease, QPointF(10, 10));
    EXPECT_FALSE(log.contains(QStringLiteral("Click")));
    EXPECT_EQ(log.count(QStringLiteral("MouseExit")), 1);
    EXPECT_EQ(log.count(QStringLiteral("MouseEnter")), 1);
}

TEST_F(CommandTest, AWindowLyingOverTheButtonCountsAsOutside)
{
    auto c = make();
    record(c.get());
    mouse(c.get(), QEvent::MouseMove, QPointF(10, 10));
    // The cover is never shown. The lookup merely names it as the window under the pointer, so a
    // point well inside the button, (11, 10), still ends the hover.
    QWidget cover;
    over = &cover;
    mouse(c.get(), QEvent::MouseMove, QPointF(11, 10));
    EXPECT_EQ(logOf(c.get()).count(QStringLiteral("MouseExit")), 1);
    EXPECT_FALSE(c->Hovering());
}

// The button never takes the mouse for itself, also when told to keep its hover look.
TEST_F(CommandTest, DontReleaseCaptureKeepsTheLookButNeverHoldsTheMouse)
{
    auto c = make();
    c->setDontReleaseCapture(true);
    record(c.get());
    mouse(c.get(), QEvent::MouseMove, QPointF(10, 10));
    mouse(c.get(), QEvent::MouseButtonPress, QPointF(10, 10));
    // x = 300 lies far outside the 82 pixels of the button. With the option set this is not a
    // leaving, so the release out there still clicks and the raised frame, state 1, stays.
    mouse(c.get(), QEvent::MouseMove, QPointF(300, 10));
    mouse(c.get(), QEvent::MouseButtonRelease, QPointF(300, 10));
    EXPECT_TRUE(logOf(c.get()).contains(QStringLiteral("Click")));
    EXPECT_FALSE(logOf(c.get()).contains(QStringLiteral("MouseExit")));
    EXPECT_TRUE(c->Hovering());
    EXPECT_EQ(c->BorderState(), 1);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(c.get(), &leave);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // Without the option a leave event ends the hover look.
    auto d = make();
    mouse(d.get(), QEvent::MouseMove, QPointF(10, 10));
    QApplication::sendEvent(d.get(), &leave);
    EXPECT_FALSE(d->Hovering());
    EXPECT_EQ(d->BorderState(), 0);
}

TEST_F(CommandTest, ValueAndKeysAndFocus)
{
    auto c = make();
    QSignalSpy clicks(c.get(), &KelmCommand::Click);
    // Setting the value to true acts as a click, setting it to false does nothing. The Return and
    // Space presses below add no click, so the count stays at 1.
    c->setValue(false);
    EXPECT_EQ(clicks.count(), 0);
    c->setValue(true);
    EXPECT_EQ(clicks.count(), 1);
    for (int key : {Qt::Key_Return, Qt::Key_Space}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r"));
        QApplication::sendEvent(c.get(), &press);
    }
    EXPECT_EQ(clicks.count(), 1);

    // Losing the focus while hovered shows the resting look until the pointer comes back.
    mouse(c.get(), QEvent::MouseMove, QPointF(10, 10));
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(c.get(), &out);
    EXPECT_EQ(c->BorderState(), 0);
    EXPECT_TRUE(c->Hovering());
    // The button still counts as hovered, so a further move inside is no entering and does not
    // bring the raised frame back.
    mouse(c.get(), QEvent::MouseMove, QPointF(11, 10));
    EXPECT_EQ(c->BorderState(), 0);
}

TEST_F(CommandTest, EdgeStyleShrinksTheClientArea)
{
    auto c = make(100, 40, QStringLiteral("Go"));
    c->setBorder3DStyle(1);
    // The edge takes 2 pixels on each side: 100 x 40 leaves 96 x 36. Face and caption are laid out
    // in that inner area, so the caption is centred in 96 and not in 100.
    EXPECT_EQ(c->contentsRect(), QRect(2, 2, 96, 36));
    EXPECT_EQ(c->faceImage().size(), QSize(96, 36));
    const float tw = float(QFontMetrics(kit::pinnedFont()).horizontalAdvance(QStringLiteral("Go")));
    EXPECT_EQ(c->CaptionX(), std::floor((96 - tw) / 2));
    // A value outside the accepted styles is ignored and the earlier style stays in force.
    c->setBorder3DStyle(7);   // unchanged
    EXPECT_EQ(c->contentsRect(), QRect(2, 2, 96, 36));
    c->setBorder3DStyle(0);
    EXPECT_EQ(c->contentsRect(), QRect(0, 0, 100, 40));
}

TEST_F(CommandTest, ToolTipWindowLivesWhileThePointerIsOver)
{
    auto c = make();
    mouse(c.get(), QEvent::MouseMove, QPointF(10, 10));
    EXPECT_EQ(c->TipWindow(), nullptr);                    // no text, no tip
    // The tip is built on entering, so the pointer has to leave before the properties set below
    // can show up in a new one.
    mouse(c.get(), QEvent::MouseMove, QPointF(-10, 10));

    c->setToolTip(QStringLiteral("Save & go"));
    c->setToolTipStyle(1);
    c->setToolTipIcon(1);
    c->setToolTipTitle(QStringLiteral("Tip"));
    c->setToolTipBackColor(0x00E0FFFF);
    mouse(c.get(), QEvent::MouseMove, QPointF(10, 10));
    TipPopup* tip = c->TipWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->balloon());
    EXPECT_EQ(tip->icon(), 1);
    EXPECT_EQ(tip->title(), QStringLiteral("Tip"));
    EXPECT_EQ(tip->text(), QStringLiteral("Save & go"));
    // The lowest byte of the colour number is red: 0x00E0FFFF is red FF, green FF, blue E0.
    EXPECT_EQ(tip->backColor(), QColor(255, 255, 224));
    // The text reaches a tip that is already open, whereas the title is read only when the tip is
    // built.
    c->setToolTip(QStringLiteral("Changed"));
    EXPECT_EQ(tip->text(), QStringLiteral("Changed"));
    c->setToolTipTitle(QStringLiteral("Later"));
    EXPECT_EQ(tip->title(), QStringLiteral("Tip"));         // takes effect on the next entering
    mouse(c.get(), QEvent::MouseMove, QPointF(-10, 10));
    EXPECT_EQ(c->TipWindow(), nullptr);
    // The popup must be gone at once and not just forgotten: one waiting for deferred deletion
    // would still be found as a child. The tip pointer must not be used from here on.
    EXPECT_TRUE(c->findChildren<TipPopup*>().isEmpty());
}

TEST_F(CommandTest, StoredPropertiesAndNotices)
{
    QWidget host;
    host.setFont(kit::pinnedFont());
    // The host owns the buttons made here and deletes them, so none is deleted by hand.
    auto* c = new KelmCommand(&host);
    c->setObjectName(QStringLiteral("KelmCommand1"));
    c->initProperties();
    EXPECT_EQ(c->Caption(), QStringLiteral("KelmCommand1"));
    PropertyBag bag;
    // Only values that differ from the stored defaults are written, so the key list names exactly
    // those differences.
    c->writeProperties(bag);
    // A new instance differs from the stored defaults in its design's background and pointer.
    EXPECT_EQ(bag.keys(), (QStringList{QStringLiteral("BackColor"), QStringLiteral("MousePointer")}));

    QSignalSpy notices(c, &KelmCommand::propertyChanged);
    c->setGradientFromColor(c->GradientFromColor());        // equal: nothing at all
    EXPECT_EQ(notices.count(), 0);
    c->setToolTipCentered(true);
    // takeFirst also empties the spy, so the zero below proves that the two setters after it send
    // no notice.
    EXPECT_EQ(notices.takeFirst().at(0).toString(), QStringLiteral("ToolTipCentered"));
    c->setDontReleaseCapture(true);
    c->setValue(false);
    EXPECT_EQ(notices.count(), 0);

    PropertyBag all;
    c->writeProperties(all);
    auto* copy = new KelmCommand(&host);
    // The name has to be set before reading: with no caption in the bag, the button falls back to
    // its own name.
    copy->setObjectName(QStringLiteral("Copy"));
    copy->readProperties(all);
    EXPECT_FALSE(copy->ToolTipCentered());                   // not stored
    EXPECT_EQ(copy->Caption(), QStringLiteral("Copy"));       // a caption equal to the name is not stored

    auto* stored = new KelmCommand(&host);
    // The keys are in lower case on purpose: names are matched without regard to case. Properties
    // missing from the bag take their defaults, such as centred alignment 4 and, for the gradient
    // start, system colour index 0x14 marked by the high bit.
    stored->readProperties(PropertyBag{{QStringLiteral("caption"), QString()},
                                       {QStringLiteral("backcolor"), 16777215},
                                       {QStringLiteral("picturealignment"), 4},
                                       {QStringLiteral("mousepointer"), 99}});
    EXPECT_EQ(stored->Caption(), QString());
    EXPECT_EQ(stored->BackColor(), 16777215u);
    EXPECT_EQ(stored->PictureAlignment(), 4);
    EXPECT_EQ(stored->MousePointer(), 99);
    EXPECT_EQ(stored->CaptionAlignment(), 4);
    EXPECT_EQ(stored->GradientFromColor(), 0x80000014u);
    EXPECT_FALSE(stored->Picture().has_value());
}

}
