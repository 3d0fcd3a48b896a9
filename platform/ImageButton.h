#pragma once
#include <QLabel>
#include <QString>

// A label that reports clicks: the system's label buttons. Each press and release on it is a
// click, however quickly the next follows, but on a label that answers a double click
// (doubleClicked connected): there the second press of a quick pair gives the double click instead.
class ClickLabel : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClickLabel)
public:
    explicit ClickLabel(QWidget* parent = nullptr);
    explicit ClickLabel(const QString& text, QWidget* parent = nullptr);
    // Sends a click as the user would (tests, forwarders).
    void click() { emit clicked(); }
signals:
    void clicked();
    void doubleClicked();
    void mousePressed(Qt::MouseButton button, QPoint pos);
    void mouseReleased(Qt::MouseButton button, QPoint pos);
    void mouseMoved(QPoint pos);
protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
private:
    bool m_pressedInside = false;
};

// A picture used as a button. The picture (SVG or raster, usually a resource path) is drawn
// to the button's size. Its pressed twin is another ImageButton at the same place, hidden
// at design; showPressed() shows it for a moment.
class ImageButton : public ClickLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImageButton)
public:
    explicit ImageButton(QWidget* parent = nullptr, const QString& picture = QString());
    void setPicture(const QString& path);
    QString picture() const { return m_picture; }
    // Scale the picture to the control's size (true) or draw it at its natural size.
    void setStretch(bool on);

    // Shows `twin` over this button for ms (through Pause), then hides it again; clicks on it
    // meanwhile go to the button under it.
    static void showPressed(QWidget* twin, int ms);
protected:
    void resizeEvent(QResizeEvent* e) override;
private:
    void render();
    QString m_picture;
    bool m_stretch = true;
};
