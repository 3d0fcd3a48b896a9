#pragma once
#include "companions/splash/PropertyBag.h"
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

class TipPopup;

// A push button that draws itself: a two-colour gradient face, a caption and a picture each
// placed by a nine-way alignment plus offsets, and a one-pixel frame that is resting, raised
// (pointer over it) or sunken (pressed). Hover is tracked from mouse moves and enter/leave
// events; the button never grabs the mouse.
class KelmCommand : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KelmCommand)
public:
    explicit KelmCommand(QWidget* parent = nullptr);
    ~KelmCommand() override;

    void initProperties();
    void readProperties(const PropertyBag& bag);
    void writeProperties(PropertyBag& bag) const;

    int Border3DStyle() const { return m_border3D; }
    void setBorder3DStyle(int v);
    void setDontReleaseCapture(bool on) { m_dontRelease = on; }
    uint32_t GradientFromColor() const { return m_gradFrom; }
    void setGradientFromColor(uint32_t c);
    bool GradientInverseOnPress() const { return m_inverseOnPress; }
    void setGradientInverseOnPress(bool on);
    int GradientOrientation() const { return m_gradOrientation; }
    void setGradientOrientation(int v);
    uint32_t GradientToColor() const { return m_gradTo; }
    void setGradientToColor(uint32_t c);
    uint32_t ToolTipBackColor() const { return m_tipBack; }
    void setToolTipBackColor(uint32_t c);
    uint32_t ToolTipForeColor() const { return m_tipFore; }
    void setToolTipForeColor(uint32_t c);
    bool ToolTipCentered() const { return m_tipCentered; }
    void setToolTipCentered(bool on);
    bool AlwaysShowBorder() const { return m_alwaysBorder; }
    void setAlwaysShowBorder(bool on);
    QString Caption() const { return m_caption; }
    void setCaption(const QString& s);
    int CaptionAlignment() const { return m_captionAlign; }
    void setCaptionAlignment(int v);
    int CaptionXOffset() const { return m_captionXOff; }
    void setCaptionXOffset(int v);
    int CaptionYOffset() const { return m_captionYOff; }
    void setCaptionYOffset(int v);
    bool FontBoldOnHover() const { return m_boldOnHover; }
    void setFontBoldOnHover(bool on);
    uint32_t FontColorOnHover() const { return m_colorOnHover; }
    void setFontColorOnHover(uint32_t c);
    uint32_t ForeColor() const { return m_foreColor; }
    void setForeColor(uint32_t c);
    int PictureAlignment() const { return m_pictureAlign; }
    void setPictureAlignment(int v);
    int PictureXOffset() const { return m_pictureXOff; }
    void setPictureXOffset(int v);
    int PictureYOffset() const { return m_pictureYOff; }
    void setPictureYOffset(int v);
    quintptr hWnd() const;
    QString ToolTip() const { return m_tipText; }
    void setToolTip(const QString& s);   // hides QWidget::setToolTip: the button's own tip
    int ToolTipIcon() const { return m_tipIcon; }
    void setToolTipIcon(int v);
    int ToolTipStyle() const { return m_tipStyle; }
    void setToolTipStyle(int v);
    QString ToolTipTitle() const { return m_tipTitle; }
    void setToolTipTitle(const QString& s);
    bool UseGradientFill() const { return m_useGradient; }
    void setUseGradientFill(bool on);
    bool UseHoverProperties() const { return m_useHover; }
    void setUseHoverProperties(bool on);
    void setValue(bool v);               // true raises Click
    int MousePointer() const { return m_mousePointer; }
    void setMousePointer(int kind);
    uint32_t BackColor() const { return m_backColor; }
    void setBackColor(uint32_t c);
    // Picture: nullopt holds no picture object; an empty pixmap is a picture without image.
    std::optional<QPixmap> Picture() const { return m_picture; }
    void setPicture(const std::optional<QPixmap>& pic);
    bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
    void setEnabled(bool on);
    // Font is the widget's own font; a change is reported as "Font".

    // Run-time state.
    TipPopup* TipWindow() const { return m_tip; }
    bool Hovering() const { return m_hovering; }
    int BorderState() const { return m_borderState; }
    float CaptionX() const { return m_captionX; }
    float CaptionY() const { return m_captionY; }
    float PictureX() const { return m_pictureX; }
    float PictureY() const { return m_pictureY; }
    int FaceOffset() const { return m_faceOffset; }
    QPoint imgPicturePos() const { return m_imgPos; }
    // The retained image of the face (client area).
    const QImage& faceImage() const { return m_face; }

    // Base position (x, y) of an element w x h on a client area W x H by the alignment table;
    // values outside 0..8 count as 4 (centre) so that offsets cannot accumulate.
    static QPointF alignedBase(int alignment, float W, float H, float w, float h, bool caption);
    // A picture's size as the layout counts it: HiMetric / 15 / 1.75 per axis.
    static QSizeF pictureLayoutSize(const QSize& pixels);
    // Client-area edge widths of the 3D edge styles 1..4 (others: unchanged).
    static int edgeWidth(int style);

    // The window under a screen point (replaceable for tests).
    static void setWindowAt(std::function<QWidget*(const QPoint&)> fn);

    // The operations, as the handlers run them.
    void LayoutButton();
    void DrawFace(int offset, bool inverse);
    void FillGradient(bool inverse);
    void DrawBorder(int state);

signals:
    void Click();
    void DblClick();
    void MouseEnter();
    void MouseExit();
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);
    void propertyChanged(const QString& key);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void changed(const QString& key);
    void relayout();             // LayoutButton, DrawFace(0, false)
    void ApplyBorder3DStyle();
    void CreateToolTip();
    void DestroyToolTip();
    void ensureFace();
    void hoverRedraw();
    void pressRedraw(bool pressed);
    void leaving(int button, int shift, float x, float y);
    QFont surfaceFont() const;
    QPointF clientPos(const QPointF& widgetPos) const;
    float W() const;
    float H() const;

    int m_border3D = 0;
    bool m_dontRelease = false;
    uint32_t m_gradFrom = 0x80000014;
    bool m_inverseOnPress = true;
    int m_gradOrientation = 0;
    uint32_t m_gradTo = 0x80000010;
    uint32_t m_tipBack = 0x80000018;
    uint32_t m_tipFore = 0x80000017;
    bool m_tipCentered = false;
    bool m_alwaysBorder = false;
    QString m_caption;
    int m_captionAlign = 4;
    int m_captionXOff = 0;
    int m_captionYOff = 0;
    bool m_boldOnHover = false;
    uint32_t m_colorOnHover = 0x00FF0000;
    uint32_t m_foreColor = 0x80000012;
    int m_pictureAlign = 1;
    int m_pictureXOff = 0;
    int m_pictureYOff = 0;
    QString m_tipText;
    int m_tipIcon = 0;
    int m_tipStyle = 0;
    QString m_tipTitle;
    bool m_useGradient = true;
    bool m_useHover = true;
    int m_mousePointer = 99;
    uint32_t m_backColor = 0x00FFFFFF;
    std::optional<QPixmap> m_picture;

    // Run-time state.
    TipPopup* m_tip = nullptr;   // a child of the button
    bool m_hovering = false;
    int m_borderState = 0;
    bool m_mouseHeld = false;
    bool m_clickArmed = false;
    float m_captionX = 0, m_captionY = 0, m_pictureX = 0, m_pictureY = 0;
    int m_faceOffset = 0;
    std::optional<bool> m_boldOverride;   // the hover and press redraws' bold setting
    QImage m_face;
    QPoint m_imgPos{3, 6};
    QPixmap m_imgPicture;
    qint64 m_imgKey = 0;
    bool m_quiet = false;
};
