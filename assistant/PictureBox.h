#pragma once
#include <QPixmap>
#include <QString>
#include <QWidget>

// A picture box or image of the assistant: draws its picture (SVG or raster) stretched to its
// size. Children (the panels' controls) lie above the picture.
class PictureBox : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PictureBox)
public:
    explicit PictureBox(QWidget* parent = nullptr, const QString& picture = QString());
    void setPicture(const QString& path);
    QString picture() const { return m_picture; }
protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
private:
    QString m_picture;
    QPixmap m_cache;
};

// A pointer line of the panels: red, 2 pixels wide, between two points in twips of the panel.
class LineItem : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LineItem)
public:
    LineItem(QWidget* panel, int x1, int y1, int x2, int y2);
    QPoint from() const { return m_from; }   // twips
    QPoint to() const { return m_to; }
protected:
    void paintEvent(QPaintEvent* e) override;
private:
    QPoint m_from;
    QPoint m_to;
};
