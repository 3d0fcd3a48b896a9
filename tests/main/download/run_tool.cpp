// The main program's own start and download run as a program of its own, for tests of what
// the system does to the process (signals, kills): the ten-second wait and the page search are
// left out, the found files are the arguments. The program ends with its own quit once the run
// is over, or earlier by a quit signal. With TARVEK_TEST_PAUSE_AT set, the run is paused, as
// its Pause button pauses it, once the download window's caption reads that text after
// "Web Picture Tarvek Downloader - "; the program then prints "paused".
#include "main/download/frmDownload.h"
#include "main/mainwindow/frmSkin2.h"
#include "main/startup/frmStartup.h"
#include "platform/AppStart.h"
#include "platform/BrowserView.h"
#include "platform/FormTimer.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    auto app = AppStart::create(argc, argv, QStringLiteral("tarvekon"), AppStart::Copies::One);
    AppStart::setQuit(&Startup::quit);
    BrowserView::setFactory([](QWidget* parent) { return new FakeBrowserView(parent); });
    if (!Startup::Main(*AppStart::heldInstance()))
        return 0;
    if (const QString pauseAt = qEnvironmentVariable("TARVEK_TEST_PAUSE_AT"); !pauseAt.isEmpty()) {
        auto* watch = new QTimer(app.get());
        QObject::connect(watch, &QTimer::timeout, watch, [watch, pauseAt] {
            if (!frmDownload::exists() || frmDownload::instance().windowTitle() != frmDownload::caption(pauseAt))
                return;
            watch->stop();
            frmDownload::instance().cmdPauseDownload_Click();
            std::printf("paused\n");
            std::fflush(stdout);
        });
        watch->start(5);
    }
    QTimer::singleShot(0, [] {
        frmStartup::instance().Timer3_Timer(); // the end of the wait
        frmSkin2& f = frmSkin2::instance();
        f.timerLF->setEnabled(false);
        f.txtUrl->setText(QStringLiteral("http://127.0.0.1/page.html"));
        for (const QString& address : QCoreApplication::arguments().mid(1))
            f.lstFoundFiles->addItem(address);
        f.indFoundFiles = int16_t(f.lstFoundFiles->count());
        f.cmdLoad_Click(); // the run happens in here
        Startup::quit();
    });
    return AppStart::exec();
}
