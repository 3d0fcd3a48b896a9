/*
 * Shows progress through two independent parts: a bar that callers move with advance() or
 * directly, and a picture that the window's own 100 ms timer steps while it is loaded. The single
 * instance is built on first use and reused, hidden between jobs, until release() deletes it.
 */
#include "viewer/startup/frm_loading.h"

#include "platform/Artwork.h"
#include "platform/FormTimer.h"
#include "platform/Geometry.h"
#include "platform/Window.h"
#include "shared/OnTop.h"

#include <QLabel>
#include <QProgressBar>

namespace {
frm_loading* g_instance = nullptr;
}

frm_loading* frm_loading::instance()
{
    if (!g_instance) g_instance = new frm_loading;
    return g_instance;
}

void frm_loading::release()
{
    delete g_instance;
    g_instance = nullptr;
}

frm_loading::frm_loading() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frm_loading"));
    setWindowTitle(QStringLiteral("frm_loading"));
    setFixedSize(tw(5910), tw(615));
    img_progress = new QLabel(this);
    img_progress->setGeometry(twRect(60, 60, 480, 480));
    pro_progress = new QProgressBar(this);
    pro_progress->setGeometry(twRect(600, 60, 5235, 495));
    pro_progress->setRange(0, 100);
    pro_progress->setValue(0);
    pro_progress->setTextVisible(false);
    tim_anim = new FormTimer(this, 100, false);
    connect(tim_anim, &FormTimer::timeout, this, &frm_loading::tim_anim_Timer);
}

void frm_loading::Load()
{
    // Centring and the topmost setting happen once per loading; calling Load again before Unload
    // only shows and raises the window.
    if (!m_loaded) {
        // Centred on the screen the viewer's windows use.
        Window::centreFrame(this);
        m_loaded = true;
        tim_anim->setEnabled(true);
        MakeTopMost(this);
    }
    show();
    raise();
}

void frm_loading::Unload()
{
    m_loaded = false;
    tim_anim->setEnabled(false);
    hide();
    // Callers set the maximum to their own picture count, so the range has to be put back for the
    // next job.
    pro_progress->setRange(0, 100);
    pro_progress->setValue(0);
}

void frm_loading::setCaption(const QString& caption) { setWindowTitle(caption); }

void frm_loading::advance()
{
    if (pro_progress->value() < pro_progress->maximum()) pro_progress->setValue(pro_progress->value() + 1);
}

void frm_loading::tim_anim_Timer()
{
    // Starts at 0, which has no picture of its own here, then runs 1, 2, 3, 4 and back to 1.
    m_frame = (m_frame == 4 || m_frame == 0) ? 1 : m_frame + 1;
    const QString key = QStringLiteral(":/viewer/find%1.svg").arg(m_frame);
    img_progress->setPixmap(drawArtwork(key, img_progress->size()));
}
