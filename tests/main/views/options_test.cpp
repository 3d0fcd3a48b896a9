// The main window's options: menu items, caption label, double click, the delay box, the
// skin items and the File menu's states.
#include "tests/main/views/ViewsFixture.h"

#include "platform/Controls.h"
#include "platform/Geometry.h"
#include "platform/Window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>

using OptionsTest = ViewsTest;

// Clicks every option twice, so both directions are checked and the window ends as it began.
// Stored key, menu mark, green light and warning are compared after each click.
TEST_F(OptionsTest, EachSwitchWritesItsKeyAtOnceAndMovesItsMark)
{
    // The pointers to members let a row name its menu item and light before any window exists;
    // they are applied to f() inside the loop.
    const struct Case {
        const char* name;
        std::function<void(frmSkin2&)> click;
        const char* key;
        const char* first;    // written by the first click, which switches the option off
        const char* second;   // or on (onFirst)
        bool onFirst;
        QAction* frmSkin2::*item;
        ImageButton* frmSkin2::*light;   // green light, or nullptr
        const char* warningOnFirst;
    } cases[] = {
        {"Auto Rename item", [](frmSkin2& w) { w.mnuAutoRename->trigger(); }, "Overwrite", "0", "1", false,
         &frmSkin2::mnuAutoRename, &frmSkin2::imgGreenOn2, "Auto Rename Information"},
        {"Auto Rename caption", [](frmSkin2& w) { w.Label9->click(); }, "Overwrite", "0", "1", false,
         &frmSkin2::mnuAutoRename, &frmSkin2::imgGreenOn2, "Auto Rename Information"},
        {"Web Show", [](frmSkin2& w) { w.mnuWebShow->trigger(); }, "SlideShow", "1", "0", true, &frmSkin2::mnuWebShow, nullptr, nullptr},
        {"Loop Show", [](frmSkin2& w) { w.mnuLoop->trigger(); }, "Loop", "0", "1", false, &frmSkin2::mnuLoop, nullptr, nullptr},
        {"Keep On Top", [](frmSkin2& w) { w.mnuKeepOnTop->trigger(); }, "KeepOnTop", "1", "0", true, &frmSkin2::mnuKeepOnTop, nullptr, nullptr},
        {"Ignore Download Errors", [](frmSkin2& w) { w.mnuIgnore->trigger(); }, "IgnoreErrors", "True", "False", true, &frmSkin2::mnuIgnore, nullptr, nullptr},
        {"Ignore IE Script Errors", [](frmSkin2& w) { w.mnuScriptErrors->trigger(); }, "DisableScript", "True", "False", true, &frmSkin2::mnuScriptErrors, nullptr, nullptr},
        {"Save Downloaded Sites Log", [](frmSkin2& w) { w.mnuSaveLog->trigger(); }, "SaveLog", "0", "1", false, &frmSkin2::mnuSaveLog, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = QString::fromLatin1(c.key);
        for (bool firstClick : {true, false}) {
            // Cleared per click, so a warning from the first click cannot be mistaken for one from
            // the second.
            dialogs.clear();
            set(key, QStringLiteral("stale"));
            // The key holds "stale" at this point, so a click that fails to write it is caught.
            c.click(f());
            EXPECT_EQ(get(key), QString::fromLatin1(firstClick ? c.first : c.second));
            // Equal flags mean the option is now on. Auto Rename has onFirst false: the first
            // click gives true == false, off, and the second false == false, on.
            const bool on = firstClick == c.onFirst;
            EXPECT_EQ((f().*c.item)->isChecked(), on);
            if (c.light) {
                EXPECT_EQ(Controls::isShown(f().*c.light), on);
            }
            // Only the click that switches Auto Rename off warns; switching it back on must stay
            // silent.
            const bool warns = firstClick && c.warningOnFirst;
            EXPECT_EQ(titles(), warns ? QStringList{QString::fromLatin1(c.warningOnFirst)} : QStringList{});
        }
    }
    // Two clicks each: the members are back where the load put them.
    EXPECT_FALSE(f().varKeepProcessing);
    EXPECT_FALSE(f().indScript);
    EXPECT_EQ(f().indSaveLog, 1);
}

// Toggles the same option by two routes, the menu item and a double click on the window's surface,
// and expects the same results from both.
TEST_F(OptionsTest, KeepOnTopReachesTheWindowFromMenuAndDoubleClick)
{
    f().mnuKeepOnTop->trigger();
    EXPECT_TRUE(Window::isTopMost(&f()));
    EXPECT_EQ(f().indOnTop, 1);
    f().mnuKeepOnTop->trigger();
    EXPECT_FALSE(Window::isTopMost(&f()));

    // A double click on the window's own surface, away from every control.
    QTest::mouseDClick(f().centralWidget(), Qt::LeftButton, {}, QPoint(tw(8600), 2));
    // Window state, menu mark, check box and stored key are four separate copies of the option,
    // and the double click has to move them together.
    EXPECT_TRUE(Window::isTopMost(&f()));
    EXPECT_TRUE(f().mnuKeepOnTop->isChecked());
    EXPECT_EQ(Controls::value(f().chkOnTop), 1);
    EXPECT_EQ(get(QStringLiteral("KeepOnTop")), QStringLiteral("1"));
    QTest::mouseDClick(f().centralWidget(), Qt::LeftButton, {}, QPoint(tw(8600), 2));
    EXPECT_FALSE(Window::isTopMost(&f()));
    EXPECT_EQ(get(QStringLiteral("KeepOnTop")), QStringLiteral("0"));
}

// Shows where the double click counts: on Frame2 it changes nothing, on a drawn line it toggles
// the option.
TEST_F(OptionsTest, DoubleClickOnAPaneLeavesKeepOnTopAlone)
{
    // The found-files pane's margin beside the tree: the frame passes the double click on,
    // yet it is a control, not the window.
    QTest::mouseDClick(f().Frame2, Qt::LeftButton, {}, QPoint(3, tw(1000)));
    EXPECT_FALSE(Window::isTopMost(&f()));
    EXPECT_EQ(Controls::value(f().chkOnTop), 0);
    EXPECT_FALSE(f().mnuKeepOnTop->isChecked());

    // The drawn lines belong to the window's surface.
    auto* line = f().findChild<QWidget*>(QStringLiteral("Line2"));
    // The line is looked up by its object name, so a renamed line stops the test here instead of
    // sending a click to a null widget.
    ASSERT_NE(line, nullptr);
    QTest::mouseDClick(line, Qt::LeftButton, {}, QPoint(tw(5000), 0));
    EXPECT_TRUE(Window::isTopMost(&f()));
    EXPECT_EQ(Controls::value(f().chkOnTop), 1);
}

// Sets the check boxes directly, not through the menu items. The mark must follow, but the stored
// key is left as it was: writing belongs to the user's click, not to the change of the box.
TEST_F(OptionsTest, OptionSetByAnotherWindowMovesTheMarkAndWritesNothing)
{
    set(QStringLiteral("SlideShow"), QStringLiteral("untouched"));
    Controls::setValue(f().chkSlideshow, 1);
    EXPECT_TRUE(f().mnuWebShow->isChecked());
    EXPECT_EQ(get(QStringLiteral("SlideShow")), QStringLiteral("untouched"));
    // Auto Rename switched off by code warns too.
    Controls::setValue(f().chkOverwrite, 0);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Auto Rename Information")});
    EXPECT_EQ(Mb::icon(dialogs.messages().first().style), Mb::Critical);
}

// Choosing a skin stores it, announces it and disables the item just chosen, so the other one is
// the next possible choice. Going back to the first skin has its own message.
TEST_F(OptionsTest, SkinItemsWriteTheNextStartsSkin)
{
    f().mnuSkin2->trigger();
    EXPECT_EQ(get(QStringLiteral("Skins")), QStringLiteral("1"));
    EXPECT_TRUE(f().mnuSkin1->isEnabled());
    EXPECT_FALSE(f().mnuSkin2->isEnabled());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("The skin will change the next time you startup the program."));
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Change Skin Information"));
    EXPECT_EQ(Mb::icon(dialogs.messages()[0].style), Mb::Information);
    f().mnuSkin1->trigger();
    EXPECT_EQ(get(QStringLiteral("Skins")), QStringLiteral("0"));
    EXPECT_FALSE(f().mnuSkin1->isEnabled());
    EXPECT_TRUE(f().mnuSkin2->isEnabled());
    // The messages were not cleared in between, so the second skin's message is at index 0 and
    // this one at index 1.
    EXPECT_EQ(dialogs.messages()[1].text,
              QStringLiteral("The skin was changed back to the original view. The skin will not change next startup!"));
}

// Puts the window into each state by hand, then checks that opening the File menu derives its
// texts and enabled items from what is shown and queued.
TEST_F(OptionsTest, FileMenuStatesFollowTheSearchAndTheQueue)
{
    // The column shown names the one search picture left visible, or none. The imgLoad row has the
    // same search text as the first row but turns the Web Sites item off, as does the visible
    // sites pane in the last row.
    const struct { const char* shown; bool queued; bool sitesPane; const char* search; bool webSites; } cases[] = {
        {nullptr, false, false, "Search For Files", true},
        {"imgStop", false, false, "Stop Search", true},
        {"imgNew", true, false, "Reset Search", true},
        {"imgLoad", true, false, "Search For Files", false},
        {nullptr, false, true, "Search For Files", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        // With a null name the left side of the || is already true, so all three pictures are
        // hidden and the comparison never sees the null.
        for (QWidget* w : {static_cast<QWidget*>(f().imgStop), static_cast<QWidget*>(f().imgNew),
                           static_cast<QWidget*>(f().imgLoad)})
            w->setHidden(!c.shown || w->objectName() != QLatin1String(c.shown));
        f().lstQ->clear();
        if (c.queued)
            f().lstQ->addItem(QStringLiteral("http://www.example.com/"));
        f().framelstwindows3->setHidden(!c.sitesPane);
        // Emitting the signal runs the menu's update without popping the menu up, which would need
        // a user to close it.
        emit f().mnuFile->aboutToShow();
        EXPECT_EQ(f().mnuSearch->text(), QString::fromLatin1(c.search));
        // One queued address is enough to enable both queue items and hide the disabled picture;
        // an empty list reverses all three.
        EXPECT_EQ(f().mnuTarvekQue->isEnabled(), c.queued);
        EXPECT_EQ(f().mnuTarvekQ->isEnabled(), c.queued);
        EXPECT_EQ(Controls::isShown(f().imgQ_disabled), !c.queued);
        EXPECT_EQ(f().mnuOpenWebSites->isEnabled(), c.webSites);
    }
}

// ---- The delay box ------------------------------------------------------------------------

class DelayBox : public ViewsTest {
protected:
    QLineEdit* box() { return f().txtDuration; }
    // A key as the keyboard sends it: its code and the character it types ("" for none).
    void press(int key, const QString& text, Qt::KeyboardModifiers mods = {})
    {
        // Sent straight to the box, so the test does not depend on keyboard focus, and handled
        // before sendEvent returns, so the text can be read right after.
        QKeyEvent down(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(box(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, mods, text);
        QCoreApplication::sendEvent(box(), &up);
    }
    // A digit gets its own key code, for example '7' gives Key_0 + 7, which is Key_7. Any other
    // character is sent with the code of A, and the text carries the real character.
    void type(QChar c) { press(c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A, QString(c)); }
};

// Separates two stages. A key that is filtered out beeps and leaves the text alone; a key that is
// let through changes the text, and the change rules then correct it without a beep. That is why
// "0" over a selected "7" ends at "7" with no beep.
TEST_F(DelayBox, KeysAreFilteredAndTheChangeRulesSettle)
{
    // Gives Ctrl+V something to paste, so a paste that got through would show up as a 9 in the
    // box.
    QApplication::clipboard()->setText(QStringLiteral("99"));
    enum Cursor { End, Home, All };
    const struct Case {
        const char* name;
        const char* before;
        Cursor cursor;
        int key;
        const char* typed;
        Qt::KeyboardModifiers mods;
        const char* after;
        int beeps;
    } cases[] = {
        {"0 after 1 gives 10", "1", End, Qt::Key_0, "0", {}, "10", 0},
        {"0 before 5 gives 05, which becomes 5", "5", Home, Qt::Key_0, "0", {}, "5", 0},
        {"select all and 0 keeps the text before the key", "7", All, Qt::Key_0, "0", {}, "7", 0},
        {"a letter", "7", End, Qt::Key_A, "a", {}, "7", 1},
        {"Backspace", "12", End, Qt::Key_Backspace, "\b", {}, "12", 1},
        {"Ctrl+V", "1", End, Qt::Key_V, "\x16", Qt::ControlModifier, "1", 1},
        {"a third digit is not taken", "12", End, Qt::Key_3, "3", {}, "12", 0},
        {"a digit replaces the selection", "12", All, Qt::Key_3, "3", {}, "3", 0},
        {"Delete types nothing and passes", "12", Home, Qt::Key_Delete, "", {}, "2", 0},
        {"a digit outside 0 to 9", "1", End, Qt::Key_A, "\xd9\xa3", {}, "1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Controls::setText(box(), QString::fromLatin1(c.before));
        // Setting the text runs the change rules too, so this makes sure the row really starts
        // from the text it names.
        ASSERT_EQ(box()->text(), QString::fromLatin1(c.before));
        if (c.cursor == All)
            box()->selectAll();
        else
            box()->setCursorPosition(c.cursor == Home ? 0 : box()->text().size());
        // The beep count runs on over all rows, so each row compares the difference.
        const int beepsBefore = dialogs.beeps();
        // The typed text is read as UTF-8, so the two bytes in the last row arrive as one
        // character.
        press(c.key, QString::fromUtf8(c.typed), c.mods);
        EXPECT_EQ(box()->text(), QString::fromLatin1(c.after));
        EXPECT_EQ(dialogs.beeps() - beepsBefore, c.beeps);
        // The stored key must match what the box settled on, not a passing text such as "05".
        EXPECT_EQ(get(QStringLiteral("Duration")), QString::fromLatin1(c.after));
    }
}

// An empty box is the one place where a typed 0 is refused at the key itself, with a beep; after a
// 1 it makes 10.
TEST_F(DelayBox, ZeroIsRefusedInAnEmptyBox)
{
    // Clearing with signals on would run the change rules, which fill an emptied box again.
    // Blocking them is what lets the box really be empty for the key press.
    box()->blockSignals(true);
    box()->clear();
    box()->blockSignals(false);
    press(Qt::Key_0, QStringLiteral("0"));
    EXPECT_EQ(box()->text(), QString());
    EXPECT_EQ(dialogs.beeps(), 1);
}

// The text the box falls back to depends on history: "10" until a key is pressed, then whatever
// the box held before that key.
TEST_F(DelayBox, TextsSetByCodeFollowTheChangeRules)
{
    // Before any key press the box settles on the loader's "10".
    const struct { const char* set; const char* after; } first[] = {{"", "10"}, {"0", "10"}, {"ab", "10"}};
    for (const auto& c : first) {
        SCOPED_TRACE(c.set);
        // A different valid text first, so that each row is a real change and a return to "10"
        // cannot be confused with a return to the previous text.
        Controls::setText(box(), QStringLiteral("4"));
        Controls::setText(box(), QString::fromLatin1(c.set));
        EXPECT_EQ(box()->text(), QString::fromLatin1(c.after));
        EXPECT_EQ(get(QStringLiteral("Duration")), QString::fromLatin1(c.after));
    }
    // After a key press, back to the text the box held before it.
    Controls::setText(box(), QStringLiteral("3"));
    box()->setCursorPosition(1);
    // The x is filtered out, but the press still records "3" as the text to fall back to.
    type(QLatin1Char('x'));
    // A leading zero or letter before a digit is dropped: "05" gives 5 and "a7" gives 7. When
    // nothing usable is left, as with "00" or "ab", the box returns to "3". A single "x" and the
    // three digits of "123" stand when set by code, though typing them is refused.
    const struct { const char* set; const char* after; } later[] = {
        {"05", "5"}, {"00", "3"}, {"", "3"}, {"x", "x"}, {"123", "123"}, {"a7", "7"}, {"ab", "3"},
    };
    for (const auto& c : later) {
        SCOPED_TRACE(c.set);
        Controls::setText(box(), QStringLiteral("4"));
        Controls::setText(box(), QString::fromLatin1(c.set));
        EXPECT_EQ(box()->text(), QString::fromLatin1(c.after));
        EXPECT_EQ(get(QStringLiteral("Duration")), QString::fromLatin1(c.after));
    }
    // Still the text from before the key press: none of the texts set by code in the loop replaced
    // it.
    EXPECT_EQ(f().strDurationText, QStringLiteral("3"));
}

// The cursor is first put between the two digits with nothing selected, so the selection found
// afterwards must come from the click.
TEST_F(DelayBox, ClickSelectsTheWholeText)
{
    Controls::setText(box(), QStringLiteral("42"));
    box()->setCursorPosition(1);
    QTest::mouseClick(box(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(box()->selectedText(), QStringLiteral("42"));
}
