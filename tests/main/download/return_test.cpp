// Return after a run that stopped, on a real X display under a window manager: the page is
// searched in the real browser engine on a loopback server, Auto Tarvek hands the six pictures
// found to the download window, the run ends one way or another, and Return is clicked on the
// display. The main window comes back with nothing starting by itself, also when the page on
// show goes on reloading itself.
#include "tests/main/MainFixture.h"
#include "tests/main/download/LoopbackRun.h"
#include "tests/main/download/Pictures.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/UserInput.h"
#include "tests/support/WindowManager.h"

#include "main/scan/SiteLog.h"
#include "platform/TextFiles.h"
#include "platform/Controls.h"

#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

namespace {

constexpr int kHangMs = 120000;

QStringList savedIn(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

class ReturnTest : public MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        const QString wm = TestX::startWindowManager();
        ASSERT_TRUE(wm.isEmpty()) << wm.toStdString();
        BrowserView::setFactory({});
    }
};

enum class Stop { FolderGone, Cancel, RunEnds };

struct ReturnRow {
    const char* name;
    const char* page;
    Stop stop;
    const char* caption;
    bool reloadsItself;
};

const ReturnRow kReturnRows[] = {
    {"the save folder renamed", "/page.html", Stop::FolderGone, "Download Stopped", false},
    {"Cancel clicked", "/page.html", Stop::Cancel, "Download Stopped", false},
    {"every picture saved", "/page.html", Stop::RunEnds, "Finished Saving!", false},
    {"a page that refreshes itself", "/refresh.html", Stop::RunEnds, "Finished Saving!", true},
    {"a page that reloads itself by script", "/reload.html", Stop::RunEnds, "Finished Saving!", true},
};

// Each row a case of its own, from the program's start: each waits on the engine and the display.
class ReturnRowTest : public ReturnTest, public ::testing::WithParamInterface<ReturnRow> {};

// However the run ended (the save folder gone, Cancel, every file saved), Return shows the main
// window idle, and it stays so. The engine reports the searched page complete once more after
// that (it does so at times once the loading it held while the run ran has stopped; the test
// reports it itself, as the view does); a page that refreshes itself, or reloads itself by
// script, is loaded again and again, during the run and after Return. That page's search ended
// with the hand-off: no new run starts, and the site log holds one entry for each search.
TEST_P(ReturnRowTest, AfterAnyStopReturnBringsTheMainWindowBackWithNothingStartingByItself)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const RealTime realTime(&clock.clock);
    LoopbackServer server;
    QByteArray links;
    for (int i = 0; i < 6; ++i) {
        const QString name = QStringLiteral("/big%1.jpg").arg(i);
        server.serve(name, LoopbackServer::bytes(png(QColor::fromHsv(i * 60, 200, 200))));
        links += "<a href='" + name.toUtf8() + "'>picture</a>\n";
    }
    const auto page = [&](const QByteArray& head, const QByteArray& tail) {
        return LoopbackServer::bytes("<html><head><title>Six</title>" + head + "</head><body>" + links + tail
                                         + "</body></html>",
                                     "text/html");
    };
    server.serve("/page.html", page({}, {}));
    server.serve("/refresh.html", page("<meta http-equiv='refresh' content='1'>", {}));
    server.serve("/reload.html", page({}, "<script>setTimeout(function () { location.reload(); }, 1000);</script>"));

    for (const auto& [key, value] : {std::pair{"AutoTarvek", "1"}, std::pair{"Loop", "0"}, std::pair{"Tips", "1"},
                                     std::pair{"DisableIELP", "1"}, std::pair{"SaveLog", "1"},
                                     std::pair{"FirstSize", "2"}, std::pair{"FirstRun", "1"}})
        set(QString::fromLatin1(key), QString::fromLatin1(value));
    f().Form_Load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f().isVisible() && !f().timerLF->enabled(); }, kHangMs))
        << "the main window grown in";
    ASSERT_EQ(Controls::value(f().chkAutoTarvek), 1);
    const auto logLines = [] { return TextFiles::readLines(SiteLog::path()).value_or(QStringList()).size(); };
    const qsizetype logged = logLines();
    {
        const ReturnRow& c = GetParam();
        SCOPED_TRACE(c.name);
        const QString folder = TestEnv::makeDir(QStringLiteral("saves"));
        f().txtToFolder->setText(folder);
        const int asked = int(server.requests().count(QStringLiteral("/big0.jpg")));

        // The run happens inside the search's end, with the test's wait on the stack: the stop
        // comes from a timer once two pictures are saved.
        bool stopped = c.stop == Stop::RunEnds;
        QTimer stopper;
        QObject::connect(&stopper, &QTimer::timeout, [&] {
            if (stopped || savedIn(folder).size() < 2)
                return;
            stopped = true;
            if (c.stop == Stop::FolderGone)
                EXPECT_TRUE(QDir().rename(folder, folder + QStringLiteral("-moved")));
            else
                EXPECT_TRUE(TestX::clickCentre(frmDownload::instance().cmdCancel));
        });
        stopper.start(20);
        Controls::setText(f().txtUrl, server.url(QString::fromLatin1(c.page)).toString());
        f().Image1_Click();
        const QString ended = frmDownload::caption(QString::fromLatin1(c.caption));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return frmDownload::exists() && frmDownload::instance().loaded() && frmDownload::instance().windowTitle() == ended
                && frmDownload::instance().cmdExit->isEnabled() && !frmDownload::instance().cmdCancel->isEnabled();
        }, kHangMs)) << "the run ended with " << c.caption;
        stopper.stop();
        EXPECT_TRUE(stopped);
        EXPECT_EQ(server.requests().count(QStringLiteral("/big0.jpg")), asked + 1);

        ASSERT_TRUE(TestX::clickCentre(frmDownload::instance().cmdExit));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frmDownload::exists(); }, kHangMs)) << "the download window gone";
        ASSERT_TRUE(QTest::qWaitFor([&] { return f().isVisible() && !f().timerLF->enabled(); }, kHangMs))
            << "the main window grown in again";

        if (c.reloadsItself) {
            // Asked for twice more: the first of these loads has completed and set off the second.
            const qsizetype loads = server.requests().count(QString::fromLatin1(c.page));
            ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().count(QString::fromLatin1(c.page)) >= loads + 2; },
                                        kHangMs))
                << "the page loaded again";
        } else {
            emit f().web->documentComplete(f().web->address());
        }
        ASSERT_TRUE(snapshotAnswered(f().web, kHangMs)) << "the page's snapshot";

        EXPECT_FALSE(frmDownload::exists()) << "a new run started by itself";
        EXPECT_EQ(server.requests().count(QStringLiteral("/big0.jpg")), asked + 1);
        EXPECT_EQ(logLines(), logged + 2) << "one site-log entry for the search";
        EXPECT_TRUE(f().isVisible());
        EXPECT_EQ(f().windowTitle(), QStringLiteral("Web Picture Tarvek Revize"));
        EXPECT_EQ(f().lstFoundFiles->count(), 0);
        EXPECT_TRUE(Controls::isShown(f().Image1));
        if (frmDownload::exists())
            frmDownload::instance().cmdExit_Click();
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ReturnRowTest, ::testing::ValuesIn(kReturnRows),
                         [](const ::testing::TestParamInfo<ReturnRow>& info) { return std::to_string(info.index); });

} // namespace
