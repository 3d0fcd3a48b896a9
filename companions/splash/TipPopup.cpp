/*
 * Shows a small tip window for a tool, either by itself after a delay or when popUp() is called.
 * The timer's handler checks that the pointer is still over the tool and that there is text, then
 * calls popUp(), which sizes the window from sizeHint(), places it on the tool's screen and shows
 * it. sizeHint() and paintEvent() lay out the same parts with the same paddings, so a change to
 * one needs the matching change in the other.
 */
#include "companions/splash/TipPopup.h"
#include "platform/FormTimer.h"
#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>

namespace {
constexpr int kPad = 4;
constexpr int kTail = 10;     // height of the balloon's tail
constexpr int kIcon = 16;
}

TipPopup::TipPopup(QWidget* tool)
    : QWidget(tool, Qt::ToolTip | Qt::FramelessWindowHint), m_tool(tool)
{
    // Lets the area around the balloon's rounded body and tail show what lies behind the window.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Wakes after the usual delay and shows while the pointer still rests over the tool.
    const int delay = QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay);
    m_wake = new FormTimer(this, delay > 0 ? delay : 700, true);
    connect(m_wake, &FormTimer::timeout, this, [this] {
        // Stopped first, so one wake-up makes at most one attempt to show the tip.
        m_wake->setEnabled(false);
        if (m_tool && m_tool->underMouse() && !m_text.isEmpty())
            popUp();
    });
}

void TipPopup::setText(const QString& text)
{
    m_text = text;
    // A hidden tip needs nothing here, because popUp() measures it again before showing it.
    if (isVisible()) {
        resize(sizeHint());
        update();
    }
}

void TipPopup::setTitle(int icon, const QString& title)
{
    m_icon = icon;
    m_title = title;
}

void TipPopup::setColors(const QColor& fore, const QColor& back)
{
    m_fore = fore;
    m_back = back;
}

// Text of 100 by 14 without a title gives 108 by 22 as a plain tip. As a balloon it gives 116 by
// 36, the tail's 10 pixels included.
QSize TipPopup::sizeHint() const
{
    const QFontMetrics fm(font());
    // "&" shows as itself: no mnemonic handling.
    QSize body = fm.size(0, m_text);
    if (!m_title.isEmpty() || m_icon != 0) {
        QFont bold = font();
        bold.setBold(true);
        const QFontMetrics bm(bold);
        // Only icons 1 to 3 have a picture; another non-zero value still gets a title row, but no
        // room for an icon.
        const int iconW = (m_icon >= 1 && m_icon <= 3) ? kIcon + kPad : 0;
        body.setWidth(std::max(body.width(), iconW + bm.horizontalAdvance(m_title)));
        body.setHeight(body.height() + std::max(bm.height(), iconW ? kIcon : 0) + kPad);
    }
    QSize s = body + QSize(2 * kPad + (m_balloon ? 8 : 0), 2 * kPad + (m_balloon ? 4 : 0));
    if (m_balloon)
        s.rheight() += kTail;
    return s;
}

QRect TipPopup::bodyRect() const
{
    // One pixel less at the right and bottom, so that the outline drawn along this rectangle stays
    // inside the window.
    QRect r = rect().adjusted(0, 0, -1, -1);
    if (m_balloon)
        r.setTop(r.top() + kTail);
    return r;
}

void TipPopup::popUp()
{
    resize(sizeHint());
    QPoint at;
    if (m_centered) {
        const QPoint below = m_tool->mapToGlobal(QPoint(m_tool->width() / 2, m_tool->height()));
        at = QPoint(below.x() - width() / 2, below.y());
    } else {
        at = QCursor::pos() + QPoint(m_balloon ? -kTail : 0, m_balloon ? 8 : 20);
    }
    if (const QScreen* s = m_tool->screen()) {
        const QRect g = s->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one when the tip is
        // wider than the screen, which std::clamp does not allow. With a screen from 0 to 1919 and
        // a tip 200 wide, x ends at 1719 at most.
        at.setX(std::clamp(at.x(), g.left(), std::max(g.left(), g.right() - width())));
        at.setY(std::clamp(at.y(), g.top(), std::max(g.top(), g.bottom() - height())));
    }
    move(at);
    show();
}

void TipPopup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, m_balloon);
    const QRect body = bodyRect();
    QPainterPath path;
    if (m_balloon) {
        path.addRoundedRect(body, 6, 6);
        QPolygonF tail;
        // The tail's base lies one pixel inside the body, so the two shapes overlap and unite into
        // one outline with no line between them.
        tail << QPointF(body.left() + 12, body.top() + 1) << QPointF(body.left() + 14, 0)
             << QPointF(body.left() + 24, body.top() + 1);
        QPainterPath t;
        t.addPolygon(tail);
        path = path.united(t);
    } else {
        path.addRect(body);
    }
    p.fillPath(path, m_back);
    p.setPen(m_fore);
    p.drawPath(path);

    QRect content = body.adjusted(kPad + (m_balloon ? 4 : 0), kPad + (m_balloon ? 2 : 0), -kPad, -kPad);
    if (!m_title.isEmpty() || m_icon != 0) {
        int x = content.left();
        QStyle::StandardPixmap sp = QStyle::SP_MessageBoxInformation;
        if (m_icon == 2) sp = QStyle::SP_MessageBoxWarning;
        if (m_icon == 3) sp = QStyle::SP_MessageBoxCritical;
        QFont bold = font();
        bold.setBold(true);
        const QFontMetrics bm(bold);
        const int lineH = std::max(bm.height(), (m_icon >= 1 && m_icon <= 3) ? kIcon : 0);
        if (m_icon >= 1 && m_icon <= 3) {
            style()->standardIcon(sp).paint(&p, QRect(x, content.top(), kIcon, kIcon));
            x += kIcon + kPad;
        }
        p.setFont(bold);
        p.drawText(QRect(x, content.top(), content.right() - x, lineH), Qt::AlignLeft | Qt::AlignVCenter, m_title);
        // The text starts below the title row, by the same row height and gap that sizeHint()
        // added.
        content.setTop(content.top() + lineH + kPad);
        p.setFont(font());
    }
    p.drawText(content, Qt::AlignLeft | Qt::AlignTop, m_text);
}
