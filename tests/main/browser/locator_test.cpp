// The web page locator over scripted browser windows: what each poll lists, hands to the
// search's address box and shows; its switches; and that a stopped locator writes nothing.
#include "tests/main/MainFixture.h"

#include "platform/BrowserWindowSource.h"
#include "platform/Controls.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

AddressBox box(const QString& text, bool confirmed = false) { return AddressBox{0, text, confirmed}; }
BrowserWindow window(qint64 id, QVector<AddressBox> boxes)
{
    for (int i = 0; i < boxes.size(); ++i)
        boxes[i].id = id * 10 + i;
    return BrowserWindow{id, QStringLiteral("Page %1").arg(id), QStringLiteral("navello"), boxes};
}
QStringList items(const QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

class LocatorTest : public MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        writes.clear();
        source.snapshots.clear();
        source.current.clear();
        source.onCall = nullptr;
        loadAndGrow();
        ASSERT_TRUE(spy().indTimer1);
        QObject::connect(f().txtUrl, &QLineEdit::textChanged, f().txtUrl,
                         [this](const QString& t) { writes << t; });
    }
    frmIEspy& spy() { return frmIEspy::instance(); }
    // One poll over these windows.
    void poll(QVector<BrowserWindow> windows)
    {
        source.queue(std::move(windows));
        const int before = source.calls;
        clock->advance(2000);
        ASSERT_EQ(source.calls, before + 1);
    }
    ScriptedWindowSource source;
    QStringList writes;
};

} // namespace

TEST_F(LocatorTest, PollSequencesTable)
{
    const QString a = QStringLiteral("http://a.test/");
    const QString b = QStringLiteral("http://b.test/page.html");
    const QString s = QStringLiteral("https://s.test/");
    const QString jpg = QStringLiteral("http://a.test/p.jpg");
    const QString JPG = QStringLiteral("http://a.test/P.JPG");
    const QString ftp = QStringLiteral("ftp://files.test/");
    const struct Case {
        const char* name;
        QVector<QVector<BrowserWindow>> polls;
        QStringList located;
        QStringList handed;
    } cases[] = {
        {"first box counts without confirmation", {{window(1, {box(a)})}}, {a}, {a}},
        {"later boxes need confirmation; hand-over does not",
         {{window(1, {box(a)})}, {window(1, {box(b)})}, {window(1, {box(b, true)})}}, {a, b}, {a, b}},
        {"an address is located once and handed over once",
         {{window(1, {box(a)})}, {window(1, {box(a, true)})}, {window(1, {box(b, true)})},
          {window(1, {box(a, true)})}},
         {a, b}, {a, b}},
        {"ftp is located as the first box but never handed over", {{window(1, {box(ftp)})}}, {ftp}, {}},
        {"ftp later is neither", {{window(1, {box(a)})}, {window(1, {box(ftp, true)})}}, {a}, {a}},
        {"https passes the web test",
         {{window(1, {box(QStringLiteral("about:blank"))})}, {window(1, {box(s, true)})}}, {s}, {s}},
        {"pictures are located but not handed over; capitals are no picture",
         {{window(1, {box(a)})}, {window(1, {box(jpg, true)})}, {window(1, {box(JPG, true)})}},
         {a, jpg, JPG}, {a, JPG}},
        {"a partly typed address is handed over",
         {{window(1, {box(QString())})}, {window(1, {box(QStringLiteral("http://exa"))})}},
         {}, {QStringLiteral("http://exa")}},
        {"two boxes of one window in order; two windows in list order",
         {{window(2, {box(b, true)}), window(1, {box(a), box(s, true)})}}, {a, s, b}, {a, s, b}},
        {"no browser window: nothing", {{}, {}}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        for (const auto& p : c.polls)
            poll(p);
        EXPECT_EQ(items(f().lstWindows3), c.located);
        EXPECT_EQ(items(spy().lstWindows3), c.located);
        EXPECT_EQ(writes, c.handed);
        EXPECT_EQ(spy().core().history(), c.handed);
        EXPECT_EQ(f().lblSites2->text(), QStringLiteral("Total Sites: %1").arg(c.located.size()));
        EXPECT_EQ(spy().txtWebLink->text(), c.handed.isEmpty() ? QString() : c.handed.last());
        EXPECT_TRUE(spy().indTimer1);
        EXPECT_TRUE(f().mnuIEProcessor->isChecked());
    }
}

TEST_F(LocatorTest, ListsShowTheWindowsAndOnlyWebAddressesOfTheirBoxes)
{
    poll({window(7, {box(QStringLiteral("http://a.test/")), box(QStringLiteral("my search words"))})});
    EXPECT_EQ(items(spy().lstWindows), QStringList{QStringLiteral("7 - Page 7")});
    EXPECT_EQ(items(spy().lstWindows2), (QStringList{QStringLiteral("70 - http://a.test/"), QStringLiteral("71 - ")}));
}

TEST_F(LocatorTest, ClearingTheMainListKeepsTheLocatorsRecord)
{
    poll({window(1, {box(QStringLiteral("http://a.test/"))})});
    dialogs.queueAnswer(Mb::Yes);
    f().imgClear2_Click();
    EXPECT_EQ(f().lstWindows3->count(), 0);
    EXPECT_EQ(f().lblSites2->text(), QStringLiteral("Total Sites: 0"));
    EXPECT_EQ(spy().varSites, 0);
    poll({window(1, {box(QStringLiteral("http://a.test/"), true), box(QStringLiteral("http://b.test/"), true)})});
    EXPECT_EQ(items(f().lstWindows3), QStringList{QStringLiteral("http://b.test/")});
    EXPECT_EQ(f().lblSites2->text(), QStringLiteral("Total Sites: 1"));
}

TEST_F(LocatorTest, AStoppedLocatorWritesNothing)
{
    // Stopped while the windows are listed: no box is examined.
    source.onCall = [this] { spy().indTimer1 = false; };
    poll({window(1, {box(QStringLiteral("http://a.test/"))})});
    EXPECT_TRUE(writes.isEmpty());
    EXPECT_EQ(f().lstWindows3->count(), 0);
    EXPECT_FALSE(spy().subTimer1->enabled());
    EXPECT_EQ(spy().windowTitle(), frmIEspy::captionOff());
    EXPECT_TRUE(spy().cmdTimer2->isHidden());
    EXPECT_FALSE(f().mnuIEProcessor->isChecked());

    // Stopped by what the first hand-over set off: the second address is neither handed nor listed.
    source.onCall = nullptr;
    spy().cmdTimer_Click();
    QObject::connect(f().txtUrl, &QLineEdit::textChanged, f().txtUrl, [this] { spy().indTimer1 = false; });
    poll({window(1, {box(QStringLiteral("http://a.test/")), box(QStringLiteral("http://b.test/"), true)})});
    EXPECT_EQ(writes, QStringList{QStringLiteral("http://a.test/")});
    EXPECT_EQ(items(f().lstWindows3), QStringList{QStringLiteral("http://a.test/")});
    EXPECT_EQ(spy().core().history(), QStringList{QStringLiteral("http://a.test/")});
    EXPECT_FALSE(spy().indTimer1);
}

TEST_F(LocatorTest, DisablingDuringAPollEndsTheRunWithTheDisabledCaption)
{
    source.onCall = [this] { f().mnuIELPDisable_Click(); };
    poll({});
    EXPECT_FALSE(spy().indTimer1);
    EXPECT_FALSE(spy().subTimer1->enabled());
    EXPECT_EQ(spy().windowTitle(), frmIEspy::captionDisabled());
    EXPECT_TRUE(f().mnuIELPDisable->isChecked());
    EXPECT_EQ(get(QStringLiteral("DisableIELP")), QStringLiteral("1"));
    // Enabling again turns it on.
    f().mnuIELPDisable_Click();
    EXPECT_TRUE(spy().indTimer1);
    EXPECT_FALSE(f().mnuIELPDisable->isChecked());
    EXPECT_EQ(get(QStringLiteral("DisableIELP")), QStringLiteral("0"));
}

TEST_F(LocatorTest, StoredDisableNeedsTwoPressesOfTurnOn)
{
    TearDown();
    MainTest::SetUp();
    set(QStringLiteral("DisableIELP"), QStringLiteral("1"));
    loadAndGrow();
    ASSERT_FALSE(spy().indTimer1);
    spy().cmdTimer->click();
    EXPECT_FALSE(spy().indTimer1);
    EXPECT_EQ(spy().windowTitle(), frmIEspy::captionDisabled());
    EXPECT_EQ(get(QStringLiteral("DisableIELP")), QStringLiteral("1"));
    f().Label11_Click();
    EXPECT_TRUE(spy().indTimer1);
    EXPECT_EQ(spy().windowTitle(), frmIEspy::captionOn());
    EXPECT_EQ(get(QStringLiteral("DisableIELP")), QStringLiteral("0"));
    EXPECT_FALSE(spy().cmdTimer2->isHidden());
}

TEST_F(LocatorTest, RunItemTurnsOffAndOnAndTheViewItemToggles)
{
    f().mnuIEProcessor->trigger();
    EXPECT_FALSE(spy().indTimer1);
    EXPECT_FALSE(f().mnuIEProcessor->isChecked());
    EXPECT_FALSE(Controls::isShown(f().imgGreenOn3));
    EXPECT_EQ(spy().windowTitle(), frmIEspy::captionOff());
    EXPECT_EQ(spy().cmdTimer->text(), QStringLiteral("Turn On"));
    f().mnuIEProcessor->trigger();
    EXPECT_TRUE(spy().indTimer1);
    EXPECT_TRUE(f().mnuIEProcessor->isChecked());
    EXPECT_EQ(spy().windowTitle(), frmIEspy::captionOn());

    ASSERT_TRUE(spy().isHidden());
    f().mnuIE->trigger();
    EXPECT_FALSE(spy().isHidden());
    f().mnuIE->trigger();
    EXPECT_TRUE(spy().isHidden());
    spy().show();
    spy().Label2_Click();
    EXPECT_TRUE(spy().isHidden());
}

TEST_F(LocatorTest, F9AndF10ActOncePerPollWhileRunning)
{
    // The keys reach the program through whichever of its windows has the keyboard; the
    // locator window itself is hidden.
    auto press = [this](Qt::Key key) { QTest::keyClick(f().txtUrl, key); };
    press(Qt::Key_F10);
    EXPECT_TRUE(spy().isHidden()); // taken by the next poll, not at once
    poll({});
    EXPECT_FALSE(spy().isHidden());
    press(Qt::Key_F9);
    poll({});
    EXPECT_TRUE(spy().isHidden());
    poll({});
    EXPECT_TRUE(spy().isHidden());
    // Not while the locator is off: a press then is not taken later either.
    spy().cmdTimer_Click();
    press(Qt::Key_F10);
    clock->advance(2000);
    spy().cmdTimer_Click();
    poll({});
    EXPECT_TRUE(spy().isHidden());
}
