#pragma once
#include "companions/splash/PropertyBag.h"
#include <QWidget>
#include <cstdint>

class QLineEdit;

// A flat single-line text box inset in a surface that paints a one-pixel border: the border
// colour while idle, the focus colour while the box has the focus. Most properties pass
// straight through to the inner box MyTxt.
class XPText : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(XPText)
public:
    explicit XPText(QWidget* parent = nullptr);

    QLineEdit* MyTxt = nullptr;

    void initProperties();
    void readProperties(const PropertyBag& bag);
    void writeProperties(PropertyBag& bag) const;

    // Lays MyTxt out inset by 60 twips on every side.
    void RePos();

    int Alignment() const;
    // Values of 3 or more count as 0; a negative value is refused (false, no notice).
    bool setAlignment(int a);
    bool Enabled() const;
    void setEnabled(bool on);
    QFont Font() const;
    void setFont(const QFont& f);
    uint32_t ForeColor() const { return m_foreColor; }
    void setForeColor(uint32_t c);
    uint32_t BackColor() const { return m_backColor; }
    void setBackColor(uint32_t c);
    bool Locked() const;
    void setLocked(bool on);
    int MaxLength() const;
    void setMaxLength(int n);
    QString PasswordChar() const { return m_passwordChar; }
    void setPasswordChar(const QString& c);
    int SelStart() const;
    void setSelStart(int n);
    QString SelText() const;
    void setSelText(const QString& s);
    int SelLength() const;
    void setSelLength(int n);
    QString Text() const;
    void setText(const QString& s);
    QString ToolTipText() const;
    void setToolTipText(const QString& s);
    double Value() const;
    void setValue(double v);
    uint32_t BorderColor() const { return m_borderColor; }
    void setBorderColor(uint32_t c);
    uint32_t BorderColorFocus() const { return m_borderColorFocus; }
    void setBorderColorFocus(uint32_t c);

    // The colour the border shows now (plain colour value).
    uint32_t outlineColor() const { return m_outline; }

    // The leading number of a text: a point is the decimal separator; 0 when there is none.
    static double leadingNumber(const QString& text);
    static QString numberText(double v);

signals:
    void Change();
    void Click();
    void DblClick();
    void KeyPress(int& KeyAscii);
    void MouseMove(int Button, int Shift, float X, float Y);
    void propertyChanged(const QString& key);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void changed(const QString& key);
    void DrawFrame();
    void DrawOutline(uint32_t colour);
    void applyColors();

    uint32_t m_borderColor = 12164479;
    uint32_t m_borderColorFocus = 15782064;
    uint32_t m_foreColor = 0x80000008;
    uint32_t m_backColor = 0x80000005;
    QString m_passwordChar;
    uint32_t m_outline = 12164479;
    bool m_pressed = false;
    bool m_quiet = false;
};
