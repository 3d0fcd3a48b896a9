// The main window's hand-over commands on a real X display under a window manager, with the real
// boxes and the real opener, clicked as a user does.
#include "tests/main/MainFixture.h"

#include "main/scan/SiteLog.h"
#include "tests/support/BoxOverPicker.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XWindows.h"

#include <QFile>
#include <QGuiApplication>
#include <QTest>

namespace {

class HandoverScreenTest : public MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        const QString wm = TestX::startWindowManager();
        ASSERT_TRUE(wm.isEmpty()) << wm.toStdString();
        Dialogs::setInstance(nullptr); // the real boxes
    }
    void TearDown() override
    {
        Launcher::setInstance(&launcher);
        Dialogs::setInstance(&dialogs);
        MainTest::TearDown();
    }
};

// The site log's button, then at once the save folder's: the desktop's opener fails on the log
// while the folder picker is up. Its box opens over the picker and stays above it and the main
// window whatever the user clicks, and one click on its OK answers it.
TEST_F(HandoverScreenTest, TheLogBoxOverTheFolderPickerStaysAboveWhateverIsClicked)
{
    QFile log(SiteLog::path());
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.close();
    const TestX::HeldFailingOpener opener;
    loadAndGrow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return TestX::viewable(&f()); }, 60000));
    Launcher::setInstance(nullptr); // the real opener
    EXPECT_EQ(TestX::boxOverPickerAfterClicks(&f(), opener, [this] { f().imgLog_Click(); },
                                              [this] { f().Image19_Click(); }, QStringLiteral("Log File Not Found")),
              QString());
}

} // namespace
