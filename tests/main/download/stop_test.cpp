// A run stopped while a file comes, on a real X display under a window manager, with real clicks
// on the window's buttons and the real transfer from a loopback server that serves the file slowly.
#include "tests/main/download/Pictures.h"
#include "tests/main/download/ScreenRun.h"
#include "tests/support/HangGuard.h"
#include "tests/support/UserInput.h"
#include "tests/support/XWindows.h"

#include "platform/TextFiles.h"
#include "shared/HandoverLists.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

constexpr int kHangMs = 120000;

using DownloadStopTest = DownloadScreenRunTest;

QStringList entries(const QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

// A click with the display's pointer in the middle of `b`, as a user gives it; false when the
// display does not show the button there to take it.
bool click(QPushButton* b)
{
    return b->isEnabled() && TestX::onTopAtItsCentre(b)
        && TestX::clickCentre(b);
}

// The stopped window shows and hands on the saved files alone: its lists, its count, its show
// buttons (a show needs two pictures), its caption, and the lists the viewer and the player get.
void checkWindow(frmDownload& d, const QStringList& saved, bool runEnded)
{
    ASSERT_TRUE(d.isVisible());
    EXPECT_EQ(entries(d.lstDownloaded), saved);
    EXPECT_EQ(entries(d.lstDownloaded2), QStringList());
    EXPECT_EQ(d.txtDownloadCount->text(), QString::number(saved.size()));
    for (QPushButton* b : {d.cmdPause, d.cmdPause2, d.cmdForward, d.cmdForward2, d.cmdBack, d.cmdBack2})
        EXPECT_EQ(b->isEnabled(), saved.size() > 1) << b->objectName().toStdString();
    EXPECT_EQ(d.windowTitle(), frmDownload::caption(runEnded ? QStringLiteral("Finished Saving!")
                                                             : QStringLiteral("Download Stopped")));
    d.mnuViewDL_Click();
    EXPECT_EQ(HandoverLists::readSlideList(), std::optional<QStringList>(saved));
    EXPECT_FALSE(QFile::exists(HandoverLists::movieListFile()));
}

} // namespace

// orange.jpg is saved, the second file comes at 20 KB/s (3 MB), yellow.jpg follows. However the
// second file ends unsaved (the Cancel of the status panel or of the bottom bar, the window's
// close, a Cancel in the wait before its transfer, the server cutting it off), it is neither
// listed nor counted: the downloaded list, the Pictures and Movies counters, the lists handed to
// the viewer and the player, and the show buttons tell only of the files in the folder.
TEST_F(DownloadStopTest, AFileThatIsNotSavedIsNeitherListedNorCountedWhateverEndedIt)
{
    const RealTime realTime(&clock.clock);
    enum class Way { Cancel, CancelInTheBar, Close, CancelBeforeTheTransfer, ServerCutsItOff };
    const struct Case {
        const char* title;
        Way way;
        const char* second;
    } cases[] = {
        {"Cancel", Way::Cancel, "slow.jpg"},
        {"Cancel in the bottom bar", Way::CancelInTheBar, "slow.jpg"},
        {"Cancel of a movie", Way::Cancel, "slow.avi"},
        {"the window's close", Way::Close, "slow.jpg"},
        {"Cancel in the wait before the transfer", Way::CancelBeforeTheTransfer, "slow.jpg"},
        {"the server cuts the file off", Way::ServerCutsItOff, "slow.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const QString second = QLatin1Char('/') + QLatin1String(c.second);
        const QByteArray body = png(Qt::red) + QByteArray(3000000, 'x');
        LoopbackServer server;
        server.serve("/orange.jpg", LoopbackServer::bytes(png(QColor(255, 165, 0)), "image/png"));
        server.serve(second, c.way == Way::ServerCutsItOff ? LoopbackServer::cut(body, 40000)
                                                           : LoopbackServer::slow(body, 1000, 50));
        server.serve("/yellow.jpg", LoopbackServer::bytes(png(Qt::yellow), "image/png"));
        const QString folder = freshFolder(QStringLiteral("stopped-%1").arg(&c - cases));
        const QString orange = folder + QStringLiteral("/1_orange.jpg");
        QFile::remove(HandoverLists::movieListFile());
        QFile::remove(HandoverLists::slideListFile());
        // Ignore Errors on: a file the server cuts off is dropped without a question.
        frmDownload& d = prepare(server, {"/orange.jpg", second, "/yellow.jpg"}, folder, true, true);
        // The bottom bar's Cancel is the one the small window shows.
        set(QStringLiteral("FormSizeD"), c.way == Way::CancelInTheBar ? QStringLiteral("0") : QStringLiteral("1"));

        bool stopped = false;
        if (c.way == Way::CancelBeforeTheTransfer) {
            // Given once the second file is listed, in the wait before its transfer.
            QObject::connect(d.lstDownloaded->model(), &QAbstractItemModel::rowsInserted, &d, [&] {
                if (stopped || d.lstDownloaded->count() != 2)
                    return;
                stopped = true;
                QTimer::singleShot(0, &d, [&d] { QTest::mouseClick(d.cmdCancel, Qt::LeftButton); });
            });
        }
        QTimer stopper;
        stopper.setInterval(20);
        QObject::connect(&stopper, &QTimer::timeout, [&] {
            // Once orange is saved and the second file's part file holds bytes.
            const QStringList parts = QDir(folder).entryList({QStringLiteral(".tarvek-*.part")}, QDir::Files | QDir::Hidden);
            if (!QFile::exists(orange) || parts.isEmpty() || QFileInfo(folder + QLatin1Char('/') + parts[0]).size() == 0)
                return;
            stopper.stop();
            stopped = true;
            if (c.way == Way::Close) {
                TestX::askToClose(TestX::xid(&d));
            } else if (!click(c.way == Way::CancelInTheBar ? d.cmdCancel2 : d.cmdCancel)) {
                ADD_FAILURE() << "the Cancel button was not there to click";
                d.cmdCancel_Click();
            }
        });
        if (c.way == Way::Cancel || c.way == Way::CancelInTheBar || c.way == Way::Close)
            stopper.start();
        {
            const HangGuard guard(std::string("the run stopped by ") + c.title, std::chrono::seconds(kHangMs / 1000));
            d.Form_Load(); // the run happens in here
        }
        stopper.stop();
        QObject::disconnect(d.lstDownloaded->model(), nullptr, &d, nullptr);
        if (c.way != Way::ServerCutsItOff) {
            ASSERT_TRUE(stopped);
            EXPECT_FALSE(server.requests().contains("/yellow.jpg"));
        }

        const bool cut = c.way == Way::ServerCutsItOff;
        const QStringList saved = cut ? QStringList{orange, folder + QStringLiteral("/1_yellow.jpg")} : QStringList{orange};
        QStringList names;
        for (const QString& path : saved)
            names << QFileInfo(path).fileName();
        EXPECT_EQ(everything(folder), names);
        EXPECT_EQ(get(QStringLiteral("Pictures")), QString::number(saved.size()));
        EXPECT_EQ(get(QStringLiteral("Movies")), QStringLiteral("0"));
        if (c.way == Way::Close) {
            EXPECT_FALSE(d.isVisible());
        } else {
            checkWindow(d, saved, cut);
            d.cmdExit_Click();
        }
        frmDownload::release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
