/*
 * Checks the framed text box: how it reads a number from its text, lays out its inner edit field,
 * colours its frame and stores its properties. Focus and key events are sent straight to the inner
 * field MyTxt, and the results are read back from the outer control, so the tests cover the
 * passing on between the two. Frame colours are read through outlineColor(), and in one test from
 * the rendered pixels as well.
 */
#include "companions/splash/XPText.h"
#include "tests/companions/splash/SplashTestKit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class XPTextTest : public ::testing::Test {
protected:
    OleColor::ScopedSystemTable colours{kit::fixedTable()};
};

TEST_F(XPTextTest, ValueIsTheLeadingNumber)
{
    // The number ends at the first character that cannot belong to it: a comma ends it, so "4,5"
    // is 4, while an exponent counts, so "1e3x" is 1000. Leading blanks are skipped, and text that
    // does not start with a number gives 0.
    struct Case { const char* text; double value; };
    const Case cases[] = {
        {"12abc", 12}, {"abc12", 0}, {"", 0}, {"  3.5 kg", 3.5}, {"-7", -7}, {".25", 0.25},
        {"1e3x", 1000}, {"4,5", 4}, {"+8", 8},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(XPText::leadingNumber(QString::fromUtf8(c.text)), c.value) << c.text;

    XPText t;
    t.setText(QStringLiteral("12 items"));
    EXPECT_DOUBLE_EQ(t.Value(), 12);
    t.setValue(2.5);
    EXPECT_EQ(t.Text(), QStringLiteral("2.5"));   // the whole text is replaced
}

TEST_F(XPTextTest, NewInstanceTextHeightAndLayout)
{
    XPText shortName;
    shortName.setObjectName(QStringLiteral("XPText1"));
    shortName.resize(150, 40);
    shortName.initProperties();
    EXPECT_EQ(shortName.Text(), QStringLiteral("Text"));
    EXPECT_EQ(shortName.height(), 22);                         // 330 twips
    // At 15 twips a pixel, 60 twips are 4 pixels on each side: 150 - 8 is 142 and 22 - 8 is 14.
    EXPECT_EQ(shortName.MyTxt->geometry(), QRect(4, 4, 142, 14)); // inset by 60 twips

    XPText longName;
    longName.setObjectName(QStringLiteral("XPTextBoxOne"));
    longName.initProperties();
    // The added "ne" is what follows the tenth character of the object name; "XPText1" has only
    // seven characters and adds nothing.
    EXPECT_EQ(longName.Text(), QStringLiteral("Textne"));

    shortName.resize(6, 22);                                   // narrower than 120 twips
    shortName.RePos();
    // 6 - 8 would be a negative width, so the field keeps the 142 it had.
    EXPECT_EQ(shortName.MyTxt->width(), 142);
    EXPECT_EQ(shortName.MyTxt->height(), 14);
}

// Resizing or setting the border colour draws the frame only: a locked or disabled box
// stays so.
TEST_F(XPTextTest, FrameDrawingKeepsTheBoxState)
{
    XPText t;
    t.resize(150, 22);
    t.show();
    t.setLocked(true);
    t.setBackColor(0x0000FFFF);
    t.resize(200, 30);
    t.setBorderColor(0x000000FF);
    EXPECT_TRUE(t.Locked());
    EXPECT_EQ(t.BackColor(), 0x0000FFFFu);
    EXPECT_EQ(t.outlineColor(), 0x000000FFu);
    t.setEnabled(false);
    EXPECT_FALSE(t.Enabled());
    EXPECT_EQ(t.outlineColor(), OleColor::rgbValue(191, 167, 128));
    t.resize(210, 30);
    EXPECT_FALSE(t.Enabled());
    // Resizing redraws the frame in the border colour even while the box is disabled; the disabled
    // colour seen above came from setEnabled(false).
    EXPECT_EQ(t.outlineColor(), 0x000000FFu);
}

TEST_F(XPTextTest, BorderFollowsTheFocusAndAlignmentRules)
{
    XPText t;
    t.resize(150, 22);
    t.show();
    // Sent by hand, so the test needs no active window or real keyboard focus.
    QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
    QApplication::sendEvent(t.MyTxt, &in);
    EXPECT_EQ(t.outlineColor(), 15782064u);
    t.setBorderColorFocus(0x00123456);                          // no redraw while focused
    EXPECT_EQ(t.outlineColor(), 15782064u);
    QApplication::sendEvent(t.MyTxt, &out);
    EXPECT_EQ(t.outlineColor(), 12164479u);
    QApplication::sendEvent(t.MyTxt, &in);
    // The colour set during the earlier focus takes effect only now, as the field gains the focus
    // again.
    EXPECT_EQ(t.outlineColor(), 0x00123456u);

    const QImage img = kit::render(&t);
    // The first and last pixels of the 150 x 22 box. rgbOf turns the OLE order round, so
    // 0x00123456 has red 0x56 and blue 0x12, and the mask adds full opacity.
    EXPECT_EQ(kit::at(img, 0, 0), kit::rgbOf(0x00123456) | 0xFF000000u);
    EXPECT_EQ(kit::at(img, 149, 21), kit::rgbOf(0x00123456) | 0xFF000000u);

    // Attached only now, so the earlier colour changes are not counted. An alignment of 5 falls
    // back to 0 and still gives a notice, which makes two with the valid one.
    QSignalSpy notices(&t, &XPText::propertyChanged);
    EXPECT_TRUE(t.setAlignment(2));
    EXPECT_EQ(t.Alignment(), 2);
    EXPECT_TRUE(t.setAlignment(5));
    EXPECT_EQ(t.Alignment(), 0);
    EXPECT_FALSE(t.setAlignment(-1));                           // refused: no notice
    EXPECT_EQ(notices.count(), 2);
}

TEST_F(XPTextTest, KeyPressLetsTheHostReplaceOrSwallowACharacter)
{
    XPText t;
    t.setText(QString());
    // The key comes by reference, so the box sees what the handler leaves in it: 'a' becomes 'b',
    // the digit '0' is turned into code 0 and dropped, and 'c' passes untouched.
    QObject::connect(&t, &XPText::KeyPress, [](int& key) {
        if (key == 'a') key = 'b';
        if (key == '0') key = 0;
    });
    for (const char* ch : {"a", "0", "c"}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(ch));
        QApplication::sendEvent(t.MyTxt, &press);
    }
    EXPECT_EQ(t.Text(), QStringLiteral("bc"));
}

TEST_F(XPTextTest, StoredPropertiesUseTheirKeys)
{
    XPText t;
    t.setBorderColorFocus(0x00FF0000);
    t.setText(QStringLiteral("42"));
    PropertyBag bag;
    t.writeProperties(bag);
    // The focus colour is stored under a key that differs from its property's name. Renaming the
    // key would lose the colour in bags already saved.
    EXPECT_TRUE(bag.contains(QStringLiteral("BorderColorOver")));
    EXPECT_TRUE(bag.contains(QStringLiteral("Value")));
    EXPECT_EQ(bag.read(QStringLiteral("text"), QString()).toString(), QStringLiteral("42"));

    XPText copy;
    copy.readProperties(bag);
    EXPECT_EQ(copy.BorderColorFocus(), 0x00FF0000u);
    EXPECT_EQ(copy.Text(), QStringLiteral("42"));

    // Saved with part of the text selected: the text reads back unchanged.
    XPText selected;
    selected.setText(QStringLiteral("hello"));
    // Positions count from zero, so start 1 and length 3 select "ell" in "hello". That selection
    // is stored beside the text and must not be put into it on reading.
    selected.setSelStart(1);
    selected.setSelLength(3);
    PropertyBag withSelection;
    selected.writeProperties(withSelection);
    EXPECT_EQ(withSelection.read(QStringLiteral("SelText"), QString()).toString(), QStringLiteral("ell"));
    XPText reread;
    reread.readProperties(withSelection);
    EXPECT_EQ(reread.Text(), QStringLiteral("hello"));
}

}
