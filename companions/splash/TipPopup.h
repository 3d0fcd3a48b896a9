#pragma once
#include <QColor>
#include <QString>
#include <QWidget>

class FormTimer;

// The tool tip window of a KelmCommand: a plain or balloon tip with an optional title and
// icon, in its own colours. It shows itself after the usual delay while the pointer rests
// over its tool, and lives until the tool destroys it.
class TipPopup : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TipPopup)
public:
    explicit TipPopup(QWidget* tool);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setTitle(int icon, const QString& title);
    QString title() const { return m_title; }
    int icon() const { return m_icon; }
    void setBalloon(bool on) { m_balloon = on; }
    bool balloon() const { return m_balloon; }
    void setCentered(bool on) { m_centered = on; }
    bool centered() const { return m_centered; }
    void setColors(const QColor& fore, const QColor& back);
    QColor foreColor() const { return m_fore; }
    QColor backColor() const { return m_back; }

    // Shows the tip now, below the pointer or centred below the tool.
    void popUp();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QRect bodyRect() const;
    QWidget* m_tool;
    FormTimer* m_wake;
    QString m_text;
    QString m_title;
    int m_icon = 0;
    bool m_balloon = false;
    bool m_centered = false;
    QColor m_fore = Qt::black;
    QColor m_back = QColor(255, 255, 225);
};
