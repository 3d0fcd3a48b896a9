// Opening pictures, shows and thumbnail pages: the three routines that create the child
// windows, and the File-menu commands that choose what to open.
#include "viewer/mainwindow/frm_main.h"
#include "viewer/picturewindow/frm_image.h"
#include "viewer/slideshow/frm_slideshow.h"
#include "viewer/startup/Handover.h"
#include "viewer/startup/frm_loading.h"
#include "viewer/startup/mod_globals.h"
#include "viewer/thumbnails/frm_thumbs.h"

#include "engines/show/PictureTypes.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

QMdiSubWindow* frm_main::showChild(QWidget* child, bool maximised)
{
    QMdiSubWindow* sub = m_mdi->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The child's Close key is Ctrl+F4 alone: Ctrl+W belongs to the File menu.
    if (QMenu* system = sub->systemMenu()) {
        const QKeySequence ctrlW(Qt::CTRL | Qt::Key_W);
        for (QAction* a : system->actions())
            if (a->shortcuts().contains(ctrlW))
                a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    }
    sub->setWindowIcon(child->windowIcon());
    if (isHidden()) show();
    if (maximised) sub->showMaximized();
    else sub->show();
    return sub;
}

void frm_main::file_open(const QString& lpstrFile)
{
    // Inside the main window from the start, and the main window shown first (the child's showing
    // would show it a moment later): the boxes of its load open over the main window where the
    // window manager puts it.
    if (isHidden()) show();
    auto* w = new frm_image(this);
    strFile = lpstrFile;
    w->setWindowTitle(lpstrFile);
    w->Form_Load();
    w->load_image(lpstrFile);
    w->centre_image();
    QPointer<QMdiSubWindow> sub = showChild(w, true);
    if (sub && w->Tag == QLatin1String("error")) sub->close();
}

void frm_main::start_slideshow(const QString& sPath, bool listMode)
{
    auto* w = new frm_slideshow;
    frm_loading::instance()->Load();
    const int n = w->scan_folder(sPath);
    // Gone before the show's first slide: a box the show opens is never under it.
    frm_loading::instance()->Unload();
    if (n > 1) {
        w->setWindowTitle(sPath);
        w->Form_Load();
        w->indDownloadList = listMode;
        w->nextpic();
        w->centre_image();
        showChild(w, true);
        w->start_slideshow(true);
    } else {
        if (n == 0) ++showsOpenedNothing;
        delete w;
    }
}

void frm_main::start_thumbnails(const QString& folder)
{
    auto* w = new frm_thumbs;
    frm_loading::instance()->Load();
    const int n = w->scan_folder(folder);
    frm_loading::instance()->Unload();
    if (n > 1) {
        w->setWindowTitle(folder + QStringLiteral(" - ") + QString::number(n) + QStringLiteral(" Thumbnails"));
        w->display_thumbs();
        // A fixed frame without a maximise button.
        QMdiSubWindow* sub = showChild(w, false);
        sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        sub->show();
    } else {
        delete w;
    }
}

void frm_main::men_file_open_Click()
{
    const QString chosen = Dialogs::instance().pickFile(QStringLiteral("Web Tarvek Viewer - Open Picture"),
                                                        Paths::programDir(),
                                                        PictureTypes::openFilters().join(QStringLiteral(";;")), this,
                                                        true);
    if (!chosen.isEmpty()) file_open(chosen);
}

void frm_main::men_file_slideshow_Click()
{
    const QString folder = mod_globals::SelectFolder(this);
    if (!folder.isEmpty()) start_slideshow(Handover::withSlash(folder));
}

void frm_main::men_file_thumbs_Click()
{
    const QString folder = mod_globals::SelectFolder(this);
    if (!folder.isEmpty()) start_thumbnails(Handover::withSlash(folder));
}
