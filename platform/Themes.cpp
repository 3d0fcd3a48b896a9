#include "platform/Themes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QStyleFactory>
#include <QWidget>

namespace {
bool g_initialised = false;
}

namespace Themes {

void initialise()
{
    if (g_initialised)
        return;
    g_initialised = true;
    // Fusion draws the same on X11, Wayland and offscreen, so windows look as designed anywhere.
    if (QStyle* s = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(s);
}

bool initialised() { return g_initialised; }

bool prepareForm(QWidget* form)
{
    if (!form)
        return true;
    // Hover tracking gives graphical buttons their "hot" look.
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
        b->setAttribute(Qt::WA_Hover, true);
    return true;
}

} // namespace Themes
