#include "tests/main/MainFixture.h"
#include "tests/main/download/PauseLog.h"
#include "tests/main/download/Pictures.h"
#include "tests/support/FakeTransfer.h"
#include "tests/support/InkLines.h"

#include "main/download/frmDownload.h"
#include "main/startup/KeyTable.h"
#include "platform/CaptionFit.h"
#include "platform/Controls.h"
#include "platform/ImageButton.h"
#include "platform/TextFiles.h"

#include <optional>

#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QBuffer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>
#include <utility>

namespace {

const QString kSite = QStringLiteral("http://site.test/g/");

QString title(const QString& tail = QString()) { return frmDownload::caption(tail); }

class DownloadTest : public MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        folder = TestEnv::makeDir(QStringLiteral("saved"));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        set(QStringLiteral("Destination"), folder);
        set(QStringLiteral("FirstSize"), QStringLiteral("2"));
        Controls::setValue(f().chkOverwrite, 1);
        f().txtToFolder->setText(folder);
        for (const char* n : {"a.png", "b.png", "c.png"})
            transfer.serve(kSite + QLatin1String(n), png(Qt::red));
    }

    // The main window's hand-off: the found files, a fresh cancel flag and rename state.
    void handOff(const QStringList& addresses)
    {
        frmSkin2& m = f();
        m.indCancel = 0;
        m.indHighNumFound = m.indFileFound = m.indNF = m.indLettersOK = 0;
        m.indLetter.clear();
        m.timerLF->setEnabled(false);
        m.hide();
        m.lstFoundFiles->clear();
        m.lstFoundFiles->addItems(addresses);
        m.indFoundFiles = int16_t(addresses.size() - addresses.count(QStringLiteral("#")));
    }
    QStringList abc() const { return {kSite + "a.png", kSite + "b.png", kSite + "c.png"}; }

    // Opens the window, which runs the whole download inside; records its captions.
    frmDownload& open(const QStringList& addresses)
    {
        handOff(addresses);
        frmDownload& d = frmDownload::instance();
        if (window != &d) {
            window = &d;
            QObject::connect(&d, &QWidget::windowTitleChanged, &d, [this](const QString& t) {
                captions << t;
                times << clock->now();
                if (onCaption)
                    onCaption(t);
            });
        }
        d.Form_Load();
        return d;
    }
    // Runs `fn` in the next yield of whatever is running (a click of the user).
    static void soon(std::function<void()> fn) { QTimer::singleShot(0, qApp, std::move(fn)); }

    QStringList saved() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
    static QStringList items(const QListWidget* l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text().section(QLatin1Char('/'), -1);
        return out;
    }
    // Whether `want` appear in this order among the captions.
    bool captionsInOrder(const QStringList& want) const
    {
        int at = 0;
        for (const QString& c : captions)
            if (at < want.size() && c == want[at])
                ++at;
        return at == want.size();
    }

    FakeTransfer transfer;
    QString folder;
    QPointer<frmDownload> window;
    QStringList captions;
    QList<int64_t> times;
    std::function<void(const QString&)> onCaption;
};

// ---- Open, run, close -------------------------------------------------------------------

TEST_F(DownloadTest, RunSavesNumberedFilesThenPlaysTheShowAndCloseHandsTheOptionsBack)
{
    set(QStringLiteral("Duration"), QStringLiteral("7"));
    set(QStringLiteral("Tips"), QStringLiteral("1"));
    frmDownload& d = open(abc());

    EXPECT_TRUE(captionsInOrder({title("Saving 1 Of 3"), title("File Saved!"), title("Saving 2 Of 3"),
                                 title("File Saved!"), title("Saving 3 Of 3"), title("File Saved!"),
                                 title("Finished Saving!"), title("Playing Slide Show"),
                                 title("Playing 1 of 3")}))
        << captions.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(saved(), (QStringList{"1_a.png", "1_b.png", "1_c.png"}));
    EXPECT_EQ(items(d.lstDownloaded), (QStringList{"1_a.png", "1_b.png", "1_c.png"}));
    EXPECT_EQ(d.txtDownloadCount->text(), QStringLiteral("3"));
    EXPECT_EQ(get(QStringLiteral("Pictures")), QStringLiteral("3"));
    EXPECT_EQ(d.lblCount->text(), QStringLiteral("Total Files Saved: 3"));
    EXPECT_EQ(d.Width(), frmDownload::kFullWidth);
    EXPECT_EQ(transfer.requests.size(), 3);
    EXPECT_EQ(QFileInfo(folder + "/1_a.png").permissions() & QFile::ExeOwner, 0);

    // The show steps on the delay and wraps with Loop on.
    clock->advance(7000);
    EXPECT_EQ(d.windowTitle(), title("Playing 2 of 3"));
    clock->advance(14000);
    EXPECT_EQ(d.windowTitle(), title("Playing 1 of 3"));

    d.cmdExit_Click();
    EXPECT_FALSE(frmDownload::exists());
    EXPECT_EQ(f().Width(), 10);
    EXPECT_TRUE(f().timerLF->enabled());
    EXPECT_EQ(f().indCancel, 1);
    EXPECT_EQ(f().indTips, 1);
    EXPECT_EQ(f().txtDuration->text(), QStringLiteral("7"));
    EXPECT_EQ(Controls::value(f().chkLoop), 1);
    EXPECT_EQ(get(QStringLiteral("FormSizeD")), QStringLiteral("1"));
    EXPECT_EQ(get(QStringLiteral("IgnoreErrors")), QStringLiteral("False"));
    EXPECT_EQ(f().lstFoundFiles->count(), 0);
}

TEST_F(DownloadTest, TheCloseBoxKeepsTheMembersAndReturnDropsThem)
{
    ASSERT_TRUE(TextFiles::writeLines(Paths::dataFile(QStringLiteral("download.txt")),
                                      {kSite + "b.png http://site.test/t/b_small.png"}));
    transfer.fail(kSite + "b.png", 404);
    transfer.serve(QStringLiteral("http://site.test/t/b_small.png"), png(Qt::blue));
    frmDownload& d = open(abc());
    ASSERT_EQ(d.strThumbLink_temp, QStringLiteral("http://site.test/t/b_small.png"));
    d.close();
    ASSERT_TRUE(frmDownload::exists());
    EXPECT_TRUE(d.isHidden());
    // The controls are back in their design state; the members stay.
    EXPECT_EQ(d.lstDownloaded->count(), 0);
    EXPECT_TRUE(d.lstDownloaded->isHidden());
    EXPECT_EQ(d.cmdPause->text(), QStringLiteral("V"));
    EXPECT_FALSE(d.cmdPause->isEnabled());
    EXPECT_TRUE(d.imgFinished->isHidden());
    EXPECT_EQ(d.txtDownloadCount->text(), QStringLiteral("0"));
    EXPECT_FALSE(d.imgErrorTrap->isHidden());
    EXPECT_EQ(d.imgErrorTrap->toolTip(), QStringLiteral("Corvanel Software"));
    EXPECT_EQ(d.strThumbLink_temp, QStringLiteral("http://site.test/t/b_small.png"));

    frmDownload& same = open({});
    EXPECT_EQ(&same, &d);
    same.cmdExit_Click();
    EXPECT_FALSE(frmDownload::exists());
    EXPECT_TRUE(frmDownload::instance().strThumbLink_temp.isEmpty());
}

TEST_F(DownloadTest, ARunOnTheRealClockWaitsWithoutSpinningAndEnds)
{
    PauseLog pauses;
    Clock::setInstance(&pauses);
    set(QStringLiteral("Loop"), QStringLiteral("0"));
    // Each pass of the event loop: the run's waits sleep in it and pass a few hundred times a
    // second at most (as often as something is due); a wait that spins passes hundreds of
    // thousands of times a second, and still tens of thousands on a busy machine.
    int passes = 0;
    const QMetaObject::Connection counting = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&passes] { ++passes; });
    QElapsedTimer wall;
    wall.start();
    pauses.keeping = true;
    frmDownload& d = open({kSite + "a.png", kSite + "b.png"});
    pauses.keeping = false;
    const qint64 ms = wall.elapsed();
    QObject::disconnect(counting);
    EXPECT_EQ(saved(), (QStringList{"1_a.png", "1_b.png"}));
    EXPECT_EQ(d.windowTitle(), title("Finished Saving!"));
    // 3 s start delay, then the captions' own pauses.
    EXPECT_GE(ms, 3000 + 300 + 500 + 500 + 500 + 1300);
    // The run ends after the waits it asks for, about 7.5 s in all. A busy machine makes them
    // last longer, never more of them: the start delay is waited for in slices, fewer when
    // each lasts longer.
    EXPECT_LT(pauses.total(), 10000) << ::testing::PrintToString(pauses.asked);
    EXPECT_LT(passes, ms * 5) << ms << " ms";
    d.cmdExit_Click();
    Clock::setInstance(&clock.clock);
}

TEST_F(DownloadTest, FirstOpeningShowsTheStartPictureAndItsClickShowsATipThenRuns)
{
    Settings::set(QStringLiteral("FirstSize"), QStringLiteral("0"));
    frmDownload& d = open(abc());
    EXPECT_FALSE(d.Picture1->isHidden());
    EXPECT_EQ(d.lblNewUserNotice->text(), QStringLiteral("New User Tips! Shown This Time Only!"));
    EXPECT_EQ(get(QStringLiteral("FirstSize")), QStringLiteral("2"));
    EXPECT_TRUE(transfer.requests.isEmpty());

    int64_t tipShownAt = 0;
    bool tipSeen = false;
    FormTimer::singleShot(10, &d, [&] {
        tipSeen = !d.lblTipText->isHidden() &&
                  d.lblTipText->text() == QStringLiteral("Right Click Picture For Popup Menu");
        tipShownAt = clock->now();
    });
    d.Picture1_Click();
    EXPECT_TRUE(tipSeen);
    EXPECT_EQ(get(QStringLiteral("NewTip")), QStringLiteral("1"));
    EXPECT_EQ(transfer.requests.size(), 3);
    EXPECT_GE(times.value(captions.indexOf(title("Saving 1 Of 3"))) - tipShownAt, 8000 + 3000 - 20);
}

TEST_F(DownloadTest, ClosingAtAnyWaitOfTheRunStopsItAndBringsTheMainWindowBack)
{
    const QStringList triggers = {title("Saving 1 Of 3"), title("File Saved!"), title("Saving 2 Of 3"),
                                  title("Finished Saving!"), title("Playing Slide Show"),
                                  title("Web Show On - Delay Time: 5 sec.")};
    for (const QString& trigger : triggers) {
        SCOPED_TRACE(trigger.toStdString());
        TestEnv::resetStore();
        set(QStringLiteral("Destination"), folder);
        set(QStringLiteral("FirstSize"), QStringLiteral("2"));
        if (trigger.contains(QLatin1String("Delay")))
            set(QStringLiteral("SlideShow"), QStringLiteral("1"));
        f().setWidth(frmSkin2::kFullWidth);
        f().timerLF->setEnabled(false);
        captions.clear();
        transfer.requests.clear();
        int fetchesAtClose = -1;
        onCaption = [&](const QString& t) {
            if (t == trigger && fetchesAtClose < 0) {
                fetchesAtClose = int(transfer.requests.size());
                QPointer<frmDownload> w = window;
                soon([w] { if (w) w->cmdExit_Click(); });
            }
        };
        open(abc());
        onCaption = {};
        ASSERT_GE(fetchesAtClose, 0);
        EXPECT_FALSE(frmDownload::exists());
        EXPECT_LE(transfer.requests.size(), fetchesAtClose + 0);
        clock->advance(20000); // timers of the closed window must not fire into it
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
        EXPECT_FALSE(f().isHidden());
        EXPECT_EQ(f().Width(), frmSkin2::kFullWidth);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }
}

TEST_F(DownloadTest, ClosingWhileTheRunIsPausedEndsIt)
{
    onCaption = [&](const QString& t) {
        if (t == title("Saving 2 Of 3") && !window->runPaused()) {
            QPointer<frmDownload> w = window;
            soon([w] { w->cmdPauseDownload_Click(); });
            FormTimer::singleShot(2000, window, [w] { if (w) w->cmdExit_Click(); });
        }
    };
    open(abc());
    EXPECT_FALSE(frmDownload::exists());
    EXPECT_EQ(transfer.requests.size(), 1);
    clock->advance(5000);
    EXPECT_FALSE(f().isHidden());
}

TEST_F(DownloadTest, TheMainWindowsStopClosesTheWindowAtTheStepsNextTest)
{
    transfer.during = [&](const TransferRequest& r) {
        if (r.address.toString().endsWith(QLatin1String("b.png")))
            f().indCancel = 1;
    };
    open(abc());
    EXPECT_FALSE(frmDownload::exists());
    EXPECT_EQ(transfer.count(kSite + "c.png"), 0);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

// ---- Stop and pause ------------------------------------------------------------------------

TEST_F(DownloadTest, PauseHoldsTheRunBetweenFilesAndContinueGoesOn)
{
    // Paused while the second file is being transferred: it is saved and counted, not shown,
    // and the run waits before the third.
    int64_t pausedAt = 0;
    transfer.during = [&](const TransferRequest& r) {
        if (!r.address.toString().endsWith(QLatin1String("b.png")))
            return;
        window->cmdPauseDownload_Click();
        pausedAt = clock->now();
        QPointer<frmDownload> w = window;
        FormTimer::singleShot(5000, window, [w] { w->cmdPauseDownload_Click(); });
    };
    frmDownload& d = open(abc());
    EXPECT_TRUE(captionsInOrder({title("Saving 2 Of 3"), title("Paused Download Operation"),
                                 title("Continuing Download Operation"), title("Saving 3 Of 3")}))
        << captions.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(times[captions.indexOf(title("Continuing Download Operation"))] - pausedAt, 5000);
    EXPECT_EQ(saved().size(), 3);
    EXPECT_EQ(d.txtDownloadCount->text(), QStringLiteral("3"));
}

// A second run of one window (its next hand-off, as after a run closed by its close box) pauses as
// the first does: the first run's finish does not hold on into it.
TEST_F(DownloadTest, PauseHoldsASecondRunOfTheSameWindow)
{
    frmDownload& d = open(abc());
    ASSERT_TRUE(captionsInOrder({title("Finished Saving!")})) << captions.join(QLatin1Char('\n')).toStdString();
    d.close();
    ASSERT_TRUE(frmDownload::exists());
    captions.clear();
    times.clear();
    int64_t pausedAt = 0;
    transfer.during = [&](const TransferRequest& r) {
        if (!r.address.toString().endsWith(QLatin1String("b.png")) || pausedAt != 0)
            return;
        window->cmdPauseDownload_Click();
        pausedAt = clock->now();
        QPointer<frmDownload> w = window;
        FormTimer::singleShot(5000, window, [w] { w->cmdPauseDownload_Click(); });
    };
    EXPECT_EQ(&open(abc()), &d);
    EXPECT_TRUE(captionsInOrder({title("Saving 2 Of 3"), title("Paused Download Operation"),
                                 title("Continuing Download Operation"), title("Saving 3 Of 3"),
                                 title("Finished Saving!")}))
        << captions.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(saved().size(), 6);
}

// The window's own list shortened while the run waits before the entry it has moved to (a yield of
// the walk): the walk ends where the list now ends, and the run finishes with what it saved.
TEST_F(DownloadTest, ARunWhoseListIsShortenedBeforeItsNextEntryEndsThere)
{
    frmDownload& d = frmDownload::instance();
    bool cut = false;
    QObject::connect(d.lstFoundFiles, &QListWidget::currentRowChanged, d.lstFoundFiles, [&](int row) {
        if (row != 1 || transfer.requests.isEmpty() || std::exchange(cut, true))
            return;
        soon([&d] {
            while (d.lstFoundFiles->count() > 1)
                delete d.lstFoundFiles->takeItem(1);
        });
    });
    open(abc());
    ASSERT_TRUE(cut) << "the walk never moved to the second entry";
    EXPECT_EQ(saved(), QStringList{QStringLiteral("1_a.png")});
    EXPECT_EQ(transfer.requests.size(), 1);
    EXPECT_EQ(d.windowTitle(), title("Finished Saving!"));
    EXPECT_TRUE(d.cmdExit->isEnabled());
}

TEST_F(DownloadTest, StopWhilePausedFetchesNothingMore)
{
    onCaption = [&](const QString& t) {
        if (t == title("Saving 2 Of 3") && !window->runPaused()) {
            QPointer<frmDownload> w = window;
            soon([w] { w->cmdPauseDownload_Click(); });
            FormTimer::singleShot(3000, window, [w] { w->cmdCancel_Click(); });
        }
    };
    frmDownload& d = open(abc());
    EXPECT_EQ(d.windowTitle(), title("Download Stopped"));
    EXPECT_EQ(transfer.requests.size(), 1);
    EXPECT_TRUE(d.cmdPauseDownload->isHidden());
    EXPECT_EQ(d.cmdPauseDownload->text(), QStringLiteral("&Pause"));
    EXPECT_TRUE(d.cmdExit->isEnabled());
    EXPECT_FALSE(d.imgDownloadStopped->isHidden());
}

// ---- Failures ------------------------------------------------------------------------------

TEST_F(DownloadTest, AFailedFileAsksAndYesDropsItAndGoesOn)
{
    transfer.fail(kSite + "b.png", 404);
    dialogs.queueAnswer(Mb::Yes);
    frmDownload& d = open(abc());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Download Picture Error"));
    EXPECT_EQ(dialogs.messages()[0].checkCaption, QStringLiteral("Dont Show Errors         "));
    EXPECT_EQ(saved(), (QStringList{"1_a.png", "1_c.png"}));
    EXPECT_EQ(items(d.lstDownloaded), (QStringList{"1_a.png", "1_c.png"}));
    EXPECT_EQ(d.lblError->text(), QStringLiteral("Download Errors: 1"));
    EXPECT_FALSE(d.lblError->isHidden());
}

// Names whose leading number is a decimal or an exponent count by their whole part (or not
// at all when too large for the counter): the run still saves every file under a whole number.
TEST_F(DownloadTest, DecimalAndExponentNamesInTheFolderStillGiveAWholeRunNumber)
{
    const QStringList mine = {"1.5_holiday.jpg", "1e15_x.jpg", "x10.5.jpg"};
    for (const QString& n : mine) {
        QFile file(folder + "/" + n);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    frmDownload& d = open(abc());
    EXPECT_TRUE(dialogs.messages().isEmpty()) << titles().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(items(d.lstDownloaded), (QStringList{"11_a.png", "11_b.png", "11_c.png"}));
    EXPECT_EQ(saved(), (QStringList{"1.5_holiday.jpg", "11_a.png", "11_b.png", "11_c.png", "1e15_x.jpg", "x10.5.jpg"}));
    EXPECT_TRUE(d.lblError->isHidden());
}

// A failure outside the opening, transfer and display (here the picture counter holding no
// number) is told and dropped like any other, never only counted.
TEST_F(DownloadTest, AFailureOutsideThePhasesIsToldLikeAnyOther)
{
    transfer.during = [&](const TransferRequest& r) {
        if (r.address.toString().endsWith(QLatin1String("a.png")))
            set(QStringLiteral("Pictures"), QStringLiteral("x"));
    };
    dialogs.onCall = [&](const ScriptedDialogs::Call&) { set(QStringLiteral("Pictures"), QStringLiteral("1")); };
    dialogs.queueAnswer(Mb::Yes);
    frmDownload& d = open(abc());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Download Picture Error"));
    EXPECT_EQ(transfer.count(kSite + "b.png"), 0);
    EXPECT_EQ(saved(), (QStringList{"1_a.png", "1_c.png"}));
    EXPECT_EQ(items(d.lstDownloaded), (QStringList{"1_a.png", "1_c.png"}));
    EXPECT_EQ(d.lblError->text(), QStringLiteral("Download Errors: 1"));
}

TEST_F(DownloadTest, NoWithTheCheckBoxEndsTheRunAndIgnoresErrorsFromThenOn)
{
    transfer.fail(kSite + "a.png", 500);
    dialogs.queueAnswer(Mb::No, true);
    frmDownload& d = open(abc());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Web Site Security Features Might Be ON"));
    EXPECT_EQ(transfer.requests.size(), 1);
    EXPECT_TRUE(saved().isEmpty());
    EXPECT_EQ(d.lstDownloaded->count(), 0);
    EXPECT_EQ(get(QStringLiteral("IgnoreErrors")), QStringLiteral("True"));
    EXPECT_EQ(Controls::value(d.chkErrors), 1);
    EXPECT_TRUE(f().varKeepProcessing);
    EXPECT_EQ(f().windowTitle(), QStringLiteral("Web Tarvek - Download Error"));
    EXPECT_TRUE(d.cmdExit->isEnabled());
}

// A camera photo is decoded at the display's size, which stretches it anyway: it costs what the
// display shows, not its whole size.
TEST_F(DownloadTest, ASavedPhotoIsDecodedAtTheDisplaysSize)
{
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(photo.save(&buffer, "JPEG", 60));
    transfer.serve(kSite + "photo.jpg", jpeg);
    frmDownload& d = open({kSite + "photo.jpg"});
    EXPECT_EQ(items(d.lstDownloaded), (QStringList{"1_photo.jpg"}));
    const QPixmap shown = d.Image1->pixmap();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), d.Image1->size());
}

TEST_F(DownloadTest, AFailedDownloadNeverDeletesAFileTheUserHad)
{
    Controls::setValue(f().chkOverwrite, 0); // Auto Rename off: plain names
    dialogs.clear();                         // the main window's own note on that
    QFile mine(folder + "/b.png");
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("mine");
    mine.close();
    f().varKeepProcessing = true;
    transfer.fail(kSite + "b.png", 404);
    // Not a picture under a picture name: saved, then refused by the display and dropped.
    transfer.serve(kSite + "c.png", QByteArray("<html>not found</html>"));
    frmDownload& d = open(abc());
    EXPECT_TRUE(dialogs.messages().isEmpty()) << titles().join(QLatin1Char('|')).toStdString();
    QFile check(folder + "/b.png");
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("mine"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/c.png"));
    EXPECT_EQ(items(d.lstDownloaded), (QStringList{"a.png"}));
    EXPECT_EQ(d.lblError->text(), QStringLiteral("Download Errors: 2"));
}

TEST_F(DownloadTest, AFailedFileFallsBackToItsThumbnailUnderTheSameName)
{
    ASSERT_TRUE(TextFiles::writeLines(Paths::dataFile(QStringLiteral("download.txt")),
                                      {kSite + "b.png http://site.test/t/b_small.png"}));
    transfer.fail(kSite + "b.png", 404);
    const QByteArray thumb = png(Qt::blue);
    transfer.serve(QStringLiteral("http://site.test/t/b_small.png"), thumb);
    frmDownload& d = open(abc());
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(items(d.lstDownloaded), (QStringList{"1_a.png", "1_b.png", "1_c.png"}));
    QFile b(folder + "/1_b.png");
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), thumb);
    EXPECT_EQ(get(QStringLiteral("Pictures")), QStringLiteral("3")); // counted once
    EXPECT_TRUE(d.lblError->isHidden());
}

TEST_F(DownloadTest, ClosingWhileTheQuestionIsOpenTouchesNothingAfterwards)
{
    transfer.fail(kSite + "b.png", 404);
    dialogs.queueAnswer(Mb::Yes);
    dialogs.onCall = [this](const ScriptedDialogs::Call& c) {
        if (c.kind == ScriptedDialogs::Call::Message && window)
            window->cmdExit_Click();
    };
    open(abc());
    dialogs.onCall = {};
    EXPECT_FALSE(frmDownload::exists());
    EXPECT_EQ(transfer.count(kSite + "c.png"), 0);
    EXPECT_TRUE(f().timerLF->enabled());
}

// ---- Movies ----------------------------------------------------------------------------------

TEST_F(DownloadTest, SavedMoviesGoToTheListFileAndTheSmallOnesNeverReachThePlayer)
{
    QFile::remove(Paths::dataFile(QStringLiteral("mplayer.txt")));
    transfer.serve(kSite + "m1.avi", QByteArray(300, 'x'));
    transfer.serve(kSite + "m2.avi", QByteArray(255, 'x'));
    transfer.serve(kSite + "m3.avi", QByteArray(256, 'x'));
    frmDownload& d = open({kSite + "m1.avi", kSite + "m2.avi", kSite + "m3.avi"});
    const auto list = TextFiles::readLines(Paths::dataFile(QStringLiteral("mplayer.txt")));
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, (QStringList{folder + "/1_m1.avi", folder + "/1_m3.avi"}));
    EXPECT_EQ(launcher.count(QStringLiteral("cinvor")), 1); // the first movie only created the file
    EXPECT_EQ(items(d.lstDownloaded), (QStringList{"1_m1.avi", "1_m3.avi"}));
    EXPECT_EQ(items(d.lstDownloaded2), (QStringList{"1_m1.avi", "1_m3.avi"}));
    EXPECT_FALSE(QFileInfo::exists(folder + "/1_m2.avi"));
    EXPECT_EQ(d.lblError->text(), QStringLiteral("Download Errors: 1"));
    EXPECT_EQ(d.lblMovie->text(), QStringLiteral("Movie Player Running!"));
    EXPECT_EQ(d.windowTitle(), title("Finished Saving!"));
}

TEST_F(DownloadTest, AMissingPlayerGivesItsBoxAndTheRunGoesOn)
{
    ASSERT_TRUE(TextFiles::writeLines(Paths::dataFile(QStringLiteral("mplayer.txt")), {}));
    launcher.answers.insert(QStringLiteral("cinvor"), false);
    transfer.serve(kSite + "m1.avi", QByteArray(300, 'x'));
    open({kSite + "m1.avi", kSite + "a.png"});
    // The step's box; then the show starts on the first entry, the movie, whose selection hands
    // the movies to the player again and says so under its own number.
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Movie Player Load Error 3456"),
                                     QStringLiteral("Movie Player Load Error 3457")}));
    EXPECT_EQ(transfer.requests.size(), 2);
}

// ---- Web Show ---------------------------------------------------------------------------------

TEST_F(DownloadTest, WebShowHoldsEachPictureForTheDelay)
{
    set(QStringLiteral("SlideShow"), QStringLiteral("1"));
    set(QStringLiteral("Duration"), QStringLiteral("4"));
    QString afterChange;
    onCaption = [&](const QString& t) {
        // A new delay typed during the last hold counts from the next hold on.
        if (t == title("Web Show On - Delay Time: 4 sec.") && window->lstDownloaded->count() == 3) {
            QPointer<frmDownload> w = window;
            soon([w, &afterChange] {
                Controls::setText(w->txtDuration, QStringLiteral("9"));
                afterChange = w->windowTitle();
            });
        }
    };
    open(abc());
    EXPECT_EQ(afterChange, title("Web Show On"));
    EXPECT_EQ(get(QStringLiteral("Duration")), QStringLiteral("9"));
    const int held = captions.indexOf(title("Web Show On - Delay Time: 4 sec."));
    ASSERT_GE(held, 0);
    EXPECT_EQ(captions.value(held + 1), title("Saving 2 Of 3"));
    EXPECT_GE(times[held + 1] - times[held], 4000);
    EXPECT_LT(times[held + 1] - times[held], 4100);
    EXPECT_EQ(saved().size(), 3);
}

TEST_F(DownloadTest, PausingDuringTheDelayEndsItAndHoldsTheRun)
{
    set(QStringLiteral("SlideShow"), QStringLiteral("1"));
    set(QStringLiteral("Duration"), QStringLiteral("60"));
    int64_t pausedAt = 0;
    onCaption = [&](const QString& t) {
        if (t.contains(QLatin1String("Delay Time")) && !window->runPaused() && pausedAt == 0) {
            QPointer<frmDownload> w = window;
            soon([w, &pausedAt, this] { pausedAt = clock->now(); w->cmdPauseDownload_Click(); });
            FormTimer::singleShot(3000, window, [w] { w->cmdPauseDownload_Click(); });
        }
    };
    open(abc());
    ASSERT_GT(pausedAt, 0);
    const int resumed = captions.indexOf(title("Continuing Download Operation"));
    ASSERT_GE(resumed, 0);
    EXPECT_LT(times[resumed] - pausedAt, 4000); // not the 60 s of the delay
    EXPECT_EQ(saved().size(), 3);
}

TEST_F(DownloadTest, UntickingWebShowEndsTheDelayAtOnce)
{
    set(QStringLiteral("SlideShow"), QStringLiteral("1"));
    set(QStringLiteral("Duration"), QStringLiteral("60"));
    onCaption = [&](const QString& t) {
        if (t.contains(QLatin1String("Delay Time")) && Controls::value(window->chkSlideshow) == 1) {
            QPointer<frmDownload> w = window;
            soon([w] { Controls::setValue(w->chkSlideshow, 0); });
        }
    };
    open(abc());
    const int off = captions.indexOf(title("Web Show Off"));
    ASSERT_GE(off, 0);
    EXPECT_LT(times.last() - times[off], 10000);
    EXPECT_EQ(saved().size(), 3);
    EXPECT_EQ(get(QStringLiteral("SlideShow")), QStringLiteral("0"));
}

// ---- Show, stepping and options --------------------------------------------------------------

TEST_F(DownloadTest, BackAndForwardWrapAndTheFileNameLineShortensLongPaths)
{
    set(QStringLiteral("Loop"), QStringLiteral("0"));
    const QString deep = QStringLiteral("a_rather_long_file_name_that_does_not_fit_the_line.png");
    transfer.serve(kSite + deep, png(Qt::green));
    frmDownload& d = open({kSite + "a.png", kSite + "b.png", kSite + deep});
    ASSERT_EQ(d.lstDownloaded->count(), 3);
    EXPECT_EQ(d.indFirstIndex, 1);
    EXPECT_EQ(d.lstDownloaded->currentRow(), 2);
    EXPECT_FALSE(d.txtFileNameTrunk->isHidden());
    EXPECT_EQ(d.txtFileNameTrunk->text().size(), 55);
    d.cmdForward_Click();
    EXPECT_EQ(d.lstDownloaded->currentRow(), 0);
    EXPECT_EQ(d.txtFileName->text(), folder + "/1_a.png");
    EXPECT_EQ(d.txtFileNameTrunk->isHidden(), (folder + "/1_a.png").size() < 49);
    d.setWindowTitle(title("Download Error!"));
    d.cmdBack_Click();
    EXPECT_EQ(d.lstDownloaded->currentRow(), 2);
    EXPECT_EQ(d.windowTitle(), title("Download Error!")); // Back leaves it, Forward clears it
    d.cmdForward_Click();
    EXPECT_EQ(d.windowTitle(), title());
    d.cmdBack_Click();

    // Play from the selected entry; a step while playing pauses the show.
    d.cmdPause_Click();
    EXPECT_EQ(d.cmdPause->text(), QStringLiteral("II"));
    EXPECT_EQ(d.lstDownloaded->currentRow(), 0); // from the last entry the show starts at 0
    d.cmdForward_Click();
    EXPECT_EQ(d.cmdPause->text(), QStringLiteral("V"));
    EXPECT_EQ(d.windowTitle(), title());
    EXPECT_EQ(d.lstDownloaded->currentRow(), 1);
    // Without Loop the show ends on the last entry.
    d.cmdPause_Click();
    clock->advance(5000);
    clock->advance(5000);
    EXPECT_EQ(d.cmdPause->text(), QStringLiteral("V"));
    EXPECT_EQ(d.lstDownloaded->currentRow(), 2);
    EXPECT_FALSE(d.timerShow->enabled());
}

// Naming mode: the help text stands in its border, the markers left of its lines; a slot
// picked, its prompt stands whole, slot number included, on the line the name box leaves above
// it, for every slot (slots 1 to 9 have the longest prompt, slot 10 the longest number).
TEST_F(DownloadTest, TheNamingPromptStandsWholeAboveTheNameBoxForEverySlot)
{
    frmDownload& d = open({kSite + "a.png"});
    ASSERT_TRUE(d.imgErrorTrap->isHidden());
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        d.imgRenameFavorites_Click();
        ASSERT_FALSE(d.lblEnterNameInfo->isHidden());
        if (n == 1) {
            const QImage help = d.lblEnterNameInfo->grab().toImage();
            const QColor red(Qt::red);
            const int w = help.width(), h = help.height();
            for (const QPoint& edge : {QPoint(w / 2, 0), QPoint(w / 2, h - 1), QPoint(0, h / 2), QPoint(w - 1, h / 2)})
                EXPECT_EQ(help.pixelColor(edge), red) << "the help text's border at " << edge.x() << "," << edge.y();
        }
        d.lblSlot_Click(n);
        ASSERT_FALSE(d.txtEnterName->isHidden());
        ASSERT_FALSE(d.lblEnterNameInfo2->isHidden());
        EXPECT_TRUE(d.lblEnterNameInfo2->text().endsWith(QStringLiteral("Number %1").arg(n)));
        QStringList cut;
        for (const CaptionFit::Overflow& o : CaptionFit::overflows(&d))
            if (o.control == QLatin1String("lblEnterNameInfo2"))
                cut << CaptionFit::describe(o);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        d.cmdCancelRename_Click();
        ASSERT_TRUE(d.txtEnterName->isHidden());
    }
}

// The naming and view panels' markers, read against the help text as it is drawn: each sentence
// starts a line, and its marker stands beside that line, at the design font and at the larger ones
// of high-density screens, where the drawn lines' pitch exceeds the font's rounded line spacing.
TEST_F(DownloadTest, EachHelpMarkerStandsBesideTheDrawnFirstLineOfItsSentence)
{
    set(QStringLiteral("Favorites"), TestEnv::makeDir(QStringLiteral("favourites")));
    frmDownload& d = open({kSite + "a.png"});
    ASSERT_TRUE(d.isVisible());
    for (const bool view : {false, true}) {
        SCOPED_TRACE(view ? "view panel" : "naming panel");
        view ? d.imgViewFavorites2_Click() : d.imgRenameFavorites_Click();
        QLabel* help = view ? static_cast<QLabel*>(d.lblViewShowInfo) : static_cast<QLabel*>(d.lblEnterNameInfo);
        ASSERT_TRUE(help->isVisible());
        const QFont design = help->font();
        const QRect place = help->geometry();
        for (const double scale : {1.0, 1.5, 2.0}) {
            SCOPED_TRACE(scale);
            QFont f = design;
            f.setPointSizeF(design.pointSizeF() * scale);
            help->setFont(f);
            help->resize(place.width(), place.height() * 10); // room for every line
            QCoreApplication::processEvents();
            const QRect text = help->contentsRect();
            const QList<QPair<int, int>> drawn = inkLines(help->grab(text).toImage());
            const QStringList sentences = help->text().split(QLatin1Char('\n'));
            ASSERT_EQ(sentences.size(), 3) << help->text().toStdString();
            // How many lines each sentence takes in the label, drawn alone.
            QLabel alone;
            alone.setPalette(help->palette());
            alone.setStyleSheet(help->styleSheet());
            alone.setFont(f);
            alone.setWordWrap(true);
            alone.setAlignment(help->alignment());
            alone.resize(help->size());
            QWidget* const markers[] = {d.Shape1, d.Shape2, d.Shape3};
            int line = 0;
            for (int i = 0; i < 3; ++i) {
                ASSERT_LT(line, drawn.size()) << "sentence " << i + 1 << " is not drawn";
                ASSERT_TRUE(markers[i]->isVisible()) << "marker " << i + 1;
                // The marker's middle within the middle half of its line's letters.
                const int centre = markers[i]->mapTo(&d, markers[i]->rect().center()).y() - help->mapTo(&d, text.topLeft()).y();
                const auto [top, bottom] = drawn[line];
                EXPECT_LE(std::abs(2 * centre - (top + bottom)), (bottom - top + 1) / 2)
                    << "marker " << i + 1 << " at row " << centre << ", its line from row " << top << " to " << bottom;
                alone.setText(sentences[i]);
                line += int(inkLines(alone.grab(alone.contentsRect()).toImage()).size());
            }
            EXPECT_EQ(line, drawn.size());
        }
        help->setFont(design);
        help->setGeometry(place);
        view ? d.imgViewFavorites2_Click() : d.cmdCancelRename_Click();
        EXPECT_FALSE(help->isVisible());
    }
}

// The panels of the right column overlap at their edges: every picture button a panel shows
// lies in front of the other panels wherever it stands within its own (the files panel's globe
// over the show panel's top edge).
TEST_F(DownloadTest, EachPanelsPictureButtonsLieInFrontOfTheOtherPanels)
{
    frmDownload& d = open({});
    ASSERT_TRUE(d.isVisible());
    int looked = 0;
    for (QWidget* panel : std::initializer_list<QWidget*>{d.Frame1, d.Frame2, d.Frame3, d.Frame4, d.Frame5, d.Frame6}) {
        for (ImageButton* c : panel->findChildren<ImageButton*>(Qt::FindDirectChildrenOnly)) {
            if (c->isHidden())
                continue;
            ++looked;
            const QRect within = c->geometry() & panel->rect();
            for (const QPoint& corner : {within.topLeft(), within.topRight(), within.bottomLeft(), within.bottomRight()}) {
                const QWidget* front = d.childAt(panel->mapTo(&d, corner));
                EXPECT_TRUE(front == panel || panel->isAncestorOf(front))
                    << c->objectName().toStdString() << " of " << panel->objectName().toStdString() << " at "
                    << corner.x() << "," << corner.y() << " lies under "
                    << (front ? front->objectName().toStdString() : std::string("nothing"));
            }
        }
    }
    EXPECT_GE(looked, 12);
}

TEST_F(DownloadTest, DelayBoxAndSizeSwitchKeepTheirSettings)
{
    frmDownload& d = open({});
    // Typing "0" over a selected "5" puts "5" back.
    d.txtDuration->setFocus();
    d.txtDuration->selectAll();
    QTest::keyClicks(d.txtDuration, QStringLiteral("0"));
    EXPECT_EQ(d.txtDuration->text(), QStringLiteral("5"));
    EXPECT_EQ(get(QStringLiteral("Duration")), QStringLiteral("5"));
    QTest::keyClick(d.txtDuration, Qt::Key_Backspace);
    EXPECT_EQ(d.txtDuration->text(), QStringLiteral("5"));
    d.btnUp_Click();
    EXPECT_EQ(get(QStringLiteral("Duration")), QStringLiteral("6"));
    Controls::setText(d.txtDuration, QStringLiteral("1"));
    const int beeps = dialogs.beeps();
    d.btnDown_Click();
    EXPECT_EQ(d.txtDuration->text(), QStringLiteral("1"));
    EXPECT_EQ(dialogs.beeps(), beeps + 1);

    d.cmdSize_Click();
    EXPECT_EQ(d.Width(), frmDownload::kSmallWidth);
    EXPECT_EQ(d.cmdSize->text(), QStringLiteral(">"));
    EXPECT_EQ(get(QStringLiteral("FormSizeD")), QStringLiteral("0"));
    d.cmdExit_Click();
    EXPECT_EQ(get(QStringLiteral("FormSizeD")), QStringLiteral("0"));
    frmDownload& again = open({});
    EXPECT_EQ(again.Width(), frmDownload::kSmallWidth);
}

TEST_F(DownloadTest, PowerShowStepsEveryHalfSecondAndIsRefusedDuringARun)
{
    frmDownload& d = open(abc());
    ASSERT_EQ(d.cmdPause->text(), QStringLiteral("II")); // the run started the show
    d.imgPowerShow_Click();
    EXPECT_FALSE(d.txtPowershow->isHidden());
    EXPECT_TRUE(d.lblSec->isHidden());
    EXPECT_EQ(d.lblInfo->text(), QStringLiteral("Power Show Is On"));
    EXPECT_TRUE(d.mnuPower->isChecked());
    clock->advance(5000);  // the step armed before still uses the delay
    const int row = d.lstDownloaded->currentRow();
    clock->advance(500);
    EXPECT_EQ(d.lstDownloaded->currentRow(), (row + 1) % 3);
    clock->advance(3000);
    EXPECT_TRUE(d.lblInfo->isHidden()); // the status text is gone after 3 s
    d.txtPowershow_DblClick();
    EXPECT_TRUE(d.txtPowershow->isHidden());
    EXPECT_TRUE(d.mnuPower->isChecked()); // the double click leaves the mark

    d.lstDownloaded->setEnabled(false);
    const int beeps = dialogs.beeps();
    d.imgPowerShow_Click();
    EXPECT_EQ(dialogs.beeps(), beeps + 1);
    EXPECT_EQ(d.lblInfo->text(), QStringLiteral("Disabled While Downloading"));
    EXPECT_TRUE(d.txtPowershow->isHidden());
}

TEST_F(DownloadTest, ToolBarsAndKeepOnTopAreStoredAndComeBack)
{
    frmDownload& d = open({});
    d.lblShrink_Click();
    EXPECT_TRUE(d.lblSlot[1]->isHidden());
    EXPECT_TRUE(d.imgFavorites2->isHidden());
    EXPECT_EQ(d.lblShrink->text(), QStringLiteral(">"));
    EXPECT_EQ(d.lblShrink->toolTip(), QStringLiteral("Show Sorted Favorites Tool Bar"));
    EXPECT_EQ(get(QStringLiteral("Toolbar1")), QStringLiteral("0"));

    d.onTopPopup(Qt::RightButton);
    EXPECT_EQ(d.mnuOnTop->text(), QStringLiteral("Keep On Top"));
    d.mnuPopupOnTop->hide();
    d.mnuOnTop_Click();
    EXPECT_EQ(get(QStringLiteral("KeepOnTop")), QStringLiteral("1"));
    EXPECT_EQ(Controls::value(d.chkKeepOnTop), 1);
    EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);

    d.cmdExit_Click();
    frmDownload& again = open({});
    EXPECT_TRUE(again.lblSlot[10]->isHidden());
    EXPECT_FALSE(again.lblShrink2->text() == QStringLiteral(">"));
    EXPECT_EQ(Controls::value(again.chkKeepOnTop), 1);
}

TEST_F(DownloadTest, TheLinkLabelTriesTheBrowsersThenTheSmallBrowserThenSaysSo)
{
    frmDownload& d = open({});
    d.lblTarvek1_Click();
    EXPECT_EQ(launcher.count(QStringLiteral("navello")), 1);
    const auto prefs = TextFiles::readLines(Paths::dataFile(QStringLiteral("prefs.txt")));
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->value(0), frmDownload::productAddress());
    EXPECT_TRUE(dialogs.messages().isEmpty());

    launcher.answers.insert(QStringLiteral("navello"), false);
    d.lblTarvek1_Click();
    d.Picture1_DblClick();
    EXPECT_EQ(titles(), (QStringList{"Browser Search Error 2", "Browser Search Error 3"}));
    EXPECT_TRUE(dialogs.messages()[0].text.contains(frmDownload::productAddress() + "/howto.htm"));
}

TEST_F(DownloadTest, AddressesTooShortOrTooDeepSayWhyAndStillNameTheirFile)
{
    const QString deep = QStringLiteral("http://h") + QStringLiteral("/d").repeated(12) + QStringLiteral("/x.jpg");
    const struct {
        QString address;
        QString name;
        QStringList titles;
    } rows[] = {
        {kSite + "a.png", "a.png", {}},
        {"x.jpg", "x.jpg", {"subStripString Error 446"}},
        {"abcdefg", "abcdefg", {}},
        {deep, "x.jpg", {"Error"}},
    };
    frmDownload& d = open({});
    for (const auto& r : rows) {
        SCOPED_TRACE(r.address.toStdString());
        dialogs.clear();
        d.SourceFile = QStringLiteral("from an earlier address");
        d.txtFrom->setText(r.address);
        d.subStripWebString();
        EXPECT_EQ(d.SourceFile, r.name);
        EXPECT_EQ(titles(), r.titles);
    }
}

TEST_F(DownloadTest, AMissingSaveFolderIsMadeAtTheRunsStart)
{
    QDir(folder).removeRecursively();
    open(abc());
    EXPECT_EQ(saved().size(), 3);
}

TEST_F(DownloadTest, AnEmptySaveFolderClosesTheWindowAfterItsBox)
{
    set(QStringLiteral("Destination"), QString());
    open(abc());
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Enter Path Error 1356")});
    EXPECT_FALSE(frmDownload::exists());
    EXPECT_TRUE(transfer.requests.isEmpty());
}

TEST_F(DownloadTest, AQueueRunGivesTheSecondSiteTheNextNumber)
{
    f().indQ = true;
    f().varP = 2;
    f().indQLoad = true;
    frmDownload& d = open({kSite + "a.png", "#", kSite + "b.png", "#"});
    EXPECT_EQ(d.txtTotalImages->text(), QStringLiteral("2"));
    EXPECT_EQ(saved(), (QStringList{"1_a.png", "2_b.png"}));
    d.cmdExit_Click();
    EXPECT_FALSE(f().indQ); // no errors: the queue is emptied
    EXPECT_EQ(f().lblSites->text(), QStringLiteral("Total Sites: 0"));
}

// ---- The found list changing while the window copies it ----------------------------------

// The main window's search of a gallery page over the browser double, then its Tarvek button;
// `during` runs at the copy's wait at entry `at` of the found list, as a page event would.
class FoundListMeanwhile : public DownloadTest {
protected:
    void SetUp() override
    {
        DownloadTest::SetUp();
        set(QStringLiteral("Tips"), QStringLiteral("1"));
        loadAndGrow();
        f().txtToFolder->setText(folder);
        for (const QString& n : six)
            transfer.serve(kSite + "big/" + n, png(Qt::red));
        for (const QString& n : {QStringLiteral("x.jpg"), QStringLiteral("y.jpg")})
            transfer.serve(kSite + "big/" + n, png(Qt::blue));
        search(QStringLiteral("page.html"), six);
        ASSERT_EQ(f().lstFoundFiles->count(), 6) << "the gallery's files found";
        dialogs.clear();
    }
    FakeBrowserView& web() { return *static_cast<FakeBrowserView*>(f().web); }
    static QString gallery(const QStringList& names)
    {
        QString html = QStringLiteral("<html><body><table><tr>");
        for (const QString& n : names)
            html += QStringLiteral("<td><a href='big/%1'><img src='thumbs/%1'></a></td>").arg(n);
        return html + QStringLiteral("</tr></table></body></html>");
    }
    // A page the main window's browser reads through to its scan.
    void search(const QString& page, const QStringList& names)
    {
        f().txtUrl->setText(kSite + page);
        f().Image1_Click();
        web().setHtml(gallery(names));
        web().completeLoad();
    }
    // The main window's browser leaves for `page` and, when `names` is given, reads it.
    void pageChanges(const QString& page, const std::optional<QStringList>& names)
    {
        if (names)
            web().setHtml(gallery(*names));
        web().navigate(kSite + page);
        if (names)
            web().completeLoad();
    }
    // Presses Tarvek; `during` runs once, in the copy's wait at entry `at`.
    void handOver(int at, std::function<void()> during)
    {
        QObject::connect(f().lstFoundFiles, &QListWidget::currentRowChanged, f().lstFoundFiles,
                         [this, at, during = std::move(during), done = false](int row) mutable {
                             rows << row;
                             if (row == at && !done) {
                                 done = true;
                                 soon(during);
                             }
                         });
        QObject::connect(&frmDownload::instance(), &QWidget::windowTitleChanged, [this](const QString& t) { captions << t; });
        f().cmdLoad_Click();
    }
    QStringList copied() const { return items(frmDownload::instance().lstFoundFiles); }

    const QStringList six = {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg"};
    QList<int> rows;
};

struct Meanwhile {
    const char* name;
    int at;               // the copy's entry when it happens
    const char* page;     // where the main window's browser goes
    std::optional<QStringList> read;   // the files of the page read there; none: not read
    int mainListAfter;
    QList<int> stepped;   // the rows of the main window's list selected by the copy
    friend void PrintTo(const Meanwhile& m, std::ostream* os) { *os << m.name; }
};

class FoundListChanges : public FoundListMeanwhile, public ::testing::WithParamInterface<Meanwhile> {};

TEST_P(FoundListChanges, TheWindowCopiesAndSavesTheListAsHandedOver)
{
    const Meanwhile& c = GetParam();
    handOver(c.at, [this, &c] { pageChanges(QString::fromLatin1(c.page), c.read); });

    ASSERT_TRUE(frmDownload::exists());
    EXPECT_EQ(copied(), six);
    EXPECT_EQ(f().lstFoundFiles->count(), c.mainListAfter);
    // The selection stepped through the rows there were, each once.
    QList<int> stepped;
    for (int row : std::as_const(rows))
        if (row >= 0)
            stepped << row;
    EXPECT_EQ(stepped, c.stepped);
    EXPECT_TRUE(captionsInOrder({title("Saving 1 Of 6"), title("Saving 6 Of 6"), title("Finished Saving!")}))
        << captions.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(saved(), (QStringList{"1_a.jpg", "1_b.jpg", "1_c.jpg", "1_d.jpg", "1_e.jpg", "1_f.jpg"}));
    EXPECT_EQ(transfer.requests.size(), 6);
    frmDownload::instance().cmdExit_Click();
}

INSTANTIATE_TEST_SUITE_P(
    AtTheCopysWait, FoundListChanges,
    ::testing::Values(Meanwhile{"ThePageIsLeft", 1, "next.html", std::nullopt, 0, {0, 1}},
                      Meanwhile{"AShorterPageIsRead", 3, "two.html", QStringList{"x.jpg", "y.jpg"}, 2, {0, 1, 2, 3}},
                      Meanwhile{"APageWithoutPicturesIsRead", 0, "none.html", QStringList{}, 0, {0}},
                      Meanwhile{"TheLastEntryIsLeft", 5, "next.html", std::nullopt, 0, {0, 1, 2, 3, 4, 5}}),
    [](const ::testing::TestParamInfo<Meanwhile>& i) { return std::string(i.param.name); });

// A second hand-off while the first still copies (a search ending under Auto Tarvek makes
// one): the second takes the window over and saves its own list once; the first stops.
TEST_F(FoundListMeanwhile, AHandOffWhileTheCopyWaitsTakesTheWindowOver)
{
    handOver(2, [this] {
        pageChanges(QStringLiteral("two.html"), QStringList{"x.jpg", "y.jpg"});
        f().cmdLoad_Click();
    });

    ASSERT_TRUE(frmDownload::exists());
    EXPECT_EQ(copied(), (QStringList{"x.jpg", "y.jpg"}));
    EXPECT_EQ(saved(), (QStringList{"1_x.jpg", "1_y.jpg"}));
    EXPECT_EQ(transfer.requests.size(), 2);
    EXPECT_EQ(captions.count(title("Finished Saving!")), 1) << captions.join(QLatin1Char('\n')).toStdString();
    frmDownload::instance().cmdExit_Click();
}

} // namespace
