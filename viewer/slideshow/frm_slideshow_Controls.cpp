// The slide show's commands: its tool bar, the delay and power show, the status line, zoom by
// mouse, the browser view and the hand-off to the full-screen show.
#include "viewer/slideshow/frm_slideshow.h"
#include "viewer/fullscreen/frm_fullscreen.h"
#include "shared/LaunchMessages.h"
#include "viewer/picturewindow/PictureControl.h"
#include "viewer/slideshow/DelayClick.h"
#include "viewer/slideshow/StatusLine.h"
#include "viewer/startup/frm_loading.h"

#include "engines/show/DelayMachine.h"
#include "platform/Clock.h"
#include "platform/FormTimer.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QToolBar>

bool frm_slideshow::playing() const { return tim_nextpic->enabled(); }

void frm_slideshow::start_slideshow(bool restart)
{
    // A show that found nothing to show has stopped itself.
    if (!display_pic(restart)) return;
    tim_nextpic->setEnabled(true);
    m_buttons.value(QStringLiteral("play"))->setEnabled(false);
    m_buttons.value(QStringLiteral("stop"))->setEnabled(true);
}

void frm_slideshow::stop_slideshow()
{
    tim_nextpic->setEnabled(false);
    m_buttons.value(QStringLiteral("play"))->setEnabled(true);
    m_buttons.value(QStringLiteral("stop"))->setEnabled(false);
}

void frm_slideshow::showStatusBelowBar(const QString& text, const QString& after)
{
    lblInfo->move(img_image->x(), Image8->y() + Image8->height());
    showStatusLine(this, lblInfo, timerOperation, text, after);
}

void frm_slideshow::tlb_control_ButtonClick(const QString& key)
{
    if (key == QLatin1String("back")) {
        stop_slideshow();
        prevpic();
        display_pic(false);
    } else if (key == QLatin1String("forward")) {
        stop_slideshow();
        nextpic();
        display_pic(false);
    } else if (key == QLatin1String("play")) {
        m_buttons.value(QStringLiteral("play"))->setEnabled(false);
        m_buttons.value(QStringLiteral("stop"))->setEnabled(true);
        showStatusBelowBar(DelayMachine::delayText(tim_nextpic->interval()));
        start_slideshow(false);
    } else if (key == QLatin1String("stop")) {
        stop_slideshow();
    } else if (key == QLatin1String("view")) {
        const QString path = currentPicture();
        if (!path.isEmpty() && !LaunchMessages::openPictureInBrowser(path, this, LaunchMessages::takeBackOpening(lblInfo))) return;
        lblInfo->setText(QStringLiteral("Open Using IE"));
        lblInfo->show();
        timerOperation->setEnabled(true);
    } else if (const auto o = applyDelayClick(key, tim_nextpic, varT)) {
        if (!o->status.isEmpty()) showStatusBelowBar(o->status, o->after);
    } else if (key == QLatin1String("fullscreen")) {
        stop_slideshow();
        start_fullscreen();
    }
}

void frm_slideshow::img_image_MouseDown(Qt::MouseButton b, QPointF pos)
{
    img_image->zoom(b, pos, QSizeF(size()), indZoom, [this] { centre_image(); });
}

void frm_slideshow::start_fullscreen()
{
    auto* f = new frm_fullscreen;
    frm_loading* progress = frm_loading::instance();
    progress->Load();
    progress->setCaption(QStringLiteral("Creating fullscreen slideshow, please wait..."));
    // The listing lets the windows breathe at each file: the show may be closed meanwhile.
    const QPointer<frm_slideshow> self(this);
    f->pass_slides(m_folder, m_folderLastIndex);
    // Gone before the first picture: a box of the show is never under it.
    progress->Unload();
    if (!self) {
        delete f;
        return;
    }
    f->centre_image();
    f->showFullScreen();
    f->set_speed(tim_nextpic->interval());
    if (tim_nextpic->enabled()) {
        f->start_slideshow(true);
    } else {
        f->display_pic(true);
        f->stop_slideshow();
    }
}
