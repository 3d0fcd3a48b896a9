#pragma once
#include "engines/show/ShowSequence.h"
#include "viewer/slideshow/SlideAhead.h"

#include <QHash>
#include <QSizeF>
#include <QVector>
#include <QWidget>

class ClickLabel;
class FormTimer;
class PictureControl;
class PictureLoader;
class QAction;
class QLabel;
class QToolBar;

// The full-screen show: a folder's pictures at their own size in the middle of a black
// screen, with a tool bar and a note line that appear near the top edge.
class frm_fullscreen final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frm_fullscreen)
public:
    frm_fullscreen();

    int varTT = 0;
    QString DestinationFile;
    QString SourceFileName;
    QString varToFolder;

    QToolBar* tlb_control;
    ClickLabel* lbl_note;
    QLabel* lblInfo;
    PictureControl* img_image;
    FormTimer* tim_nextpic;
    FormTimer* timerOperation;

    // noofspics: the opener's last index (its count minus 1); the progress bar's maximum.
    void pass_slides(const QString& sPath, int noofspics);
    void centre_image();
    void nextpic() { m_show.next(); }
    void prevpic() { m_show.previous(); }
    void set_speed(int interval);
    void display_pic(bool restart);
    void start_slideshow(bool restart);
    void stop_slideshow();
    void tlb_control_ButtonClick(const QString& key);
    void img_image_MouseDown(Qt::MouseButton button, QPointF pos);
    void tim_nextpic_Timer();
    void timerOperation_Timer();
    // viewer/favorites: the "favorites" button's add to the general favourites.
    void subAddToFavorites();

    // Where the pointer is, and whether the tool bar and the note line show.
    enum class Over { Background, Note, Toolbar, Picture };
    static bool barsShown(Over over, int y, int toolbarHeight);
    void pointerMoved(Over over, int y);

    QAction* button(const QString& key) const { return m_buttons.value(key); }
    const ShowSequence& sequence() const { return m_show; }
    int zoomLevel() const { return indZoom; }
    QString strSlideFolder() const { return m_folder; }
    // The slide whose picture is on screen ("" before the first): the note line and the
    // favourites button follow it; the show's position moves ahead of it during a decode.
    QString currentName() const { return m_shownName; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showStatus(const QString& text, const QString& after);
    QSize decodeSize(QSize natural) const;
    void slideDecoded(int index, const QString& path, const std::optional<QImage>& image, QSize natural);

    ShowSequence m_show;
    QString m_shownName;
    QVector<QSizeF> m_sizes;
    QString m_folder;
    int indZoom = 0;
    QHash<QString, QAction*> m_buttons;
    bool m_rootLost = false;  // the last add found no favourites folder: the next one asks for one
    PictureLoader* m_loader;
    SlideAhead m_ahead;
};
