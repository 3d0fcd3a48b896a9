#pragma once
#include "companions/splash/PropertyBag.h"
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <cstdint>

class QLabel;

// A progress bar that paints its fill once (blocks, one smooth area or a colour gradient)
// over its whole surface and shows progress by sliding a covering box, in the remaining-area
// colour, off that fill. The value text stands in two labels, one on the surface under the
// box and one inside the box, so each part can take its own colour.
class KelmProgressBar : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KelmProgressBar)
public:
    explicit KelmProgressBar(QWidget* parent = nullptr);

    // The drawing surface (inside the border), the covering box and the two value labels.
    QWidget* surface = nullptr;
    QWidget* picProgress = nullptr;
    QLabel* lblValue = nullptr;
    QLabel* lblValue2 = nullptr;

    void initProperties();
    // Stored values are brought into range: a negative block width reads as 0, Min not
    // below Max falls back to 0 and 100, Value is held in [Min, Max].
    void readProperties(const PropertyBag& bag);
    void writeProperties(PropertyBag& bag) const;

    float Value() const { return m_value; }
    void setValue(float v);
    bool UseGradientColors() const { return m_useGradient; }
    void setUseGradientColors(bool on);
    uint32_t GradientFromColor() const { return m_gradFrom; }
    void setGradientFromColor(uint32_t c);
    uint32_t GradientToColor() const { return m_gradTo; }
    void setGradientToColor(uint32_t c);
    int Orientation() const { return m_orientation; }
    void setOrientation(int o);
    float Min() const { return m_min; }
    void setMin(float v);
    float Max() const { return m_max; }
    void setMax(float v);
    quintptr hWnd() const;
    QPixmap MouseIcon() const { return m_mouseIcon; }
    void setMouseIcon(const QPixmap& icon);
    int MousePointer() const { return m_mousePointer; }
    void setMousePointer(int kind);
    int Scrolling() const { return m_scrolling; }
    void setScrolling(int s);
    int BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int b);
    uint32_t ProgressBackColor() const { return m_backColor; }
    void setProgressBackColor(uint32_t c);
    uint32_t ProgressForeColor() const { return m_foreColor; }
    void setProgressForeColor(uint32_t c);
    int ProgressBlockWidth() const { return m_blockWidth; }
    void setProgressBlockWidth(int w);
    uint32_t ProgressRemainColor() const { return m_remainColor; }
    void setProgressRemainColor(uint32_t c);
    bool ShowValue() const { return m_showValue; }
    void setShowValue(bool on);
    uint32_t ValueForeColor() const { return m_valueFore; }
    void setValueForeColor(uint32_t c);
    QString ValueSuffix() const { return m_suffix; }
    void setValueSuffix(const QString& s);
    QString ValuePrefix() const { return m_prefix; }
    void setValuePrefix(const QString& s);
    // Font is the widget's own font, shared by both labels; a change is reported as "Font".

    void AboutBox();

    // The toolkit's plain text of a 32-bit float: up to 7 significant digits, no grouping.
    static QString floatText(float v);
    // The retained fill (tests and the splash's screenshots look at it).
    const QImage& fillImage() const { return m_fill; }

    // The operations the setters run.
    void LayoutBar();
    void ShowProgress(float v);
    void PaintGradient();
    void PaintBlocks();
    void CenterValueText();

signals:
    void Click();
    void MouseUp(int Button, int Shift, float X, float Y);
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void propertyChanged(const QString& key);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend class KelmSurface;
    void changed(const QString& key);
    void clearFill();
    void ensureFillSize();
    void rebuildText();
    void placeLabel2();
    void setLabelColor(QLabel* l, uint32_t c);
    int W() const;
    int H() const;

    float m_value = 50;
    bool m_useGradient = false;
    uint32_t m_gradFrom = 65280;
    uint32_t m_gradTo = 255;
    int m_orientation = 0;
    float m_min = 0;
    float m_max = 100;
    QPixmap m_mouseIcon;
    int m_mousePointer = 0;
    int m_scrolling = 0;
    int m_borderStyle = 0;
    uint32_t m_backColor = 0x8000000F;
    uint32_t m_foreColor = 0x8000000D;
    int m_blockWidth = 15;
    uint32_t m_remainColor = 0x8000000F;
    bool m_showValue = true;
    uint32_t m_valueFore = 0x8000000E;
    uint32_t m_valueFore2 = 0x80000012;
    QString m_suffix;
    QString m_prefix;

    QImage m_fill;
    QObject* m_pressedOn = nullptr;
    bool m_quiet = false;
};
