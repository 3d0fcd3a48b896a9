/*
 * Builds a fixed-size page of sample controls in various states and puts two of the buttons into
 * their pointer states. create() lays out four rows by pixel position, using the helpers for
 * headings, labels, bars and buttons. settle() is called afterwards on the finished page: it finds
 * its two buttons by object name and sends them mouse events, so hover and pressed looks appear
 * without a real pointer.
 */
#include "companions/splash/ControlsDemo.h"
#include "companions/splash/KelmCommand.h"
#include "companions/splash/KelmProgressBar.h"
#include "companions/splash/ShadowLabel.h"
#include "companions/splash/XPText.h"
#include "platform/Geometry.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace ControlsDemo {

namespace {
// The label is sized to its text after the font is set, since adjustSize() measures with the
// current font.
QLabel* heading(QWidget* page, const QString& text, int y)
{
    auto* l = new QLabel(text, page);
    QFont f = Fonts::make(QStringLiteral("Tahoma"), 9, true);
    l->setFont(f);
    l->move(12, y);
    l->adjustSize();
    return l;
}

// Makes one sample box, 108 by 25. create() passes align 0 for left, 1 for right and 2 for centre,
// and steps x by 116, which leaves 8 pixels between boxes.
ShadowLabel* label(QWidget* page, const QString& caption, int x, int y, int align, bool enabled = true,
                   bool wrap = true)
{
    auto* l = new ShadowLabel(page);
    l->setFont(Fonts::make(QStringLiteral("Lucida Sans Unicode"), 9.75, true));
    l->setGeometry(x, y, 108, 25);
    l->setBackColor(0x00F4F4F4);   // a light box shows where the label lies
    l->setShadowColor(16384);
    l->setForeColor(65280);
    l->setAlignment(align);
    l->setWordWrap(wrap);
    l->setEnabled(enabled);
    l->setCaption(caption);
    return l;
}

// Makes one sample bar. In create() orientation 1 goes with the tall 20 by 90 boxes and 0 with the
// wide ones; scrolling 0 is the blocks sample and 1 the smooth one. The gradient colours are set
// even when gradient is false, and a suffix only when the value is shown.
KelmProgressBar* progress(QWidget* page, const QRect& g, bool gradient, int orientation, int scrolling, float value,
                          bool showValue)
{
    auto* b = new KelmProgressBar(page);
    b->setGeometry(g);
    b->initProperties();
    b->setBorderStyle(1);
    b->setProgressBackColor(0x00FFFFFF);
    b->setProgressForeColor(12582912);
    b->setProgressRemainColor(0x00FFFFFF);
    b->setGradientFromColor(49152);
    b->setGradientToColor(12582912);
    b->setOrientation(orientation);
    b->setScrolling(scrolling);
    b->setUseGradientColors(gradient);
    b->setShowValue(showValue);
    if (showValue) {
        b->setValueSuffix(QStringLiteral(" %"));
    }
    b->setValue(value);
    return b;
}

// The object name matters: settle() looks up "hover" and "pressed" by it. The fixed 100 by 34 size
// also matters, because settle() aims at the middle of that area.
KelmCommand* button(QWidget* page, const QString& name, const QString& caption, int x, int y)
{
    auto* c = new KelmCommand(page);
    c->setObjectName(name);
    c->setGeometry(x, y, 100, 34);
    c->initProperties();
    c->setFontBoldOnHover(true);
    c->setCaption(caption);
    return c;
}
}

// The page has no parent, so it belongs to the caller; the samples are its children and are
// deleted with it.
QWidget* create()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("controls"));
    page->setWindowTitle(QStringLiteral("Drawn controls"));
    page->setFixedSize(600, 380);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, Qt::white);
    page->setPalette(pal);
    page->setAutoFillBackground(true);

    heading(page, QStringLiteral("ShadowLabel: left, right, centre, disabled, one line"), 8);
    label(page, QStringLiteral("Left"), 12, 30, 0);
    label(page, QStringLiteral("Right"), 128, 30, 1);
    label(page, QStringLiteral("Centre"), 244, 30, 2);
    label(page, QStringLiteral("Disabled"), 360, 30, 0, false);
    // The last argument turns word wrap off, so a caption too long for the box stays on one line.
    label(page, QStringLiteral("One line that is cut"), 476, 30, 0, true, false);

    heading(page, QStringLiteral("KelmProgressBar: gradient, blocks, smooth, vertical"), 68);
    progress(page, QRect(12, 90, 180, 20), true, 0, 1, 50, false);
    progress(page, QRect(204, 90, 180, 20), false, 0, 0, 60, true);
    progress(page, QRect(396, 90, 180, 20), false, 0, 1, 35, true);
    // The vertical bars stand side by side under the first wide one: x 12 plus width 20 ends at
    // 32, and the next begins at 40.
    progress(page, QRect(12, 118, 20, 90), true, 1, 1, 70, false);
    progress(page, QRect(40, 118, 20, 90), false, 1, 0, 40, false);

    heading(page, QStringLiteral("KelmCommand: resting, pointer over, pressed, frame always, 3D edge"), 220);
    button(page, QStringLiteral("resting"), QStringLiteral("Resting"), 12, 244);
    button(page, QStringLiteral("hover"), QStringLiteral("Hover"), 124, 244);
    button(page, QStringLiteral("pressed"), QStringLiteral("Pressed"), 236, 244);
    auto* framed = button(page, QStringLiteral("framed"), QStringLiteral("Framed"), 348, 244);
    framed->setAlwaysShowBorder(true);
    auto* edged = button(page, QStringLiteral("edged"), QStringLiteral("Edged"), 460, 244);
    edged->setBorder3DStyle(1);

    heading(page, QStringLiteral("XPText: idle, disabled"), 296);
    auto* t1 = new XPText(page);
    t1->setObjectName(QStringLiteral("XPText1"));
    t1->setGeometry(12, 318, 160, 22);
    t1->initProperties();
    auto* t2 = new XPText(page);
    t2->setObjectName(QStringLiteral("XPText2"));
    t2->setGeometry(184, 318, 160, 22);
    t2->initProperties();
    t2->setText(QStringLiteral("Not editable"));
    t2->setEnabled(false);
    return page;
}

// Needs a page from create(); a button that is not found is skipped. KelmCommand's lookup of the
// widget at a screen point is replaced for the duration, so it is answered from the page's own
// layout and not from what really lies on the screen there.
void settle(QWidget* page)
{
    // The pointer over one sample, a press held on another.
    KelmCommand::setWindowAt([page](const QPoint& global) { return page->childAt(page->mapFromGlobal(global)); });
    if (auto* hover = page->findChild<KelmCommand*>(QStringLiteral("hover"))) {
        // The middle of a 100 by 34 button, in the button's own coordinates; the event also
        // carries the matching global position.
        const QPointF at(50, 17);
        QMouseEvent move(QEvent::MouseMove, at, hover->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(hover, &move);
    }
    if (auto* pressed = page->findChild<KelmCommand*>(QStringLiteral("pressed"))) {
        const QPointF at(50, 17);
        // No release follows, so the button stays in its pressed state for the picture.
        QMouseEvent press(QEvent::MouseButtonPress, at, pressed->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(pressed, &press);
    }
    // sendEvent() delivers at once, so both events have been handled by now. The lookup must be
    // reset because the lambda holds the page pointer, which would dangle once the page is
    // deleted.
    KelmCommand::setWindowAt(nullptr);
}

}
