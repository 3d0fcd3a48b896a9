#include "tests/main/download/LoopbackRun.h"
#include "tests/main/download/PauseLog.h"
#include "tests/main/download/Pictures.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/HangGuard.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/FolderMishap.h"

#include "engines/files/PartFile.h"
#include "engines/show/LocalNames.h"
#include "main/download/frmDownload.h"
#include "platform/Controls.h"
#include "platform/FormTimer.h"
#include "platform/TextFiles.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace {

constexpr int kHangMs = 120000;

// Reads the movie list whenever the player is started.
struct PlayerStarts : FakeLauncher {
    QList<QStringList> lists;
    bool start(const QString& name, const QStringList& args, Show show) override
    {
        lists << TextFiles::readLines(Paths::dataFile(QStringLiteral("mplayer.txt"))).value_or(QStringList{name});
        return FakeLauncher::start(name, args, show);
    }
};

// A whole run with the real transfer against a loopback server: every kind of answer a web
// site gives, and what the save folder holds afterwards.
TEST_F(DownloadLoopbackTest, EachAnswerOfTheServerEndsAsSavedOrDroppedWithNothingLeftBehind)
{
    LoopbackServer server;
    using R = LoopbackServer;
    const QByteArray red = png(Qt::red);
    const QByteArray blue = png(Qt::blue);
    server.serve("/a.png", R::bytes(red, "image/png"));
    server.serve("/err.png", R::status(500, "<html>oops</html>"));
    server.serve("/b.png", R::bytes(blue, "image/png"));
    server.serve("/redir.png", R::redirect("/b.png"));
    server.serve("/evil.png", R::redirect("file:///etc/passwd"));
    server.serve("/cut.png", R::cut(red + QByteArray(4000, 'x'), 100));
    server.serve("/stall.png", R::stall(QByteArray(4000, 'x'), 10));
    server.serve("/m255.avi", R::bytes(QByteArray(255, 'm'), "video/x-msvideo"));
    server.serve("/m256.avi", R::bytes(QByteArray(256, 'm'), "video/x-msvideo"));
    server.serve("/page.jpg", R::bytes("<html>not a picture</html>", "text/html"));
    server.serve("/t.png", R::bytes(blue, "image/png"));
    const QStringList paths = {"/a.png", "/missing.png", "/err.png", "/redir.png", "/evil.png",
                               "/cut.png", "/stall.png", "/m255.avi", "/m256.avi", "/page.jpg",
                               "/thumbfail.png"};
    ASSERT_TRUE(TextFiles::writeLines(Paths::dataFile(QStringLiteral("download.txt")),
                                      {server.url("/thumbfail.png").toString() + " " + server.url("/t.png").toString()}));

    const QString parent = TestEnv::makeDir(QStringLiteral("loopback"));
    const QString folder = parent + QStringLiteral("/saved");
    QDir(parent).removeRecursively();
    QDir().mkpath(folder);
    Settings::set(QStringLiteral("Destination"), folder);
    Settings::set(QStringLiteral("FirstSize"), QStringLiteral("2"));
    Settings::set(QStringLiteral("Loop"), QStringLiteral("0"));
    Controls::setValue(f().chkOverwrite, 1);
    f().txtToFolder->setText(folder);
    f().varKeepProcessing = true; // Ignore Errors: no question per failure
    f().indCancel = 0;
    f().hide();
    for (const QString& p : paths)
        f().lstFoundFiles->addItem(server.url(p).toString());
    f().indFoundFiles = int16_t(paths.size());
    dialogs.clear();

    frmDownload& d = frmDownload::instance();
    d.Form_Load();

    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              (QStringList{"1_a.png", "1_m256.avi", "1_redir.png", "1_thumbfail.png"}));
    EXPECT_EQ(QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"saved"});
    auto bytesOf = [&](const QString& name) {
        QFile f(folder + "/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(bytesOf("1_redir.png"), blue);
    EXPECT_EQ(bytesOf("1_thumbfail.png"), blue);
    QStringList listed;
    for (int i = 0; i < d.lstDownloaded->count(); ++i)
        listed << d.lstDownloaded->item(i)->text().section('/', -1);
    EXPECT_EQ(listed, (QStringList{"1_a.png", "1_redir.png", "1_m256.avi", "1_thumbfail.png"}));
    // missing, err, evil, cut, stall, m255 and page each count once.
    EXPECT_EQ(d.lblError->text(), QStringLiteral("Download Errors: 7"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    const auto movies = TextFiles::readLines(Paths::dataFile(QStringLiteral("mplayer.txt")));
    ASSERT_TRUE(movies);
    EXPECT_EQ(*movies, QStringList{folder + "/1_m256.avi"});
    EXPECT_FALSE(server.lastUserAgent().isEmpty());
    d.cmdExit_Click();
}

// A server that sends a picture at 20 bytes every 50 ms, for far longer than the test may
// wait: the run ends only when something stops it. Closing the window, pressing Cancel or the
// program's quit during it stops the transfer: the run returns, no file and no partial file
// stays, the next file is never asked for, and after a close the main window is back without
// the stop's caption pauses. A Pause pressed just before or just after the Cancel leaves the
// run stopped: "Download Stopped", the pause buttons gone, no paused picture.
TEST_F(DownloadLoopbackTest, ClosingCancellingOrQuittingDuringASlowTransferStopsItAtOnce)
{
    // Real time throughout, on a clock that keeps the waits the close asks for.
    PauseLog pauses;
    const RealTime realTime(&clock.clock, &pauses);
    enum class Way { Close, Cancel, PauseThenCancel, CancelThenPause, Quit };
    struct Case { const char* title; Way way; };
    for (const Case c : {Case{"close", Way::Close}, Case{"cancel", Way::Cancel},
                         Case{"pause-then-cancel", Way::PauseThenCancel},
                         Case{"cancel-then-pause", Way::CancelThenPause}, Case{"quit", Way::Quit}}) {
        LoopbackServer server;
        server.serve("/slow.png", LoopbackServer::slow(png(Qt::red) + QByteArray(2000000, 'x'), 20, 50));
        server.serve("/next.png", LoopbackServer::bytes(png(Qt::blue), "image/png"));
        const QString folder = freshFolder(QStringLiteral("slow-") + c.title);
        frmDownload& d = prepare(server, {"/slow.png", "/next.png"}, folder, true, false);
        bool stopSent = false;
        const auto click = [](QPushButton* first, QPushButton* twin) {
            QTest::mouseClick(Controls::isShown(twin) ? twin : first, Qt::LeftButton);
        };
        bool pauseSent = false;
        const auto pause = [&] {
            pauseSent = true;
            click(d.cmdPauseDownload, d.cmdPauseDownload2);
        };
        QTimer stopper;
        stopper.setInterval(20);
        QObject::connect(&stopper, &QTimer::timeout, [&] {
            if (!server.requests().contains("/slow.png"))
                return;
            stopper.stop();
            QTimer::singleShot(1000, [&] { // well inside the body
                stopSent = true;
                pauses.asked.clear();
                pauses.keeping = true;
                if (c.way == Way::PauseThenCancel)
                    pause();
                if (c.way == Way::CancelThenPause)
                    QTimer::singleShot(100, &d, pause); // inside the stop's caption wait
                if (c.way == Way::Close)
                    d.close();
                else if (c.way == Way::Quit)
                    QCoreApplication::exit(0);
                else
                    click(d.cmdCancel, d.cmdCancel2);
            });
        });
        stopper.start();

        // The run happens inside the opening; it returns once stopped. The quit is the
        // program's own: the opening runs inside the program's event loop.
        {
            const HangGuard guard(std::string("the run with a slow transfer, stopped by ") + c.title,
                                  std::chrono::seconds(kHangMs / 1000));
            if (c.way == Way::Quit) {
                QTimer::singleShot(0, [&d] { d.Form_Load(); });
                QCoreApplication::exec();
            } else {
                d.Form_Load();
            }
        }
        ASSERT_TRUE(stopSent) << c.title;
        if (c.way == Way::PauseThenCancel || c.way == Way::CancelThenPause) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return pauseSent; }, kHangMs)) << c.title;
        }
        // Input held while the file came reaches its buttons now, as it does in the program.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(everything(folder), QStringList()) << c.title;
        EXPECT_FALSE(server.requests().contains("/next.png")) << c.title;
        EXPECT_TRUE(dialogs.messages().isEmpty()) << c.title;
        if (c.way == Way::Close) {
            EXPECT_TRUE(d.isHidden());
            EXPECT_TRUE(QTest::qWaitFor([this] { return !f().isHidden(); }, kHangMs));
            pauses.keeping = false;
            // The goal is the main window back half a second after the close: the close itself
            // waits 200 ms, the stop's caption pauses are left out.
            EXPECT_LT(pauses.total(), 500) << ::testing::PrintToString(pauses.asked);
            EXPECT_TRUE(QTest::qWaitFor([this] { return !f().timerLF->enabled(); }, kHangMs)); // grown in
        } else {
            if (c.way != Way::Quit) {
                EXPECT_EQ(d.windowTitle(), frmDownload::caption(QStringLiteral("Download Stopped"))) << c.title;
                EXPECT_TRUE(d.imgDownloadPaused->isHidden()) << c.title;
                EXPECT_FALSE(d.imgDownloadStopped->isHidden()) << c.title;
                EXPECT_TRUE(d.cmdPauseDownload->isHidden() && d.cmdPauseDownload2->isHidden()) << c.title;
            }
            d.cmdExit_Click();
        }
        pauses.keeping = false;
        frmDownload::release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Cancel while a file comes: the greyed "Save To Folder" box names the newest file of the run
// that is on disk, or the save folder while none was saved; never the stopped file.
TEST_F(DownloadLoopbackTest, AfterACancelTheSaveToBoxNamesTheLastFileOnDisk)
{
    const RealTime realTime(&clock.clock);
    const struct {
        const char* name;
        QStringList paths;
        const char* shown; // "" = the folder
    } rows[] = {{"nothing saved yet", {"/slow.png", "/next.png"}, ""},
                {"one file saved", {"/a.png", "/slow.png", "/next.png"}, "1_a.png"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LoopbackServer server;
        server.serve("/a.png", LoopbackServer::bytes(png(Qt::green), "image/png"));
        server.serve("/slow.png", LoopbackServer::slow(png(Qt::red) + QByteArray(2000000, 'x'), 20, 50));
        server.serve("/next.png", LoopbackServer::bytes(png(Qt::blue), "image/png"));
        const QString folder = freshFolder(QStringLiteral("cancel-box"));
        frmDownload& d = prepare(server, row.paths, folder, true, false);
        QTimer stopper;
        stopper.setInterval(20);
        QObject::connect(&stopper, &QTimer::timeout, [&] {
            if (!server.requests().contains("/slow.png"))
                return;
            stopper.stop();
            QTimer::singleShot(500, [&d] {
                QTest::mouseClick(Controls::isShown(d.cmdCancel2) ? d.cmdCancel2 : d.cmdCancel, Qt::LeftButton);
            });
        });
        stopper.start();
        {
            const HangGuard guard("a run stopped during a slow transfer", std::chrono::seconds(kHangMs / 1000));
            d.Form_Load();
        }
        ASSERT_EQ(d.windowTitle(), frmDownload::caption(QStringLiteral("Download Stopped")));
        const QString expected = *row.shown ? folder + QLatin1Char('/') + QLatin1String(row.shown) : folder;
        EXPECT_EQ(d.txtTo->text(), expected);
        EXPECT_EQ(d.txtTo->toolTip(), expected);
        EXPECT_FALSE(d.txtTo->isEnabled());
        EXPECT_EQ(everything(folder), *row.shown ? QStringList{QString::fromLatin1(row.shown)} : QStringList());
        d.cmdExit_Click();
        frmDownload::release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A file that fails on the way keeps the numbers of the files after it: the third of three is
// "Saving 3 Of 3" before it is asked for, and the run ends with the finish once it is saved.
// A run with no file to save never says it saved, whatever count it was handed.
TEST_F(DownloadLoopbackTest, TheSavingCaptionsNumberEachFileByItsPlaceAndAnEmptyRunClaimsNothing)
{
    LoopbackServer server;
    server.serve("/a.png", LoopbackServer::bytes(png(Qt::red), "image/png"));
    server.serve("/c.png", LoopbackServer::bytes(png(Qt::blue), "image/png"));
    const QString folder = freshFolder(QStringLiteral("captions"));
    frmDownload& d = prepare(server, {"/a.png", "/missing.png", "/c.png"}, folder, true, true);
    // Each caption with the number of files asked for when it was shown.
    QList<QPair<QString, qsizetype>> captions;
    QObject::connect(&d, &QWidget::windowTitleChanged, [&](const QString& title) {
        captions << qMakePair(title.section(QStringLiteral(" - "), 1), server.requests().size());
    });
    d.Form_Load();
    ASSERT_EQ(server.requests(), (QStringList{"/a.png", "/missing.png", "/c.png"}));
    QStringList saving;
    for (const auto& [caption, asked] : captions) {
        if (caption.startsWith(QLatin1String("Saving ")))
            saving << caption + QStringLiteral(" @") + QString::number(asked);
    }
    EXPECT_EQ(saving, (QStringList{"Saving 1 Of 3 @0", "Saving 2 Of 3 @1", "Saving 3 Of 3 @2"}));
    EXPECT_EQ(d.windowTitle(), frmDownload::caption(QStringLiteral("Finished Saving!")));
    EXPECT_FALSE(d.imgFinished->isHidden());
    EXPECT_EQ(everything(folder), (QStringList{"1_a.png", "1_c.png"}));
    EXPECT_EQ(d.txtTo->text(), folder + QStringLiteral("/1_c.png"));
    d.cmdExit_Click();
    frmDownload::release();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The count says two, the list holds none.
    frmDownload& empty = prepare(server, {}, folder, true, true);
    f().indFoundFiles = 2;
    QStringList titles;
    QObject::connect(&empty, &QWidget::windowTitleChanged, [&titles](const QString& title) { titles << title; });
    empty.Form_Load();
    EXPECT_FALSE(titles.contains(frmDownload::caption(QStringLiteral("Finished Saving!"))))
        << titles.join(QLatin1Char('|')).toStdString();
    for (const QString& title : titles)
        EXPECT_FALSE(title.contains(QLatin1String("Saving"))) << title.toStdString();
    EXPECT_EQ(server.requests().size(), 3);
    EXPECT_TRUE(empty.imgFinished->isHidden());
    empty.cmdExit_Click();
}

// A run in which every file failed, each error question answered Yes, saved nothing and never
// says it finished saving; it ends under the window's plain caption with nothing in the folder.
TEST_F(DownloadLoopbackTest, ARunWhoseEveryFileFailedNeverSaysItFinishedSaving)
{
    LoopbackServer server;
    const QString folder = freshFolder(QStringLiteral("failed"));
    frmDownload& d = prepare(server, {"/gone1.jpg", "/gone2.jpg"}, folder, true, false);
    dialogs.queueAnswer(Mb::Yes);
    dialogs.queueAnswer(Mb::Yes);
    QStringList titles;
    QObject::connect(&d, &QWidget::windowTitleChanged, [&titles](const QString& title) { titles << title; });
    d.Form_Load();
    ASSERT_EQ(server.requests(), (QStringList{"/gone1.jpg", "/gone2.jpg"}));
    EXPECT_EQ(dialogs.messageTitles(), QStringList(2, QStringLiteral("Web Site Security Features Might Be ON")));
    EXPECT_FALSE(titles.contains(frmDownload::caption(QStringLiteral("Finished Saving!"))))
        << titles.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(d.windowTitle(), frmDownload::caption());
    EXPECT_EQ(everything(folder), QStringList());
    EXPECT_EQ(d.lstDownloaded->count(), 0);
    d.cmdExit_Click();
}

// Three movies with a list file already there: each rewrite goes in whole, so a reader polling
// the file never finds it empty or cut, and the player starts only once its list is written.
TEST_F(DownloadLoopbackTest, TheMovieListIsNeverEmptyOrPartialAndThePlayerStartsAfterIt)
{
    const RealTime realTime(&clock.clock); // the rewrite's own wait lasts its 300 ms
    LoopbackServer server;
    QStringList paths;
    for (int m = 1; m <= 3; ++m) {
        paths << QStringLiteral("/m%1.avi").arg(m);
        server.serve(paths.back(), LoopbackServer::bytes(QByteArray(300 + m, 'm'), "video/x-msvideo"));
    }
    const QString folder = freshFolder(QStringLiteral("movies"));
    const QString list = Paths::dataFile(QStringLiteral("mplayer.txt"));
    ASSERT_TRUE(TextFiles::writeLines(list, {QStringLiteral("/old/one.avi")}));
    QList<QStringList> allowed = {{QStringLiteral("/old/one.avi")}};
    for (int m = 1; m <= 3; ++m)
        allowed << allowed.back().mid(m == 1 ? 1 : 0) + QStringList{folder + QStringLiteral("/1_m%1.avi").arg(m)};
    PlayerStarts player;

    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    QList<QByteArray> bad;
    std::thread reader([&] {
        while (!done.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            QFile f(list);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray b = f.readAll();
            ++reads;
            QStringList lines = QString::fromUtf8(b).split(QStringLiteral("\r\n"));
            const bool whole = b.endsWith("\r\n") && lines.takeLast().isEmpty();
            if ((!whole || !allowed.contains(lines)) && bad.size() < 5)
                bad << b;
        }
    });
    frmDownload& d = prepare(server, paths, folder, true, true);
    d.Form_Load();
    done.store(true);
    reader.join();

    EXPECT_GT(reads.load(), 0);
    EXPECT_TRUE(bad.isEmpty()) << bad.value(0).toStdString();
    EXPECT_EQ(player.lists, allowed.mid(1));
    d.cmdExit_Click();
}

// Auto Rename off: a file the server answers with an error page under a picture name never
// costs the user the picture already in the folder; a real picture replaces it.
TEST_F(DownloadLoopbackTest, OverwriteModeKeepsTheUsersFileUnlessTheNewOneIsGood)
{
    LoopbackServer server;
    server.serve("/b.png", LoopbackServer::bytes("<html>not here</html>", "text/html"));
    server.serve("/c.png", LoopbackServer::bytes(png(Qt::blue), "image/png"));
    server.serve("/m.avi", LoopbackServer::bytes(QByteArray(100, 'm'), "video/x-msvideo"));
    const QString folder = freshFolder(QStringLiteral("overwrite"));
    const QByteArray mine = png(Qt::green);
    const QByteArray myMovie(4000, 'v');
    for (const auto& [name, bytes] : {std::pair{"b.png", mine}, std::pair{"c.png", mine}, std::pair{"m.avi", myMovie}}) {
        QFile out(folder + "/" + name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    frmDownload& d = prepare(server, {"/b.png", "/c.png", "/m.avi"}, folder, false, true);

    d.Form_Load();

    EXPECT_EQ(bytesOf(folder + "/b.png"), mine);          // the error page is gone, the picture back
    EXPECT_EQ(bytesOf(folder + "/c.png"), png(Qt::blue)); // a good picture replaced it
    EXPECT_EQ(bytesOf(folder + "/m.avi"), myMovie);       // too small to be a movie
    EXPECT_EQ(everything(folder), (QStringList{"b.png", "c.png", "m.avi"}));
    EXPECT_EQ(d.lblError->text(), QStringLiteral("Download Errors: 2"));
    d.cmdExit_Click();
}

// A save folder named by bytes that are not UTF-8 (below such a home folder, say) gets the run's
// files as named, numbered after what it holds; in overwrite mode the user's file there is kept
// until the new one passes; the movie list names the movie by its bytes; nothing is made or
// looked for under a lookalike beside it.
TEST_F(DownloadLoopbackTest, ASaveFolderNamedByAnyBytesGetsTheFilesAsNamed)
{
    LoopbackServer server;
    server.serve("/a.png", LoopbackServer::bytes(png(Qt::red), "image/png"));
    server.serve("/m.avi", LoopbackServer::bytes(QByteArray(3000, 'm'), "video/x-msvideo"));
    server.serve("/b.png", LoopbackServer::bytes("<html>not here</html>", "text/html"));
    const QByteArray base = QFile::encodeName(freshFolder(QStringLiteral("bytes")));
    const QByteArray folder = base + "/sa\xffve";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const auto names = [](const QByteArray& dir) {
        QList<QByteArray> out;
        if (DIR* d = ::opendir(dir.constData())) {
            while (const dirent* e = ::readdir(d))
                if (e->d_name[0] != '.')
                    out << QByteArray(e->d_name);
            ::closedir(d);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    const auto content = [](const QByteArray& path) {
        QFile f;
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        QByteArray out;
        if (fd >= 0 && f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            out = f.readAll();
        return out;
    };
    const QString named = LocalNames::decode(folder);

    frmDownload& d = prepare(server, {"/a.png", "/m.avi"}, named, true, true);
    d.Form_Load();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << titles().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(names(folder), (QList<QByteArray>{"1_a.png", "1_m.avi"}));
    EXPECT_EQ(content(folder + "/1_a.png"), png(Qt::red));
    EXPECT_EQ(content(Paths::native(Paths::dataFile(QStringLiteral("mplayer.txt")))), folder + "/1_m.avi\r\n");
    d.cmdExit_Click();

    const QByteArray mine = png(Qt::green);
    const int fd = ::open((folder + "/b.png").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, mine.constData(), mine.size()), mine.size());
    ::close(fd);
    frmDownload& again = prepare(server, {"/b.png"}, named, false, true);
    again.Form_Load();
    EXPECT_EQ(content(folder + "/b.png"), mine);
    EXPECT_EQ(names(folder), (QList<QByteArray>{"1_a.png", "1_m.avi", "b.png"}));
    EXPECT_EQ(names(base), QList<QByteArray>{"sa\xffve"});
    again.cmdExit_Click();
}

// A save folder that refuses the files (no room, a read-only disk): the first failure gets
// one box that speaks of the folder and gives the system's reason, Ignore Errors or not, the
// run fetches nothing more, and its end says it stopped, also where the failing file was the
// last one and the finish had already been shown.
TEST_F(DownloadLoopbackTest, ASaveFolderThatRefusesFilesGetsOneBoxWithItsReasonAndStopsTheRun)
{
    LoopbackServer server;
    server.serve("/big.png", LoopbackServer::bytes(png(Qt::red) + QByteArray(300000, 'x'), "image/png"));
    server.serve("/a.png", LoopbackServer::bytes(png(Qt::red), "image/png"));
    server.serve("/b.png", LoopbackServer::bytes(png(Qt::blue), "image/png"));
    enum class Refusal { Full, ReadOnly };
    const struct {
        const char* name;
        Refusal refusal;
        QStringList paths;
        bool ignoreErrors;
    } cases[] = {
        {"full, asking", Refusal::Full, {"/big.png", "/a.png", "/b.png"}, false},
        {"full, ignoring errors", Refusal::Full, {"/big.png", "/a.png", "/b.png"}, true},
        {"read-only, asking", Refusal::ReadOnly, {"/a.png", "/b.png"}, false},
        {"read-only, ignoring errors", Refusal::ReadOnly, {"/a.png", "/b.png"}, true},
        {"read-only, one file", Refusal::ReadOnly, {"/b.png"}, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const QString folder = freshFolder(QStringLiteral("refusing-%1").arg(&k - cases));
        const int asked = int(server.requests().size());
        std::optional<SmallDisk> full;
        std::optional<ReadOnlyFolder> locked;
        int error = 0;
        if (k.refusal == Refusal::Full) {
            full.emplace(folder, 64 * 1024);
            error = full->error();
        } else {
            locked.emplace(folder);
            if (!locked->usable())
                GTEST_SKIP() << "this process writes into read-only folders";
            error = locked->error();
        }
        frmDownload& d = prepare(server, k.paths, folder, true, k.ignoreErrors);
        dialogs.queueAnswer(Mb::Yes); // what a question would be answered: the run must stop anyway
        d.Form_Load();

        EXPECT_EQ(dialogs.messageTitles(), QStringList{"Save Folder Error"});
        const QStringList texts = dialogs.messageTexts();
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts[0].startsWith("Cannot save files into the folder " + folder + "!")) << texts[0].toStdString();
        const QString first = folder + "/1_" + k.paths[0].mid(1);
        EXPECT_TRUE(texts[0].endsWith("\n\n" + QString::fromLocal8Bit(std::strerror(error)) + ": " + first))
            << texts[0].toStdString();
        EXPECT_FALSE(texts[0].contains("web site"));
        EXPECT_EQ(d.lblError->text(), QStringLiteral("Download Errors: 1"));
        EXPECT_EQ(d.windowTitle(), frmDownload::caption(QStringLiteral("Download Stopped")));
        EXPECT_EQ(d.lstDownloaded->count(), 0);
        EXPECT_EQ(everything(folder), QStringList());
        for (const QString& later : k.paths.mid(1))
            EXPECT_EQ(server.requests().mid(asked).count(later), 0) << later.toStdString();
        d.cmdExit_Click();
        frmDownload::release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The save folder changes under a transfer that has begun: removed, renamed, made read-only, or
// covered by another file system (a card mounted on it). The picture cannot be put under its
// name: the one "Save Folder Error" box gives the system's reason, the run stops, the picture is
// listed nowhere, and nothing is left behind (a part file a folder read-only by its mode keeps
// goes at a later run's sweep).
class DownloadFolderMishap : public DownloadLoopbackTest, public ::testing::WithParamInterface<FolderMishap::Kind> {};

TEST_P(DownloadFolderMishap, TheFailedSaveGetsTheSaveFolderBoxAndNothingIsLeft)
{
    FolderMishap mishap(GetParam(), TestEnv::makeDir(QStringLiteral("mishap-%1").arg(int(GetParam()))));
    if (!mishap.possible())
        GTEST_SKIP() << mishap.whyNot().toStdString();
    LoopbackServer server;
    // The first kilobyte, then nothing until the folder has changed.
    server.serve("/a.png", LoopbackServer::held(png(Qt::red) + QByteArray(20000, 'x'), 1000));
    server.serve("/b.png", LoopbackServer::bytes(png(Qt::blue), "image/png"));
    const QString folder = mishap.folder();
    frmDownload& d = prepare(server, {"/a.png", "/b.png"}, folder, true, false);
    bool happened = false;
    QTimer watcher;
    watcher.setInterval(5);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (server.bodyBytesSent("/a.png") < 1000)
            return;
        watcher.stop();
        happened = mishap.happen();
        server.release("/a.png");
    });
    watcher.start();
    {
        const HangGuard guard("the run whose save folder changes", std::chrono::seconds(kHangMs / 1000));
        d.Form_Load();
    }
    ASSERT_TRUE(happened);

    EXPECT_EQ(dialogs.messageTitles(), QStringList{"Save Folder Error"});
    const QStringList texts = dialogs.messageTexts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0], "Cannot save files into the folder " + folder + "! The download has been stopped.\n\n"
                            + QString::fromLocal8Bit(std::strerror(mishap.error())) + ": " + folder + "/1_a.png");
    EXPECT_EQ(d.lblError->text(), QStringLiteral("Download Errors: 1"));
    EXPECT_EQ(d.windowTitle(), frmDownload::caption(QStringLiteral("Download Stopped")));
    EXPECT_EQ(d.lstDownloaded->count(), 0);
    EXPECT_FALSE(server.requests().contains("/b.png"));
    d.cmdExit_Click();
    mishap.undo();
    const QStringList left = mishap.leftBehind();
    if (mishap.keepsPart()) {
        ASSERT_EQ(left.size(), 1);
        EXPECT_TRUE(PartFile::isPartName(QFile::encodeName(QFileInfo(left[0]).fileName()).constData()));
        PartFile::sweepStale(QFile::encodeName(folder));
        EXPECT_EQ(everything(folder), QStringList());
    } else {
        EXPECT_EQ(left, QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(SaveFolders, DownloadFolderMishap, ::testing::ValuesIn(FolderMishap::kAll),
                         [](const auto& info) { return FolderMishap::testName(info.param); });

} // namespace
