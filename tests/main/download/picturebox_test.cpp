// The download window's picture box on camera photos and hostile files: decoded at the box's
// size by the real decoder, large ones off the window's thread.
#include "tests/main/MainFixture.h"
#include "tests/main/download/Pictures.h"
#include "tests/shared/TestPictures.h"
#include "tests/support/FakeTransfer.h"

#include "main/download/frmDownload.h"
#include "platform/PictureLoader.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QThreadPool>

namespace {
template <typename F> bool waitFor(F done, int ms = 60000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

QPixmap shown(const frmDownload& d) { return d.Image1->pixmap(); }
}

class PictureBoxTest : public MainTest {};

TEST_F(PictureBoxTest, PhotosShowAtTheBoxSizeAndTheLastFileShownWins)
{
    const QString dir = TestEnv::makeDir(QStringLiteral("box")) + QLatin1Char('/');
    ASSERT_TRUE(TestPictures::jpeg(dir + QStringLiteral("cam36mp.jpg"), {7360, 4912}));
    ASSERT_TRUE(TestPictures::png(dir + QStringLiteral("small.jpg")));
    ASSERT_TRUE(TestPictures::hugePng(dir + QStringLiteral("hostile.jpg"), 20000));
    frmDownload& d = frmDownload::instance();
    d.indOS = 1;

    d.displayLoad(dir + QStringLiteral("cam36mp.jpg"));
    EXPECT_TRUE(shown(d).isNull());   // on its way from the decoders: the window goes on
    ASSERT_TRUE(waitFor([&] { return !shown(d).isNull(); }));
    EXPECT_EQ(shown(d).size(), d.Image1->size());

    d.displayLoad(dir + QStringLiteral("hostile.jpg"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown(d).isNull());   // refused by its header: the display stays blank

    // A photo still decoding when the next file is shown never replaces it.
    d.displayLoad(dir + QStringLiteral("cam36mp.jpg"));
    d.displayLoad(dir + QStringLiteral("small.jpg"));
    ASSERT_FALSE(shown(d).isNull());
    const QColor small = shown(d).toImage().pixelColor(5, 5);
    ASSERT_TRUE(PictureLoader::pool().waitForDone(60000));   // the photo's decode has ended, and its result was posted
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(d).toImage().pixelColor(5, 5), small);
    EXPECT_EQ(small, QColor(200, 40, 40));
}

// A camera photo still decoding when the download step shows the picture it saved: the step's
// picture stays, and the photo's decode never reaches the display.
TEST_F(PictureBoxTest, TheStepsSavedPictureStaysWhenAnOlderPhotoFinishesDecoding)
{
    const QString dir = TestEnv::makeDir(QStringLiteral("box-step")) + QLatin1Char('/');
    ASSERT_TRUE(TestPictures::jpeg(dir + QStringLiteral("photo.jpg"), {8000, 6000}));
    const QString folder = TestEnv::makeDir(QStringLiteral("box-step-saved"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    set(QStringLiteral("Destination"), folder);
    set(QStringLiteral("FirstSize"), QStringLiteral("2"));
    f().txtToFolder->setText(folder);
    f().indCancel = 0;
    f().timerLF->setEnabled(false);
    f().hide();
    const QString address = QStringLiteral("http://site.test/g/saved.png");
    f().lstFoundFiles->clear();
    f().lstFoundFiles->addItem(address);
    f().indFoundFiles = 1;
    FakeTransfer transfer;
    transfer.serve(address, png(Qt::blue));
    frmDownload& d = frmDownload::instance();
    bool pending = false;
    transfer.during = [&](const TransferRequest&) {
        // The photo is selected while the file is on its way: its decode is under way when
        // the step shows what it saved.
        d.indOS = 1;
        d.displayLoad(dir + QStringLiteral("photo.jpg"));
        pending = shown(d).isNull();
    };

    d.Form_Load(); // the run saves the one file and shows it

    ASSERT_TRUE(pending);
    ASSERT_EQ(d.lstDownloaded->count(), 1);
    ASSERT_TRUE(PictureLoader::pool().waitForDone(60000)); // the photo's decode has ended, or was never begun
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_FALSE(shown(d).isNull());
    EXPECT_EQ(shown(d).toImage().pixelColor(shown(d).width() / 2, shown(d).height() / 2), QColor(Qt::blue));
    d.cmdExit_Click();
}
