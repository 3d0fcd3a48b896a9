/*
 * Paints a small desktop once, in the constructor, into an image that later grabs are cut from.
 * The window, text, swatches and arrow are placed relative to the pointer position, so a magnified
 * area around it shows something.
 */
#include "companions/magnifier/SampleScreen.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

SampleScreen::SampleScreen(QSize size, QPoint cursor)
    : m_image(size, QImage::Format_RGB32), m_cursor(cursor)
{
    QPainter p(&m_image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(58, 110, 165));
    sky.setColorAt(1, QColor(28, 60, 100));
    // The gradient must cover the whole image, because a new QImage starts with undefined pixels.
    p.fillRect(m_image.rect(), sky);

    // A window with a title bar and a line of text around the pointer.
    const QRect win(cursor.x() - 56, cursor.y() - 66, 440, 200);
    // For a pointer at (600, 400) the window's corner is (544, 334), so the pointer lies inside
    // it, below the title bar and the text line.
    p.fillRect(win, QColor(245, 245, 240));
    p.fillRect(QRect(win.left(), win.top(), win.width(), 26), QColor(40, 90, 160));
    p.setPen(Qt::white);
    QFont title(QStringLiteral("DejaVu Sans"), 10, QFont::Bold);
    p.setFont(title);
    p.drawText(QRect(win.left() + 8, win.top(), win.width() - 16, 26), Qt::AlignVCenter,
               QStringLiteral("Pictures"));
    p.setPen(QColor(30, 30, 30));
    QFont body(QStringLiteral("DejaVu Sans"), 11);
    p.setFont(body);
    p.drawText(QRect(win.left() + 8, win.top() + 32, win.width() - 16, 24), Qt::AlignLeft,
               QStringLiteral("Small print made large."));
    const QColor swatches[] = {QColor(220, 60, 50), QColor(250, 190, 40), QColor(60, 170, 80),
                               QColor(50, 120, 210)};
    // Each swatch is 22 wide at a step of 28, leaving gaps of 6; they start 24 below the pointer,
    // clear of the arrow, which ends at 19.
    for (int i = 0; i < 4; ++i)
        p.fillRect(QRect(cursor.x() - 48 + i * 28, cursor.y() + 24, 22, 22), swatches[i]);
    // The pointer itself: a small arrow.
    const QPointF arrow[] = {QPointF(cursor.x(), cursor.y()),
                             QPointF(cursor.x(), cursor.y() + 16),
                             QPointF(cursor.x() + 4, cursor.y() + 12),
                             QPointF(cursor.x() + 8, cursor.y() + 19),
                             QPointF(cursor.x() + 10, cursor.y() + 18),
                             QPointF(cursor.x() + 7, cursor.y() + 11),
                             QPointF(cursor.x() + 12, cursor.y() + 11)};
    p.setBrush(Qt::white);
    p.setPen(Qt::black);
    p.drawPolygon(arrow, 7);
}
