/*
 * Shows a folder's pictures as pages of small boxes, moved through with a scroll bar.
 * scan_folder() fills the shuffled name list and sizes the bar, display_thumbs() maps the bar's
 * value to list positions, and display_pic() loads each box. A box's entry in m_tags holds the
 * path a double click opens, and is empty while nothing can be opened from it. Scanning does not
 * draw the first page itself, so display_thumbs() has to be called after it.
 */
#include "viewer/thumbnails/frm_thumbs.h"
#include "viewer/mainwindow/frm_main.h"
#include "viewer/picturewindow/PictureControl.h"
#include "viewer/startup/frm_loading.h"
#include "viewer/startup/mod_globals.h"

#include "engines/show/FolderScan.h"
#include "engines/show/ThumbPaging.h"
#include "platform/Artwork.h"
#include "platform/Dialogs.h"
#include "platform/Geometry.h"
#include "shared/mdXpThemeSupport.h"

#include <QFileInfo>
#include <QIcon>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>

frm_thumbs::frm_thumbs(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frm_thumbs"));
    setWindowTitle(QStringLiteral("<folder name>"));
    setWindowIcon(QIcon(QStringLiteral(":/viewer/thumbnails.svg")));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(58, 110, 165));
    setPalette(pal);
    setFixedSize(tw(6510), tw(5430));
    for (int i = 0; i < ThumbPaging::kBoxes; ++i) {
        auto* box = new PictureControl(this);
        box->setGeometry(twRect(ThumbPaging::boxLeft(i), ThumbPaging::boxTop(i), 1515, 1575));
        connect(box, &ClickLabel::doubleClicked, this, [this, i] { img_thumb_DblClick(i); });
        img_thumb[i] = box;
        // Grows in step with the boxes, so one index serves both.
        m_tags << QString();
    }
    hsc_scroll = new QScrollBar(Qt::Horizontal, this);
    hsc_scroll->setGeometry(twRect(60, 5100, 6375, 255));
    hsc_scroll->setRange(0, 0);
    hsc_scroll->setSingleStep(1);
    hsc_scroll->setPageStep(1);
    // The page changes when the box is let go, not while it is dragged.
    hsc_scroll->setTracking(false);
    connect(hsc_scroll, &QScrollBar::valueChanged, this, &frm_thumbs::display_thumbs);
    FixThemeSupport(this);
}

int frm_thumbs::scan_folder(const QString& sPath)
{
    strThumbFolder = sPath;
    frm_loading* progress = frm_loading::instance();
    FolderScan scan = mod_globals::CountSupportedPictures(sPath);
    // A result of 1 means the picture went to a picture window instead; the name list and the
    // scroll bar are left as they were.
    if (mod_globals::OpenSingleInsteadOfShow(sPath, scan.count))
        return 1;
    progress->pro_progress->setValue(0);
    progress->pro_progress->setMaximum(scan.count);
    const ThumbPaging::ScrollBar bar = ThumbPaging::scrollBar(scan.count);
    hsc_scroll->setVisible(bar.visible);
    if (bar.visible) hsc_scroll->setMaximum(bar.maximum);
    progress->setCaption(QStringLiteral("Creating thumbnails, please wait..."));
    // One step per file, while the maximum is the picture count: with 3 pictures among 5 files the
    // bar is full after three steps and the other two do nothing.
    for (int i = 0; i < scan.files; ++i) progress->advance();
    // Shuffled once per scan, so paging back finds the same pictures in the same boxes.
    FolderScanner::shuffle(scan.entries, FolderScanner::processRandom());
    arrThumbs = scan.entries;
    return scan.count;
}

void frm_thumbs::display_thumbs()
{
    const QVector<int> page = ThumbPaging::page(hsc_scroll->value(), int(arrThumbs.size()));
    for (int box = 0; box < page.size(); ++box) display_pic(box, page.at(box));
}

void frm_thumbs::display_pic(int Index, int picindex)
{
    PictureControl* box = img_thumb[Index];
    // A position past the end gives an empty name. The path is then the bare folder, which
    // PathExists rejects, and the box gets the placeholder.
    const QString name = arrThumbs.value(picindex);
    const QString path = strThumbFolder + name;
    // Emptied before loading starts, so a double click during decoding cannot open the picture of
    // the page before.
    m_tags[Index] = QString();
    box->setToolTip(QString());
    if (mod_globals::PathExists(path)) {
        // Decoded at the box's size (the box stretches the picture to it in any case); a
        // large picture on the decoders' threads, the box filled when it is ready. Loading a
        // box again drops the work of the page it showed before.
        box->setPicture(QPixmap());
        // The callback may run after this window is gone, so it goes through a guarded pointer and
        // not through this.
        QPointer<frm_thumbs> self(this);
        const Picture::Status status = box->load(path, box->size(), [self, Index, path, name](bool ok) {
            if (!self) return;
            if (!ok) {
                self->showPlaceholder(Index);
                return;
            }
            self->img_thumb[Index]->setToolTip(QStringLiteral("Double click to open ") + name);
            // Set only once decoding has succeeded, so what a double click opens is the picture
            // the box shows.
            self->m_tags[Index] = path;
        });
        if (status == Picture::Status::Ok) return;
    }
    showPlaceholder(Index);
}

void frm_thumbs::showPlaceholder(int Index)
{
    PictureControl* box = img_thumb[Index];
    box->setPicture(drawArtwork(QStringLiteral(":/viewer/noimage.svg"), QSize(16, 16)));
    box->setToolTip(QString());
    m_tags[Index] = QString();
}

bool frm_thumbs::filling() const
{
    for (const PictureControl* box : img_thumb)
        if (box->decoding()) return true;
    return false;
}

void frm_thumbs::img_thumb_DblClick(int Index)
{
    // value() gives empty text for an index out of range, which is then ignored just like a
    // placeholder box.
    const QString tag = m_tags.value(Index);
    if (tag.isEmpty()) return;
    frm_main::instance()->file_open(tag);
}
