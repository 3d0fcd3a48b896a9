/*
 * Puts the font and colours of a design row on a finished control. What a row leaves out (a null
 * font, a colour of kNone) keeps the control's present look.
 */
#include "main/mainwindow/DesignRows.h"

#include "platform/Geometry.h"

#include <QFont>
#include <QPalette>
#include <QWidget>

namespace DesignRows {

void applyLook(QWidget* w, const Def& d)
{
    // Italic and underline count only when the row names a font.
    if (d.font)
        w->setFont(Fonts::make(QString::fromLatin1(d.font), d.pt, d.bold, d.flags & Italic, d.flags & Underline));
    QPalette pal = w->palette();
    // Labels, text boxes and buttons draw with different palette roles, so the one colour is set
    // on all three. Values are in blue-green-red order: 0x0000FF is red.
    if (d.fore != kNone) {
        pal.setColor(QPalette::WindowText, bgr(d.fore));
        pal.setColor(QPalette::Text, bgr(d.fore));
        pal.setColor(QPalette::ButtonText, bgr(d.fore));
    }
    if (d.back != kNone) {
        pal.setColor(QPalette::Window, bgr(d.back));
        pal.setColor(QPalette::Base, bgr(d.back));
        pal.setColor(QPalette::Button, bgr(d.back));
    }
    w->setPalette(pal);
}

} // namespace DesignRows
