// The download window's picture box on camera photos and hostile files: decoded at the box's
// size by the real decoder, large ones off the window's thread.
#include "tests/main/MainFixture.h"
#include "tests/shared/TestPictures.h"

#include "main/download/frmDownload.h"
#include "platform/PictureLoader.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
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
    PictureLoader::pool().waitForDone();   // the photo's decode has ended, and its result was posted
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(d).toImage().pixelColor(5, 5), small);
    EXPECT_EQ(small, QColor(200, 40, 40));
}
