#pragma once
#include "viewer/picturewindow/FavoritesBar.h"

#include <QString>
#include <QWidget>

class PictureControl;

// A picture window: one picture stretched over the window, with mouse zoom and the
// favourites bar along its top.
class frm_image final : public QWidget, public FavoritesBar {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frm_image)
public:
    explicit frm_image(QWidget* parent = nullptr);


    // "error" after a failed load_image.
    QString Tag;

    PictureControl* img_image;

    void Form_Load();
    // Loads the file into img_image; a failure shows "File open error" and sets Tag.
    void load_image(const QString& lpstrFile);
    void centre_image();
    // A decode of the picture is still under way (the window shows it when it is done).
    bool loading() const;
    // Zoom by mouse: button 1 left, 2 right; pos in pixels inside the picture.
    void img_image_MouseDown(Qt::MouseButton button, QPointF pos);
    void imgViewImage_Click();
    // viewer/favorites: the add to the general favourites.
    void imgFavAdd_Click();
    void subAddToFavorites();

    QString picturePath() const { return strPicturePath; }
    int zoomLevel() const { return indZoom; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    QString currentPicture() const override { return strPicturePath; }
    void showFavoritesStatus(const QString& text, bool firstUse) override;

private:
    void loadFailed(const QString& path, const QString& reason);

    QString strPicturePath;
    int indZoom = 0;
};
