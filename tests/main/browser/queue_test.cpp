// The site queue: adding searched pages, the link lines they collect, the queue run with its
// site-log block, a refused run, and clearing, removing and moving sites.
#include "tests/main/MainFixture.h"
#include "tests/main/download/Pictures.h"
#include "tests/support/FakeTransfer.h"

#include "main/browser/QueueLinkFiles.h"
#include "main/scan/SiteLog.h"
#include "main/mainwindow/TwipsGeometry.h"

#include "platform/Controls.h"
#include "platform/TextFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>

namespace {

QStringList items(const QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

QByteArray bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class QueueTest : public MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        loadAndGrow();
        f().txtToFolder->setText(TestEnv::makeDir(QStringLiteral("save")));
        dialogs.clear();
    }
    // A search of `address` has ended with these files and link lines on show.
    void searched(const QString& address, const QStringList& files, const QStringList& links = {})
    {
        f().subClearFoundFiles();
        f().lstFoundFiles->addItems(files);
        Controls::setText(f().txtUrl, address);
        f().strQ = address;
        if (!links.isEmpty())
            ASSERT_TRUE(TextFiles::writeLines(QueueLinkFiles::current(), links));
        else
            QFile::remove(QueueLinkFiles::current());
        f().Image1->hide();
        f().imgNew->show();
        f().imgLoad->show();
        f().cmdQ->show();
    }
    void add(const QString& address, const QStringList& files, const QStringList& links = {})
    {
        searched(address, files, links);
        f().cmdQ_Click();
    }
    // Three sites of 2, 1 and 4 files.
    void addThree()
    {
        add(a, {"http://a.test/1.jpg", "http://a.test/2.jpg"}, {"http://a.test/1.jpg http://a.test/t1.jpg"});
        add(b, {"http://b.test/1.jpg"}, {"http://b.test/1.jpg http://b.test/t1.jpg"});
        add(c, {"http://c.test/1.jpg", "http://c.test/2.jpg", "http://c.test/3.jpg", "http://c.test/4.jpg"});
    }
    FakeBrowserView* browser() { return dynamic_cast<FakeBrowserView*>(f().web); }
    // Selects a queued entry without its click (as the user's earlier click left it).
    void select(int row)
    {
        const QSignalBlocker quiet(f().lstQ);
        f().lstQ->setCurrentRow(row);
    }
    void expectTotals(int sites, int files)
    {
        EXPECT_EQ(f().lblSites->text(), QStringLiteral("Total Sites: %1").arg(sites));
        EXPECT_EQ(f().lblFiles->text(), QStringLiteral("Total Files: %1").arg(files));
        EXPECT_EQ(f().varP, sites);
    }
    void expectEmptyState()
    {
        EXPECT_EQ(f().lstQ->count(), 0);
        EXPECT_EQ(f().lstFilesQ->count(), 0);
        expectTotals(0, 0);
        EXPECT_FALSE(f().indQ);
        for (QAction* a : {f().mnuTarvekQue, f().mnuTarvekQ, f().mnuRemove2, f().mnuClear2})
            EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        EXPECT_TRUE(Controls::isShown(f().imgQ_disabled));
        EXPECT_FALSE(QFile::exists(QueueLinkFiles::collected()));
    }
    const QString a = QStringLiteral("http://a.test/");
    const QString b = QStringLiteral("http://b.test/");
    const QString c = QStringLiteral("http://c.test/");
};

} // namespace

TEST_F(QueueTest, AddingToAnEmptyQueue)
{
    Controls::setValue(f().chkAutoTarvek, 1);
    add(a, {"http://a.test/1.jpg", "http://a.test/2.jpg"}, {"l1 t1", "l2 t2"});
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(items(f().lstQ), QStringList{a});
    EXPECT_EQ(items(f().lstFilesQ), (QStringList{"http://a.test/1.jpg", "http://a.test/2.jpg", "#"}));
    expectTotals(1, 2);
    EXPECT_FALSE(Controls::isShown(f().imgQ_disabled));
    for (QAction* x : {f().mnuTarvekQue, f().mnuTarvekQ, f().mnuRemove2, f().mnuClear2})
        EXPECT_TRUE(x->isEnabled());
    EXPECT_TRUE(Controls::isShown(f().frameQ));
    EXPECT_EQ(Controls::value(f().chkAutoTarvek), 0);
    EXPECT_EQ(get(QStringLiteral("AutoTarvek")), QStringLiteral("0"));
    EXPECT_EQ(bytes(QueueLinkFiles::collected()), QByteArray("l1 t1\r\nl2 t2\r\n"));
    // The search view is idle again and the queue keeps its own copy.
    EXPECT_EQ(f().lstFoundFiles->count(), 0);
    EXPECT_FALSE(Controls::isShown(f().cmdQ));
    EXPECT_TRUE(Controls::isShown(f().Image1));
}

TEST_F(QueueTest, CompactWindowOpensTheListsViewForTheQueue)
{
    f().Image2_Click();
    f().Image2_Click(); // lists -> browser -> compact
    ASSERT_EQ(f().Height(), f().varFormHeight);
    f().setWidth(9000);
    add(a, {"x"});
    EXPECT_EQ(f().Height(), f().varFormHeight + 2355);
    EXPECT_EQ(f().indPosition, 2);
    EXPECT_EQ(TwipsGeometry::width(f().frameQ), 7450);
    EXPECT_EQ(TwipsGeometry::width(f().lstQ), 7200);
}

TEST_F(QueueTest, DuplicateQuestion)
{
    const struct { const char* name; QString again; int answer; QStringList queue; int groups; } cases[] = {
        {"No leaves the queue", a, Mb::No, {a}, 1},
        {"Yes queues it again", a, Mb::Yes, {a, a}, 2},
        {"another case is no duplicate", QStringLiteral("http://A.test/"), -1, {a, QStringLiteral("http://A.test/")}, 2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TearDown();
        SetUp();
        add(a, {"f1"}, {"l1 t1"});
        if (k.answer > 0)
            dialogs.queueAnswer(k.answer);
        add(k.again, {"f2"}, {"l1 t1"});
        const auto boxes = dialogs.messages();
        ASSERT_EQ(boxes.size(), k.answer > 0 ? 1 : 0);
        if (k.answer > 0) {
            EXPECT_EQ(boxes[0].title, QStringLiteral("Confirm Add To Que List"));
            EXPECT_EQ(boxes[0].text, QStringLiteral("The site you want to add is already on the Que list! Do you "
                                                    "want to add the site to the Que list again?"));
            EXPECT_EQ(boxes[0].style, Mb::Question | Mb::YesNo);
        }
        EXPECT_EQ(items(f().lstQ), k.queue);
        EXPECT_EQ(f().varP, k.groups);
        EXPECT_EQ(bytes(QueueLinkFiles::collected()), QByteArray("l1 t1\r\n").repeated(k.groups));
        EXPECT_EQ(browser()->commands, QStringList()); // selecting entries opened nothing
        EXPECT_EQ(f().lstFoundFiles->count(), 0);      // the search result is cleared either way
    }
}

TEST_F(QueueTest, LinkFileWithoutDownloadTxtAndAtStart)
{
    add(a, {"f1"});
    EXPECT_EQ(f().lstQ->count(), 1);
    EXPECT_FALSE(QFile::exists(QueueLinkFiles::collected()));
    // An earlier run's lines never head a new queue.
    ASSERT_TRUE(TextFiles::writeLines(QueueLinkFiles::collected(), {"old t"}));
    TearDown();
    MainTest::SetUp();
    f().Form_Load();
    EXPECT_FALSE(QFile::exists(QueueLinkFiles::collected()));
}

// A download.txt whose lines end with a lone CR is read line by line, and its lines are
// collected into 1download.txt without a word of failure.
TEST_F(QueueTest, LinkLinesEndedByALoneCrAreCollected)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
        if (type >= QtWarningMsg)
            warnings << m;
    });
    searched(a, {"http://a.test/1.jpg"});
    QFile list(QueueLinkFiles::current());
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("a a_t\rb b_t\r");
    list.close();
    f().cmdQ_Click();
    qInstallMessageHandler(previous);
    EXPECT_EQ(items(f().lstQ), QStringList{a});
    EXPECT_EQ(bytes(QueueLinkFiles::collected()), QByteArray("a a_t\r\nb b_t\r\n"));
    EXPECT_EQ(warnings, QStringList());
    ASSERT_TRUE(QueueLinkFiles::handToRun());
    EXPECT_EQ(*TextFiles::readLines(QueueLinkFiles::current()), (QStringList{"a a_t", "b b_t"}));
}

TEST_F(QueueTest, QueueRunWritesTheSiteLogBlockAndHandsEveryGroupOver)
{
    addThree();
    set(QStringLiteral("Overwrite"), QStringLiteral("0"));
    Controls::setValue(f().chkOverwrite, 0);
    dialogs.clear();
    f().indSaveLog = 1;
    const QDateTime t0 = QDateTime::currentDateTime();
    f().imgLoadQ_Click();
    const QDateTime t1 = QDateTime::currentDateTime();

    const QStringList log = QString::fromUtf8(bytes(SiteLog::path())).split(QStringLiteral("\r\n"));
    ASSERT_EQ(log.size(), 5);
    const QLocale here = QLocale::system();
    // Stamped at one of the seconds from the moment before the click to the one after it.
    QStringList stamps;
    for (QDateTime s = t0.addMSecs(-t0.time().msec()); s <= t1; s = s.addSecs(1))
        stamps << SiteLog::entry(s, here, {})[0];
    EXPECT_TRUE(stamps.contains(log[0])) << log[0].toStdString() << " stamped outside " << stamps.join(", ").toStdString();
    EXPECT_EQ(log.mid(1), (QStringList{"http://a.test/", "http://b.test/", "http://c.test/", ""}));
    EXPECT_EQ(QFile::permissions(SiteLog::path()) & 0x0077, 0);
    EXPECT_EQ(items(f().lstFoundFiles).size(), 10);
    EXPECT_EQ(items(f().lstFoundFiles), items(f().lstFilesQ));
    EXPECT_EQ(Controls::value(f().chkOverwrite), 1);
    EXPECT_EQ(get(QStringLiteral("Overwrite")), QStringLiteral("1"));
    EXPECT_TRUE(f().indQ);
    EXPECT_TRUE(f().indQLoad);
    EXPECT_EQ(bytes(QueueLinkFiles::current()),
              QByteArray("http://a.test/1.jpg http://a.test/t1.jpg\r\nhttp://b.test/1.jpg http://b.test/t1.jpg\r\n"));
    EXPECT_FALSE(QFile::exists(QueueLinkFiles::collected()));
    EXPECT_TRUE(f().isHidden());
    ASSERT_TRUE(frmDownload::exists());
    EXPECT_EQ(frmDownload::instance().txtTotalImages->text(), QStringLiteral("7"));
    EXPECT_EQ(browser()->commands, QStringList()); // logging walked the list without opening pages
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(QueueTest, RunWithoutLogWritesNoLogAndAnEmptyQueueOnlyBeeps)
{
    f().imgLoadQ_Click();
    EXPECT_EQ(dialogs.beeps(), 1);
    EXPECT_FALSE(f().indQ);
    add(a, {"f1"});
    f().indSaveLog = 0;
    f().imgLoadQ_Click();
    EXPECT_FALSE(QFile::exists(SiteLog::path()));
    EXPECT_EQ(items(f().lstFoundFiles), (QStringList{"f1", "#"}));
}

TEST_F(QueueTest, ARefusedRunChangesNothing)
{
    addThree();
    ASSERT_TRUE(TextFiles::writeLines(QueueLinkFiles::current(), {"current t"}));
    const QByteArray collected = bytes(QueueLinkFiles::collected());
    f().txtToFolder->clear();
    f().indSaveLog = 1;
    dialogs.clear();
    f().imgLoadQ_Click();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Save Picture Path Error 2563"));
    EXPECT_FALSE(f().indQ);
    EXPECT_FALSE(f().indQLoad);
    EXPECT_FALSE(QFile::exists(SiteLog::path()));
    EXPECT_EQ(bytes(QueueLinkFiles::collected()), collected);
    EXPECT_EQ(bytes(QueueLinkFiles::current()), QByteArray("current t\r\n"));
    EXPECT_EQ(f().lstFoundFiles->count(), 0);
    EXPECT_EQ(f().lstQ->count(), 3);
    EXPECT_FALSE(f().isHidden());
    // Once a folder is set, the next run logs once and goes.
    f().txtToFolder->setText(TestEnv::makeDir(QStringLiteral("later")));
    f().imgLoadQ_Click();
    EXPECT_TRUE(f().indQ);
    EXPECT_EQ(bytes(SiteLog::path()).count("\r\n"), 4);
}

TEST_F(QueueTest, Clear)
{
    f().imgClear_Click();
    EXPECT_EQ(dialogs.beeps(), 1);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    addThree();
    dialogs.clear();
    dialogs.queueAnswer(Mb::No);
    f().imgClear_Click();
    EXPECT_EQ(f().lstQ->count(), 3);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Confirm Clear Que List"));
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Are you sure you want to clear the download Que list?"));
    dialogs.queueAnswer(Mb::Yes);
    f().indQ = true;
    f().mnuClear2->trigger();
    expectEmptyState();
    EXPECT_TRUE(browser()->commands.isEmpty());
}

TEST_F(QueueTest, Remove)
{
    f().imgRemove_Click();
    EXPECT_EQ(dialogs.beeps(), 1);
    addThree();
    dialogs.clear();
    Controls::setListIndex(f().lstQ, -1);
    f().imgRemove_Click();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error Removing Item From Que List"));
    EXPECT_EQ(dialogs.messages()[0].style, Mb::Information | Mb::OKOnly);
    EXPECT_EQ(f().lstQ->count(), 3);

    const QByteArray collected = bytes(QueueLinkFiles::collected());
    select(1);
    f().imgRemove_Click();
    EXPECT_EQ(items(f().lstQ), (QStringList{a, c}));
    EXPECT_EQ(items(f().lstFilesQ), (QStringList{"http://a.test/1.jpg", "http://a.test/2.jpg", "#", "http://c.test/1.jpg",
                                                 "http://c.test/2.jpg", "http://c.test/3.jpg", "http://c.test/4.jpg", "#"}));
    expectTotals(2, 6);
    EXPECT_EQ(f().lstQ->currentRow(), -1);
    EXPECT_EQ(bytes(QueueLinkFiles::collected()), collected);
    EXPECT_TRUE(browser()->commands.isEmpty());

    // Removing the last site empties the queue and its counts, as Clear does.
    f().indQ = true;
    for (int i = 0; i < 2; ++i) {
        select(0);
        f().mnuRemove2->trigger();
    }
    expectEmptyState();
}

TEST_F(QueueTest, MovesExchangeSitesAndTheirGroups)
{
    addThree();
    const QStringList before = items(f().lstFilesQ);
    select(-1);
    f().mnuUp_Click(); // nothing selected
    EXPECT_EQ(dialogs.beeps(), 0);
    select(0);
    f().mnuUp_Click();
    EXPECT_EQ(dialogs.beeps(), 1);

    select(1);
    f().mnuUp_Click();
    EXPECT_EQ(items(f().lstQ), (QStringList{b, a, c}));
    EXPECT_EQ(f().lstQ->currentRow(), 0);
    EXPECT_EQ(items(f().lstFilesQ).mid(0, 2), (QStringList{"http://b.test/1.jpg", "#"}));

    Controls::setListIndex(f().lstQ, -1);
    select(1);
    f().mnuDown_Click();
    EXPECT_EQ(items(f().lstQ), (QStringList{b, c, a}));
    EXPECT_EQ(f().lstQ->currentRow(), 2);
    EXPECT_EQ(items(f().lstFilesQ).mid(7), (QStringList{"http://a.test/1.jpg", "http://a.test/2.jpg", "#"}));
    f().mnuDown_Click();
    EXPECT_EQ(dialogs.beeps(), 2);
    expectTotals(3, 7);
    EXPECT_EQ(items(f().lstFilesQ).size(), before.size());
    EXPECT_TRUE(browser()->commands.isEmpty());
}

TEST_F(QueueTest, ClickingAQueuedPageOpensIt)
{
    add(a, {"f1"});
    add(b, {"f2"});
    Controls::setListIndex(f().lstQ, -1);
    // A result on show: only a beep.
    searched(c, {"f3"});
    dialogs.clear();
    f().lstQ->setCurrentRow(0);
    EXPECT_EQ(dialogs.beeps(), 1);
    EXPECT_TRUE(browser()->commands.isEmpty());
    f().imgNew_Click();
    f().lstQ->setCurrentRow(1);
    EXPECT_EQ(browser()->commands, QStringList{QStringLiteral("navigate ") + b});
    EXPECT_TRUE(f().indQclick);
    EXPECT_EQ(f().txtAddress->text(), b);
    EXPECT_EQ(f().txtUrl->text(), b);
}

// Mouse clicks on the list itself: a right click leaves the selection and opens no page, a
// left click on the entry already selected opens it again.
TEST_F(QueueTest, MouseOnTheQueueList)
{
    add(a, {"f1"});
    add(b, {"f2"});
    select(0);
    QListWidget* l = f().lstQ;
    auto at = [l](int row) { return l->visualItemRect(l->item(row)).center(); };

    QTest::mouseClick(l->viewport(), Qt::RightButton, {}, at(1));
    EXPECT_TRUE(f().mnuPopup2->isVisible());
    f().mnuPopup2->hide();
    EXPECT_EQ(l->currentRow(), 0);
    EXPECT_TRUE(f().mnuDown->isEnabled()); // set by the selection before the click
    EXPECT_TRUE(browser()->commands.isEmpty());

    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at(1));
    EXPECT_EQ(browser()->commands, QStringList{QStringLiteral("navigate ") + b});
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at(1));
    EXPECT_EQ(browser()->commands, QStringList({QStringLiteral("navigate ") + b, QStringLiteral("navigate ") + b}));
    // With a result on show the same click only beeps.
    f().imgNew->show();
    dialogs.clear();
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at(1));
    EXPECT_EQ(dialogs.beeps(), 1);
    EXPECT_EQ(browser()->commands.size(), 2);
}

// A Ctrl+click on the chosen site deselects it: from then on no site is chosen, for the
// pop-up and for every command alike, until a plain click chooses one again.
TEST_F(QueueTest, CtrlClickLeavesNoSiteChosen)
{
    add(a, {"f1"});
    add(b, {"f2"});
    add(c, {"f3"});
    select(-1);
    dialogs.clear();
    QListWidget* l = f().lstQ;
    auto at = [l](int row) { return l->visualItemRect(l->item(row)).center(); };
    struct Popup { bool remove, up, down; bool operator==(const Popup&) const = default; };
    auto popup = [&] {
        QTest::mouseClick(l->viewport(), Qt::RightButton, {}, at(2));
        EXPECT_TRUE(f().mnuPopup2->isVisible());
        f().mnuPopup2->hide();
        EXPECT_TRUE(f().mnuClear2->isEnabled());
        return Popup{f().mnuRemove2->isEnabled(), f().mnuUp->isEnabled(), f().mnuDown->isEnabled()};
    };

    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at(1));
    ASSERT_EQ(browser()->commands, QStringList{QStringLiteral("navigate ") + b});
    EXPECT_EQ(popup(), (Popup{true, true, true}));

    QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::ControlModifier, at(1));
    EXPECT_FALSE(l->item(1)->isSelected());
    EXPECT_EQ(browser()->commands.size(), 1); // no page opened again
    EXPECT_EQ(popup(), (Popup{false, false, false}));
    f().mnuUp_Click();
    f().mnuDown_Click();
    EXPECT_EQ(items(l), (QStringList{a, b, c}));
    EXPECT_EQ(dialogs.beeps(), 0);
    f().imgRemove_Click();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error Removing Item From Que List"));
    EXPECT_EQ(items(l), (QStringList{a, b, c}));

    // A plain click chooses the site again, and the commands act on it.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at(1));
    EXPECT_EQ(browser()->commands.size(), 2);
    EXPECT_EQ(popup(), (Popup{true, true, true}));
    f().mnuUp->trigger();
    EXPECT_EQ(items(l), (QStringList{b, a, c}));
    EXPECT_TRUE(l->item(0)->isSelected());
    EXPECT_EQ(browser()->commands.size(), 2);
}

TEST_F(QueueTest, PopUpMenuFollowsTheSelection)
{
    add(a, {"f1"});
    Controls::setListIndex(f().lstQ, -1);
    const struct { int row; bool remove; bool up; bool down; } cases[] = {
        {-1, false, false, false}, {0, true, false, false}};
    for (const auto& k : cases) {
        select(k.row);
        f().lstQ_MouseDown(Qt::RightButton);
        f().mnuPopup2->hide();
        EXPECT_EQ(f().mnuRemove2->isEnabled(), k.remove);
        EXPECT_EQ(f().mnuUp->isEnabled(), k.up);
        EXPECT_EQ(f().mnuDown->isEnabled(), k.down);
        EXPECT_TRUE(f().mnuClear2->isEnabled());
        EXPECT_EQ(f().mnuSearch2->text(), QStringLiteral("Search For Files"));
    }
    add(b, {"f2"});
    select(0);
    f().lstQ_MouseDown(Qt::RightButton);
    f().mnuPopup2->hide();
    EXPECT_FALSE(f().mnuUp->isEnabled());
    EXPECT_TRUE(f().mnuDown->isEnabled());
}

namespace {

// Closing the download window after a queue run (three sites of 2, 2 and 1 files): what the
// Stop button left, what failed, and the queue, its files and its link lines after the close.
struct CloseRow {
    const char* name;
    const char* stopAt;  // the Stop button is pressed while this file is fetched
    const char* failing; // this file fails (answered Yes: the run goes on, the error counted)
    QStringList sites;
    QStringList files;
    QStringList links; // 1download.txt after the close
};

const CloseRow kCloseRows[] = {
    {"whole run", "", "", {}, {}, {}},
    {"stopped at site 2's first file", "http://b.test/1.png", "", {"http://b.test/", "http://c.test/"},
     {"http://b.test/1.png", "http://b.test/2.png", "#", "http://c.test/1.png", "#"},
     {"http://b.test/2.png http://b.test/t2.png", "http://c.test/1.png http://c.test/t1.png"}},
    {"stopped at site 2's second file", "http://b.test/2.png", "", {"http://b.test/", "http://c.test/"},
     {"http://b.test/2.png", "#", "http://c.test/1.png", "#"},
     {"http://b.test/2.png http://b.test/t2.png", "http://c.test/1.png http://c.test/t1.png"}},
    {"stopped at site 3", "http://c.test/1.png", "", {"http://c.test/"}, {"http://c.test/1.png", "#"},
     {"http://c.test/1.png http://c.test/t1.png"}},
    {"with a download error", "", "http://b.test/1.png", {"http://a.test/", "http://b.test/", "http://c.test/"},
     {"http://a.test/1.png", "http://a.test/2.png", "#", "http://b.test/1.png", "http://b.test/2.png", "#",
      "http://c.test/1.png", "#"},
     {}},
};

// Each row a case of its own: a queue run paints both windows at every step, which on a busy
// machine takes long enough to run the rows side by side.
class QueueRunCloseTest : public QueueTest, public ::testing::WithParamInterface<CloseRow> {};

} // namespace

// The sites the run fetched leave the queue and their link lines go; a run stopped part way
// keeps the sites, and the files of a site, that it did not reach, with their link lines, and
// the next run fetches them. Download errors keep the whole queue.
TEST_P(QueueRunCloseTest, ClosingTheDownloadWindowEndsTheQueueRun)
{
    const CloseRow& k = GetParam();
    SCOPED_TRACE(k.name);
    const QString stopAt = QString::fromLatin1(k.stopAt);
    const QString failing = QString::fromLatin1(k.failing);
    const QStringList sa{"http://a.test/1.png", "http://a.test/2.png"};
    const QStringList sb{"http://b.test/1.png", "http://b.test/2.png"};
    const QStringList sc{"http://c.test/1.png"};
    FakeTransfer transfer;
    for (const QString& u : sa + sb + sc)
        transfer.serve(u, png(Qt::red));
    if (!failing.isEmpty())
        transfer.fail(failing);
    transfer.during = [&](const TransferRequest& r) {
        if (r.address.toString() == stopAt)
            frmDownload::instance().cmdCancel_Click();
    };
    dialogs.queueAnswer(Mb::Yes);
    set(QStringLiteral("Destination"), f().txtToFolder->text());
    set(QStringLiteral("FirstSize"), QStringLiteral("2"));
    add(a, sa, {"http://a.test/1.png http://a.test/t1.png"});
    add(b, sb, {"http://b.test/2.png http://b.test/t2.png"});
    add(c, sc, {"http://c.test/1.png http://c.test/t1.png"});
    f().imgLoadQ_Click();
    ASSERT_TRUE(frmDownload::exists());
    EXPECT_EQ(transfer.count(sc[0]), stopAt.isEmpty() ? 1 : int(stopAt == sc[0]));
    frmDownload::instance().cmdExit_Click();
    clock->advance(2000);

    EXPECT_FALSE(f().indQ);
    EXPECT_FALSE(f().indQLoad);
    EXPECT_EQ(items(f().lstQ), k.sites);
    EXPECT_EQ(items(f().lstFilesQ), k.files);
    expectTotals(k.sites.size(), k.files.size() - k.files.count("#"));
    EXPECT_EQ(Controls::isShown(f().lblError), !failing.isEmpty());
    EXPECT_EQ(Controls::isShown(f().imgQ_disabled), k.sites.isEmpty());
    EXPECT_EQ(f().lstQ->currentRow(), failing.isEmpty() ? -1 : 2);
    if (failing.isEmpty()) {
        EXPECT_EQ(TextFiles::readLines(QueueLinkFiles::collected()).value_or(QStringList{"<missing>"}),
                  k.links.isEmpty() ? QStringList{"<missing>"} : k.links);
    }
    EXPECT_TRUE(browser()->commands.isEmpty());
    if (!stopAt.isEmpty()) {
        // The next run fetches what was left, only that, and empties the queue.
        transfer.during = {};
        QHash<QString, int> before;
        for (const QString& u : sa + sb + sc)
            before[u] = transfer.count(u);
        f().imgLoadQ_Click();
        for (const QString& u : sa + sb + sc)
            EXPECT_EQ(transfer.count(u) - before[u], int(k.files.contains(u))) << u.toStdString();
        frmDownload::instance().cmdExit_Click();
        clock->advance(2000);
        expectEmptyState();
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, QueueRunCloseTest, ::testing::ValuesIn(kCloseRows),
                         [](const ::testing::TestParamInfo<CloseRow>& info) { return std::to_string(info.index); });

// Credentials never reach the site log, also from addresses that do not parse; an address whose
// user part cannot be told from the rest is left out.
TEST(SiteLog, NoUserNameOrPasswordIsEverWritten)
{
    const struct { const char* address; const char* logged; } cases[] = {
        {"https://user:secret@h.test/x?q=1", "https://h.test/x?q=1"},
        {"http://plain.test/a@b", "http://plain.test/a@b"},
        {"http://user:pass@host:99999/", "http://host:99999/"},
        {"http://user:pass@ho%st/", "http://ho%st/"},
        {"user:pass@host/", "host/"},
        {"http://a@b:pass@host:99999/p?x#y", "http://host:99999/p?x#y"},
        {"http://user:pass@ho st:1:2", "http://ho st:1:2"},
        {"http:/user:pass@host/", "host/"},
        {"http://user:p/ss@host:99999/", "http://host:99999/"},
        {"http://host:99999/p@q", "http://host:99999/p@q"},
        {"http://a.test/?next=http://u:p@other.test/", "http://a.test/?next=http://other.test/"},
        {"u:p@h.test/a@b", nullptr},
        {"no address", "no address"},
    };
    const QDateTime when(QDate(2026, 12, 13), QTime(16, 29, 5));
    for (const auto& k : cases) {
        SCOPED_TRACE(k.address);
        const QStringList lines = SiteLog::entry(when, QLocale::c(), {QString::fromUtf8(k.address)});
        EXPECT_EQ(lines.mid(1), k.logged ? QStringList{QString::fromUtf8(k.logged)} : QStringList());
    }
}
