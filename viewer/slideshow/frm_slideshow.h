#pragma once
#include "viewer/picturewindow/FavoritesBar.h"

#include "engines/show/ShowSequence.h"
#include "viewer/slideshow/SlideAhead.h"

#include <QHash>
#include <QSizeF>
#include <QString>
#include <QVector>
#include <QWidget>

class PictureControl;
class QAction;
class QToolBar;

// A slide-show window: the pictures of one folder, one at a time, with its tool bar, the
// favourites bar and a status line. Each window has its own list, position, timer and delay.
class frm_slideshow final : public QWidget, public FavoritesBar {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frm_slideshow)
public:
    explicit frm_slideshow(QWidget* parent = nullptr);

    int varT = 0;
    // Set by the opener of a just-downloaded show: play only the pictures of slideshow.txt.
    bool indDownloadList = false;

    QToolBar* tlb_control;
    PictureControl* img_image;
    FormTimer* tim_nextpic;

    // frm_slideshow.cpp: the scan, the display and the stepping.
    void Form_Load();
    int scan_folder(const QString& sPath);
    void centre_image();
    void nextpic();
    void prevpic();
    // Shows the current slide, passing over those that cannot be shown; false when none
    // can (the show is then stopped).
    bool display_pic(bool restart);
    void tim_nextpic_Timer();
    static bool FileExists(const QString& sFileName);

    // frm_slideshow_Controls.cpp: the tool bar, delays, zoom and the full-screen hand-off.
    void start_slideshow(bool restart);
    void stop_slideshow();
    void tlb_control_ButtonClick(const QString& key);
    void img_image_MouseDown(Qt::MouseButton button, QPointF pos);
    QAction* button(const QString& key) const { return m_buttons.value(key); }

    // viewer/favorites: the add to the general favourites.
    void imgViewImage_Click();
    void subAddToFavorites();

    // What is on screen: the slide whose picture the window shows. The title, the slots and
    // the tool bar's View follow it; the show's position moves ahead of it while the next
    // slide decodes.
    QString strSlideFolder() const { return m_folder; }
    int indSlide() const { return m_shown.index; }
    int indLastSlide() const { return m_show.lastIndex(); }
    QString currentName() const { return m_shown.name; }
    const ShowSequence& sequence() const { return m_show; }
    int zoomLevel() const { return indZoom; }
    bool playing() const;
    bool listMode() const { return m_listActive; }
    // The next slide has been decoded ahead of its turn.
    bool nextSlideReady() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    QString currentPicture() const override;
    void showFavoritesStatus(const QString& text, bool firstUse) override;
    void slotCopyFailed() override;

private:
    void enterListMode();
    QSize slideSize() const;
    // The slide `path` decoded (a null image: already on the picture control), or nullopt.
    void slideDecoded(const QString& path, const std::optional<QImage>& image, QSize natural);
    void showNothingShowable();
    void showStatusBelowBar(const QString& text, const QString& after = QString());
    void start_fullscreen();

    struct Shown {
        int index = -1;
        QString name;
    };
    ShowSequence m_show;
    Shown m_shown;
    QVector<QSizeF> m_sizes;
    QString m_folder;
    int m_folderLastIndex = -1;
    int indZoom = 0;
    bool indListChecked = false;
    bool m_listActive = false;
    QHash<QString, QAction*> m_buttons;
    SlideAhead m_ahead;
    int m_failedInRow = 0;
};
