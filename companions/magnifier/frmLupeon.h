#pragma once
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QWidget>

class FormTimer;

// The magnifier window: an enlarged copy of the screen around the pointer, twenty times a
// second, with the pointer's coordinates and the magnification below it and the zoom bar at
// the right. The window's inner coordinates are pixels.
class frmLupeon : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmLupeon)
public:
    explicit frmLupeon(QWidget* parent = nullptr);
    static frmLupeon& instance();
    static void release();

    // Design inner size in twips.
    static constexpr int DesignWidth = 2970;
    static constexpr int DesignHeight = 3405;

    FormTimer* Timer1 = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;

    void Form_Load();
    void Form_Resize();
    void Form_Click();
    void Timer1_Timer();
    void VScroll1_Change();

    // Picture area: everything left of the zoom bar and above the label strip.
    int pictureWidth() const;
    int pictureHeight() const;
    // What the picture area shows now (null before the first successful copy).
    const QImage& picture() const { return m_picture; }

    // The address named in the click message.
    static QString webAddress();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void subLoad();
    void subKeepOnTop();
    void fitFactorLabel();
    void fitCoordinatesLabel();

    QImage m_picture;
    bool m_pressedOnSurface = false;
};
