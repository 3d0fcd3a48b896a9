#include "main/download/Scenes.h"
#include "main/download/frmDownload.h"

#include "platform/AppStart.h"
#include "platform/Paths.h"

#include <QCheckBox>
#include <QLabel>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

namespace {

// A window as the opening leaves it, set straight on the controls: a scene writes no settings.
frmDownload& opened()
{
    frmDownload& d = frmDownload::instance();
    d.moveTo(0, 0);
    d.setWidth(frmDownload::kFullWidth);
    d.subCmdSize();
    d.txtTo->setText(Paths::defaultSaveFolder());
    d.txtTotalImages->setText(QStringLiteral("3"));
    // Power Show is off at every opening.
    d.txtPowershow->hide();
    d.lblSec->show();
    d.mnuPower->setChecked(false);
    d.timerOperation_Timer();   // no status of an earlier scene
    d.imgErrorTrap->show();
    d.imgDownloading->show();
    for (QWidget* w : {static_cast<QWidget*>(d.Picture1), static_cast<QWidget*>(d.lblNewUserNotice),
                       static_cast<QWidget*>(d.lblTipTop), static_cast<QWidget*>(d.lblTipClick),
                       static_cast<QWidget*>(d.lblTipText)})
        w->hide();
    d.setWindowTitle(frmDownload::caption());
    return d;
}

// A saved picture to show: a small landscape drawing.
QPixmap samplePicture()
{
    QImage img(480, 360, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(img.rect(), QColor(0x87, 0xc4, 0xeb));
    p.setBrush(QColor(0xff, 0xd2, 0x4a));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(370, 80), 40, 40);
    p.setBrush(QColor(0x3f, 0x8f, 0x3f));
    p.drawPolygon(QPolygon({QPoint(0, 360), QPoint(0, 240), QPoint(140, 150), QPoint(300, 260),
                            QPoint(400, 200), QPoint(480, 250), QPoint(480, 360)}));
    p.end();
    return QPixmap::fromImage(img);
}

// `count` files of run `run` saved, the last on show and current in the list.
void savedFiles(frmDownload& d, int run, int count)
{
    const QString folder = Paths::defaultSaveFolder();
    d.imgDownloading->hide();
    d.imgErrorTrap->hide();
    d.lstDownloaded->clear();
    d.lstDownloaded->show();
    for (int i = 1; i <= count; ++i)
        d.lstDownloaded->addItem(folder + QStringLiteral("/%1_photo%2.jpg").arg(run).arg(i));
    d.lstDownloaded->setCurrentRow(count - 1);
    d.displayPicture(samplePicture());
    d.txtFileName->setText(d.lstDownloaded->currentItem()->text());
    d.txtDownloadCount->setText(QString::number(count));
}

QWidget* justOpened()
{
    frmDownload& d = opened();
    d.show();
    return &d;
}

QWidget* midRun()
{
    frmDownload& d = opened();
    savedFiles(d, 14, 2);
    d.imgDownload->show();
    d.lstDownloaded->setEnabled(false);
    d.txtFrom->setText(QStringLiteral("http://www.example.com/gallery/photo3.jpg"));
    d.txtTo->setText(Paths::defaultSaveFolder() + QStringLiteral("/14_photo3.jpg"));
    d.pbDownload2->setValue(60);
    d.cmdExit->hide();
    d.cmdCancel->setEnabled(true);
    d.cmdPauseDownload->show();
    d.cmdPauseDownload->setText(QStringLiteral("&Pause"));
    d.cmdCancel2->show();
    d.cmdPauseDownload2->show();
    d.setWindowTitle(frmDownload::caption(QStringLiteral("Saving 3 Of 3")));
    d.show();
    return &d;
}

// The Power Show button pressed during the run: refused, and the status line says why.
QWidget* powerShowRefused()
{
    QWidget* w = midRun();
    frmDownload::instance().imgPowerShow_Click();
    return w;
}

// After a run, shrunk to the picture area: the bottom twins beside the file name show.
QWidget* small()
{
    frmDownload& d = frmDownload::instance();
    d.cmdPauseDownload->hide();
    d.cmdPauseDownload2->hide();
    d.cmdCancel2->hide();
    for (QPushButton* b : {d.cmdBack2, d.cmdPause2, d.cmdForward2})
        b->setEnabled(true);
    d.setWidth(frmDownload::kSmallWidth);
    d.subCmdSize();
    d.setWindowTitle(frmDownload::caption(QStringLiteral("Playing 2 of 2")));
    d.show();
    return &d;
}

// The first opening ever: the start picture with its notice.
QWidget* firstOpening()
{
    frmDownload& d = opened();
    d.Picture1->show();
    d.lblNewUserNotice->setText(QStringLiteral("New User Tips! Shown This Time Only!"));
    d.lblNewUserNotice->show();
    d.show();
    return &d;
}

// The new-user tip the start picture's click shows for its eight seconds.
QWidget* newUserTip()
{
    frmDownload& d = opened();
    d.Picture1->hide();
    d.lblNewUserNotice->hide();
    d.lblTipTop->show();
    d.lblTipClick->show();
    d.lblTipText->setText(QStringLiteral("Use Power Show For 1/2 Sec Viewing"));
    d.lblTipText->show();
    d.show();
    return &d;
}

// A run that saved 49 files and ended: the finish picture and the count under the list.
QWidget* finished()
{
    frmDownload& d = opened();
    savedFiles(d, 15, 49);
    d.imgFinished->show();
    d.cmdPauseDownload->hide();
    d.cmdPauseDownload2->hide();
    d.cmdCancel2->hide();
    d.cmdExit->show();
    d.cmdCancel->setEnabled(false);
    d.lstDownloaded->setEnabled(true);
    d.txtTotalImages->setText(QStringLiteral("49"));
    d.pbDownload2->setValue(100);
    d.lblCount->setText(QStringLiteral("Total Files Saved: 49"));
    d.lblCount->show();
    d.setWindowTitle(frmDownload::caption(QStringLiteral("Finished Saving!")));
    d.show();
    return &d;
}

// The finished run with Power Show switched on as its button does: its box over the delay box.
QWidget* powerShow()
{
    QWidget* w = finished();
    frmDownload& d = frmDownload::instance();
    d.txtPowershow->show();
    d.lblSec->hide();
    d.mnuPower->setChecked(true);
    d.showStatus(QStringLiteral("Power Show Is On"));
    return w;
}

// The slots in naming mode: the panel with its help text over the bar.
QWidget* naming()
{
    frmDownload& d = opened();
    d.lblCount->hide();
    d.imgErrorTrap->hide();
    d.lstDownloaded->show();
    // As the naming command shows it.
    d.indRenameFavorites = true;
    for (QWidget* w : {static_cast<QWidget*>(d.lblEnterNameBackground), static_cast<QWidget*>(d.lblEnterName),
                       static_cast<QWidget*>(d.lblEnterNameInfo), static_cast<QWidget*>(d.Shape1),
                       static_cast<QWidget*>(d.Shape2), static_cast<QWidget*>(d.Shape3),
                       static_cast<QWidget*>(d.cmdCancelRename)})
        w->show();
    d.show();
    return &d;
}

// A slot picked in naming mode: its prompt, the name box and the save button. Slot 10's prompt
// holds the longest number.
QWidget* nameEntry()
{
    naming();
    frmDownload& d = frmDownload::instance();
    d.lblSlot_Click(10);
    return &d;
}

} // namespace

namespace DownloadScenes {

void registerAll()
{
    AppStart::addScene(QStringLiteral("download-first-opening"), [] { return firstOpening(); });
    AppStart::addScene(QStringLiteral("download-new-user-tip"), [] { return newUserTip(); });
    AppStart::addScene(QStringLiteral("download-opened"), [] { return justOpened(); });
    AppStart::addScene(QStringLiteral("download-running"), [] { return midRun(); });
    AppStart::addScene(QStringLiteral("download-running-power-show"), [] { return powerShowRefused(); });
    AppStart::addScene(QStringLiteral("download-finished"), [] { return finished(); });
    AppStart::addScene(QStringLiteral("download-power-show"), [] { return powerShow(); });
    AppStart::addScene(QStringLiteral("download-small"), [] { return small(); });
    AppStart::addScene(QStringLiteral("download-naming"), [] { return naming(); });
    AppStart::addScene(QStringLiteral("download-name-entry"), [] { return nameEntry(); });
}

} // namespace DownloadScenes
