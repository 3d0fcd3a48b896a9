// The download window's command menu (its openers, Choose Program, Copy To Clipboard, the site
// log) and the opening of a saved file in the web browser.
#include "main/download/frmDownload.h"
#include "main/handover/HandoverMessages.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/WebOpener.h"
#include "shared/clsOpenWith.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

// ---- Openers of the menu ------------------------------------------------------------------

void frmDownload::Image1_MouseDown(Qt::MouseButton button)
{
    // Nothing to work on before the first file.
    if (Controls::isShown(Picture1) && lstDownloaded->count() == 0)
        return;
    // Other buttons fall through without effect. With Picture1 not shown the menu opens even over
    // an empty list, because the check above needs both conditions.
    if (button == Qt::RightButton)
        showCommandMenu();
}

void frmDownload::lstDownloaded_MouseDown(Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    // Called before popup() so the menu is already set for the list when it appears. popup()
    // returns at once, so nothing after it could rely on a choice having been made.
    ShowPictureMenu(true);
    mnuPopUp2->popup(QCursor::pos());
}

void frmDownload::imgLog_Click()
{
    // loaded() is asked after the pressed picture has been shown, not before, so a window that is
    // no longer loaded by then opens no menu. The other button handlers keep the same order.
    ImageButton::showPressed(imgLog_Pressed, 300);
    if (loaded())
        showCommandMenu();
}

// ---- Commands of the menu -----------------------------------------------------------------

void frmDownload::mnuChoose_Click()
{
    // The checks run from the general to the particular: an empty list, a list disabled by a run,
    // then a missing selection. Both refusals beep and leave a status text instead of a box.
    if (lstDownloaded->count() == 0) {
        Beep();
        showStatus(QStringLiteral("No Files On List"));
        return;
    }
    // During a run the list is disabled: the file on show is the current one.
    QString file;
    if (!lstDownloaded->isEnabled()) {
        // A list can have a current item that is not selected, so both are asked; otherwise a file
        // the user sees no mark on could be opened.
        file = txtFileName->text();
    } else if (const QListWidgetItem* item = lstDownloaded->currentItem(); item && item->isSelected()) {
        file = item->text();
    } else {
        Beep();
        showStatus(QStringLiteral("No File Selected"));
        return;
    }
    // No return may be put between setCursor() and unsetCursor(), or the wait cursor would stay on
    // the window.
    setCursor(Qt::WaitCursor);
    const clsOpenWith::Outcome opened = clsOpenWith().OpenDialog(file);
    unsetCursor();
    // The exact reason goes to the log only; the user gets the general text.
    if (!opened.shown) {
        qWarning("Open with: %s", qPrintable(opened.reason));
        MsgBox(QStringLiteral("Error opening the file with another program! The reference to the selected file or "
                              "program might point towards the wrong location."),
               Mb::Exclamation | Mb::OKOnly, QStringLiteral("Open With Error 873"), this);
        // Asked again because the window may have been unloaded while the message box was up.
        if (loaded())
            showStatus(QStringLiteral("Open With - Error"));
        return;
    }
    showStatus(QStringLiteral("Open File With"));
}

void frmDownload::mnuCopy_Click()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Cleared before the picture is looked at: with no picture on show the clipboard ends up empty
    // instead of keeping its earlier content.
    clipboard->clear();
    const QPixmap picture = Image1->pixmap();
    if (!picture.isNull())
        clipboard->setPixmap(picture);
}

void frmDownload::mnuLog_Click() { HandoverMessages::openSiteLog(this); }

// ---- Web link opening ---------------------------------------------------------------------

void frmDownload::Image1_DblClick()
{
    if (Controls::isShown(Picture1) && lstDownloaded->count() == 0) {
        showStatus(QStringLiteral("Open Picture Disabled"));
        return;
    }
    // No current file: nothing is opened and nothing is said.
    const QString file = txtFileName->text();
    if (file.isEmpty())
        return;
    // The failure callback may outlive this call. QPointer turns null when the window is
    // destroyed, so the callback tests it first and then loaded() before touching the status.
    const QPointer<frmDownload> self(this);
    const WebOpener::Result r = WebOpener::openOrTell(
        file,
        {QStringLiteral("The Internet Explorer browser or the files are corrupt or not in the correct locations!"),
         QStringLiteral("File Read Error 968"), Mb::Critical | Mb::OKOnly, this},
        true, statusTakeBack(QStringLiteral("Opening Current Picture")), [self] {
            if (self && self->loaded())
                self->showStatus(QStringLiteral("Error Opening Picture!"));
        });
    // Only a result of Opened sets the status. It is the same text as the one handed to
    // statusTakeBack() above, so change the two together.
    if (r == WebOpener::Result::Opened)
        showStatus(QStringLiteral("Opening Current Picture"));
}

void frmDownload::imgViewImage_Click()
{
    // Hands over to the picture's double click, so its refusals (empty list, no current file) hold
    // for this button too.
    ImageButton::showPressed(imgViewImage_pressed, 300);
    if (loaded())
        Image1_DblClick();
}

void frmDownload::Image15_Click()
{
    ImageButton::showPressed(Image16, 300);
    if (loaded())
        Image1_DblClick();
}

void frmDownload::lstDownloaded_DblClick()
{
    // Refused without a word while Picture1 is shown, during a run, or with an empty list. Unlike
    // the picture's double click, this opens the item's own text, not the name in txtFileName.
    if (Controls::isShown(Picture1) || !lstDownloaded->isEnabled() || lstDownloaded->count() == 0)
        return;
    const QListWidgetItem* item = lstDownloaded->currentItem();
    if (!item)
        return;
    WebOpener::openOrTell(item->text(), {QStringLiteral("Internet Explorer browser is corrupt or not in the correct location!"),
                                         QStringLiteral("File Read Error 3"), Mb::Critical | Mb::OKOnly, this});
}
