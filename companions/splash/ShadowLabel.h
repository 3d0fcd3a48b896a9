#pragma once
#include "companions/splash/PropertyBag.h"
#include <QWidget>
#include <cstdint>

// A label that paints its caption with a soft shadow three pixels deep toward the lower
// right: three rings of copies fading from the shadow colour into the background, then the
// caption itself on top.
class ShadowLabel : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShadowLabel)
public:
    explicit ShadowLabel(QWidget* parent = nullptr);

    // New instance: defaults, the caption is the instance's name (objectName).
    void initProperties();
    // Stored instance: reads every key without notices or repaint.
    void readProperties(const PropertyBag& bag);
    void writeProperties(PropertyBag& bag) const;

    // Enabled changes only the drawing: a label that is not enabled still raises its events,
    // so the widget itself stays enabled.
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool on);
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on);
    uint32_t ForeColor() const { return m_foreColor; }
    void setForeColor(uint32_t c);
    uint32_t BackColor() const { return m_backColor; }
    void setBackColor(uint32_t c);
    uint32_t ShadowColor() const { return m_shadowColor; }
    void setShadowColor(uint32_t c);
    QString Caption() const { return m_caption; }
    void setCaption(const QString& text);
    int Alignment() const { return m_alignment; }
    void setAlignment(int a);
    bool Autosize() const { return m_autosize; }
    void setAutosize(bool on);
    // Font is the widget's own font (setFont); a change is reported as "Font".

    // The colour p percent of the way from a to b (plain colours; p held in 0..100).
    static uint32_t BlendColor(uint32_t a, uint32_t b, int p);
    // Text flags of the drawing format for an alignment and word-wrap setting.
    static int drawFlags(int alignment, bool wordWrap);

signals:
    void Click();
    void DblClick();
    void Change();
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);
    void propertyChanged(const QString& key);

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void changed(const QString& key);
    void applyAutosize();
    QSize measured() const;

    bool m_enabled = true;
    bool m_wordWrap = true;
    uint32_t m_foreColor = 0x80000012;
    uint32_t m_backColor = 0x8000000F;
    uint32_t m_shadowColor = 0x80000010;
    QString m_caption;
    int m_alignment = 0;
    bool m_autosize = false;
    bool m_quiet = false;       // reading stored properties: no notices
    bool m_pressed = false;
};
