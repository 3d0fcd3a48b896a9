#pragma once
#include <QStringList>
#include <QWidget>

class PictureControl;
class QScrollBar;

// A thumbnail page: twelve pictures of a folder, four across and three down, in a random
// order drawn anew for every page; the scroll bar moves through the folder one picture at a
// time, and a double click opens a picture in a window of its own.
class frm_thumbs final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frm_thumbs)
public:
    explicit frm_thumbs(QWidget* parent = nullptr);

    PictureControl* img_thumb[12];
    QScrollBar* hsc_scroll;

    int scan_folder(const QString& sPath);
    void display_thumbs();
    void display_pic(int Index, int picindex);
    void img_thumb_DblClick(int Index);
    // Some box of the page is still being decoded.
    bool filling() const;

    // The full path a box shows; empty for none or the placeholder.
    QString tagOf(int Index) const { return m_tags.value(Index); }
    const QStringList& thumbs() const { return arrThumbs; }

private:
    void showPlaceholder(int Index);

    QStringList arrThumbs;
    QString strThumbFolder;
    QStringList m_tags;
};
