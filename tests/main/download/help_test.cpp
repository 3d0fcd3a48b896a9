// The download window's help button on a real X display under a window manager, with the real
// opener started for real: a stand-in xdg-open that starts and then fails on the help page.
#include "tests/main/download/Pictures.h"
#include "tests/main/download/ScreenRun.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/UserInput.h"
#include "tests/support/XWindows.h"

#include "main/about/frmTip.h"
#include "platform/ExtendedMessageBox.h"
#include "shared/SuiteInfo.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

namespace {

constexpr int kHangMs = 60000;

using DownloadHelpTest = DownloadScreenRunTest;

ExtendedMessageBox* shownBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<ExtendedMessageBox*>(w); box && TestX::viewable(box))
            return box;
    return nullptr;
}

} // namespace

// "?" twice, the first time with the tips window opening along: each time "File Read Error 2"
// comes with the opener's reason, shown by the display in front of the tips window kept on top.
TEST_F(DownloadHelpTest, TheHelpButtonWithAFailingOpenerGivesItsBoxAtEveryPressFirstIncluded)
{
    const RealTime realTime(&clock.clock);
    LoopbackServer server;
    server.serve("/a.png", LoopbackServer::bytes(png(Qt::red), "image/png"));
    frmDownload& d = prepare(server, {"/a.png"}, freshFolder(QStringLiteral("help")), true, false);
    d.Form_Load(); // the run happens in here
    ASSERT_TRUE(QTest::qWaitFor([&] { return TestX::viewable(&d); }, kHangMs)) << "the download window was never shown";
    ASSERT_FALSE(frmTip::exists() && frmTip::instance().loaded());
    const StandInOpener opener("echo \"xdg-open: no application can open '$1'\" >&2; exit 4");
    Launcher::setInstance(nullptr);
    Dialogs::setInstance(nullptr);
    for (const int press : {1, 2}) {
        SCOPED_TRACE(press);
        ASSERT_TRUE(TestX::clickCentre(d.Image9));
        ExtendedMessageBox* box = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (box = shownBox()) != nullptr; }, kHangMs)) << "no box came";
        if (!box)
            break;
        EXPECT_EQ(box->windowTitle(), QStringLiteral("File Read Error 2"));
        EXPECT_TRUE(box->text().endsWith(QStringLiteral("\n\nxdg-open: no application can open '")
                                         + SuiteInfo::programHelpFile(QStringLiteral("tarvekon")) + QLatin1Char('\'')))
            << box->text().toStdString();
        ASSERT_TRUE(frmTip::exists() && TestX::viewable(&frmTip::instance()));
        EXPECT_TRUE(TestX::stackedAbove(box, &frmTip::instance()));
        EXPECT_TRUE(TestX::onTopAtItsCentre(box));
        ASSERT_TRUE(TestX::clickCentre(box->buttonFor(Mb::OK)));
        EXPECT_TRUE(QTest::qWaitFor([] { return !shownBox(); }, kHangMs)) << "the box's OK did not close it";
    }
    Dialogs::setInstance(&dialogs);
    Launcher::setInstance(&launcher);
    d.cmdExit_Click();
}
