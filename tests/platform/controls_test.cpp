/*
 * Drives the control, geometry, image button and window helpers with real Qt widgets, partly
 * through calls in code and partly through simulated mouse and key events. Handlers bump local
 * counters captured by reference, and the expectations compare running totals, so within a test
 * each step depends on the ones before it. The tests share no widgets or counters and can run in
 * any order.
 */
#include "platform/Controls.h"
#include "platform/Geometry.h"
#include "platform/ImageButton.h"
#include "platform/Window.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

TEST(Controls, HandlerRunsOnceOnChangeForCodeAndUser)
{
    QWidget form;
    auto* chk = new QCheckBox(&form);
    auto* txt = new QLineEdit(&form);
    auto* lst = new QListWidget(&form);
    lst->addItems({QStringLiteral("a"), QStringLiteral("b")});
    int chkRuns = 0, txtRuns = 0, lstRuns = 0;
    Controls::onChange(chk, &form, [&] { ++chkRuns; });
    Controls::onChange(txt, &form, [&] { ++txtRuns; });
    Controls::onChange(lst, &form, [&] { ++lstRuns; });

    Controls::setValue(chk, 1);
    // Setting the value a control already has must not run its handler: two calls with 1 leave the
    // count at one.
    Controls::setValue(chk, 1);
    EXPECT_EQ(chkRuns, 1);
    EXPECT_EQ(Controls::value(chk), 1);
    // The value 2 is a state of its own: it reads back as 2, not folded into 1, and going from 1
    // to 2 counts as a change.
    Controls::setValue(chk, 2);
    EXPECT_EQ(Controls::value(chk), 2);
    EXPECT_EQ(chkRuns, 2);
    Controls::setText(txt, QStringLiteral("10"));
    Controls::setText(txt, QStringLiteral("10"));
    EXPECT_EQ(txtRuns, 1);
    Controls::setListIndex(lst, 1);
    Controls::setListIndex(lst, 1);
    EXPECT_EQ(lstRuns, 1);
    // Row -1 means no current row, and clearing the selection is a change like choosing another
    // row.
    Controls::setListIndex(lst, -1);
    EXPECT_EQ(lstRuns, 2);
    EXPECT_EQ(lst->currentRow(), -1);

    // User input reaches the same handlers.
    form.show();
    QTest::mouseClick(chk, Qt::LeftButton, {}, chk->rect().center());
    EXPECT_EQ(chkRuns, 3);
    txt->setFocus();
    // The text set from code left the cursor at its end, so the 5 is appended to "10" and makes
    // one more change.
    QTest::keyClick(txt, Qt::Key_5);
    EXPECT_EQ(txtRuns, 2);
    EXPECT_EQ(txt->text(), QStringLiteral("105"));
}

TEST(Controls, AClickIntoABoxIsReportedOnceAndADoubleClickIsOneClick)
{
    QLineEdit box;
    box.resize(100, 20);
    int clicks = 0;
    Controls::onClickInto(&box, [&] { ++clicks; });
    // A double click arrives as press, release, double click, release.
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // Together with the click above, this double click and release complete the sequence; the
    // count stays at 1 because the double click belongs to the click already reported.
    QTest::mouseDClick(&box, Qt::LeftButton);
    QTest::mouseRelease(&box, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
}

TEST(Controls, OwnFlagsIgnoreTheHiddenParent)
{
    QWidget form;
    auto* child = new QWidget(&form);
    form.hide();
    // The child was never hidden itself, so its own flag still says shown, while Qt's isVisible
    // also takes the hidden parent into account.
    EXPECT_TRUE(Controls::isShown(child));
    EXPECT_FALSE(child->isVisible());
    form.setEnabled(false);
    // Disabling the form disables its children in effect, yet the child's own flag has to stay
    // set.
    EXPECT_TRUE(Controls::isEnabledFlag(child));
    child->hide();
    EXPECT_FALSE(Controls::isShown(child));
}

TEST(Geometry, TwipsColoursAndFonts)
{
    EXPECT_EQ(tw(15), 1);
    EXPECT_EQ(tw(10545), 703);
    // Fifteen twips make a pixel, so 22.5 gives 1.5 and 37.5 gives 2.5; both round to the even 2,
    // where rounding halves up would make the second 3.
    EXPECT_EQ(tw(22.5), 2); // half to even
    EXPECT_EQ(tw(37.5), 2);
    EXPECT_EQ(twRect(120, 360, 2145, 195), QRect(8, 24, 143, 13));
    // Red sits in the lowest byte and blue in the third, the reverse of the usual RGB order:
    // 0x0080C000 is blue 0x80, green 0xC0, red 0.
    EXPECT_EQ(bgr(0x000000FF), QColor(255, 0, 0));
    EXPECT_EQ(bgr(0x00FF0000), QColor(0, 0, 255));
    EXPECT_EQ(bgr(0x0080C000), QColor(0, 0xC0, 0x80));
    // With the high bit set only validity is checked, not a particular colour.
    EXPECT_TRUE(bgr(0x80000005).isValid());
    // The lookup ignores case, and a name without a substitute comes back unchanged.
    EXPECT_EQ(Fonts::substitute(QStringLiteral("arial")), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(Fonts::substitute(QStringLiteral("MS Sans Serif")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(Fonts::substitute(QStringLiteral("Unknown")), QStringLiteral("Unknown"));
    EXPECT_EQ(Fonts::make(QStringLiteral("Arial"), 8.25, true).family(), QStringLiteral("Liberation Sans"));
}

TEST(ImageButton, ClickAndPressedTwin)
{
    QWidget form;
    auto* img = new ImageButton(&form);
    auto* twin = new ImageButton(&form);
    twin->hide();
    int clicks = 0;
    QObject::connect(img, &ClickLabel::clicked, [&] { ++clicks; });
    form.show();
    QTest::mouseClick(img, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(clicks, 1);
    bool shownDuring = false;
    // This can only fire if showPressed keeps the event loop running during its 60 ms; the twin
    // must be visible at that point and hidden again by the time the call returns.
    QTimer::singleShot(10, [&] { shownDuring = Controls::isShown(twin); });
    ImageButton::showPressed(twin, 60);
    EXPECT_TRUE(shownDuring);
    EXPECT_FALSE(Controls::isShown(twin));
}

// The second press of a quick pair comes as a double click: a click like the first on a button, and
// in its place the double click on a label that answers one, as the old system's image controls did.
TEST(ImageButton, EachPressIsAClickButOnALabelThatAnswersADoubleClick)
{
    for (const bool answers : {false, true}) {
        SCOPED_TRACE(answers ? "a label that answers a double click" : "a button");
        ImageButton img;
        img.resize(20, 20);
        int clicks = 0, doubleClicks = 0;
        QObject::connect(&img, &ClickLabel::clicked, [&] { ++clicks; });
        // This connection is the only difference between the two rounds, so the button has to tell
        // from it whether the second press is a click or a double click.
        if (answers)
            QObject::connect(&img, &ClickLabel::doubleClicked, [&] { ++doubleClicks; });
        QTest::mouseClick(&img, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseDClick(&img, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(&img, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(clicks, answers ? 1 : 2);
        EXPECT_EQ(doubleClicks, answers ? 1 : 0);
    }
}

TEST(Window, TopMostKeepsGeometry)
{
    QWidget w;
    w.setGeometry(100, 120, 300, 200);
    w.show();
    const QRect before = w.geometry();
    Window::setTopMost(&w, true);
    EXPECT_TRUE(Window::isTopMost(&w));
    // Changing window flags through Qt hides a visible widget, so the switch must leave the window
    // shown as well as in place.
    EXPECT_FALSE(w.isHidden());
    EXPECT_EQ(w.geometry(), before);
    // Asking for the state it already has must not move the window either.
    Window::setTopMost(&w, true);
    EXPECT_EQ(w.geometry(), before);
    Window::setTopMost(&w, false);
    EXPECT_FALSE(Window::isTopMost(&w));
    EXPECT_EQ(w.geometry(), before);
}
