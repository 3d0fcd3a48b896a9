// The slide show's commands: its tool bar, the delay and power show, the status line, zoom by
// mouse, the browser view and the hand-off to the full-screen show.
#include "viewer/slideshow/frm_slideshow.h"
#include "viewer/fullscreen/frm_fullscreen.h"
#include "viewer/picturewindow/PictureControl.h"
#include "viewer/startup/frm_loading.h"

#include "engines/show/DelayMachine.h"
#include "engines/show/ZoomGeometry.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FormTimer.h"
#include "platform/WebOpener.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QToolBar>

bool frm_slideshow::playing() const { return tim_nextpic->enabled(); }

void frm_slideshow::start_slideshow(bool restart)
{
    display_pic(restart);
    // A show that found nothing to show has stopped itself.
    if (!m_show.count()) return;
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
    lblInfo->setText(text);
    lblInfo->show();
    if (!after.isEmpty()) {
        QPointer<frm_slideshow> self(this);
        Pause(DelayMachine::kStatusPauseMs);
        if (!self) return;
        lblInfo->setText(after);
    }
    timerOperation->setEnabled(true);
}

void frm_slideshow::tlb_control_ButtonClick(const QString& key)
{
    const bool wasRunning = tim_nextpic->enabled();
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
        const QString path = m_show.count() ? m_folder + m_show.current() : QString();
        if (!path.isEmpty() && !WebOpener::succeeded(WebOpener::open(path, false))) {
            MsgBox(QStringLiteral("Error opening the picture using IE Browser. The path to the picture or the browser can not be found. Try using file explorer to locate the files!"),
                   Mb::Critical, QStringLiteral("Information About Files Not Found"), this);
            return;
        }
        lblInfo->setText(QStringLiteral("Open Using IE"));
        lblInfo->show();
        timerOperation->setEnabled(true);
    } else if (key == QLatin1String("slower") || key == QLatin1String("faster") || key == QLatin1String("power")) {
        const auto k = key == QLatin1String("slower")   ? DelayMachine::Key::Slower
                       : key == QLatin1String("faster") ? DelayMachine::Key::Faster
                                                        : DelayMachine::Key::Power;
        const DelayMachine::Outcome o = DelayMachine::apply(k, tim_nextpic->interval(), varT);
        if (o.changed) {
            // A new delay starts its count anew; a stopped show stays stopped.
            tim_nextpic->setEnabled(false);
            tim_nextpic->setInterval(o.delay);
            tim_nextpic->setEnabled(wasRunning);
        }
        varT = o.saved;
        if (!o.status.isEmpty()) showStatusBelowBar(o.status, o.after);
    } else if (key == QLatin1String("fullscreen")) {
        stop_slideshow();
        start_fullscreen();
    }
}

void frm_slideshow::img_image_MouseDown(Qt::MouseButton b, QPointF pos)
{
    std::optional<ZoomGeometry::Step> step;
    // Both sides scale together, so the slide keeps its proportions at every level.
    if (b == Qt::LeftButton) step = ZoomGeometry::zoomIn(indZoom, img_image->placeF(), pos, QSizeF(size()));
    else if (b == Qt::RightButton) step = ZoomGeometry::zoomOut(indZoom, img_image->placeF(), pos, QSizeF(size()));
    if (!step) return;
    indZoom = step->level;
    img_image->hide();
    img_image->setStretch(true);
    if (step->fitted) centre_image();
    else img_image->place(step->rect);
    img_image->show();
}

void frm_slideshow::start_fullscreen()
{
    auto* f = new frm_fullscreen;
    frm_loading* progress = frm_loading::instance();
    progress->Load();
    progress->setCaption(QStringLiteral("Creating fullscreen slideshow, please wait..."));
    f->pass_slides(m_folder, m_folderLastIndex);
    f->centre_image();
    f->showFullScreen();
    f->set_speed(tim_nextpic->interval());
    if (tim_nextpic->enabled()) {
        f->start_slideshow(true);
    } else {
        f->display_pic(true);
        f->stop_slideshow();
    }
    progress->Unload();
}
