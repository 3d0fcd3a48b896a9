#include "player/mci/VideoWindow.h"
#include "platform/DrawingSurface.h"

VideoWindow::VideoWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Tarvek Movie Player"));
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    resize(480, 360);
    m_surface = new DrawingSurface(this);
}

quintptr VideoWindow::surface() const { return m_surface->id(); }
void VideoWindow::setCovered(bool covered) { m_surface->setCovered(covered); }

void VideoWindow::showBlack()
{
    if (isHidden())
        m_surface->coverUntilShown();
    show();
}
