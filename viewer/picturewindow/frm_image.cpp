/*
 * Runs a window around one picture control: the load is started at the size the window is expected
 * to get, and the picture is fitted to the client area again on a resize. Mouse presses go to the
 * control's zoom, while the zoom level itself is kept here. A load that fails, whether at once on
 * the header or later when its decode ends, goes through loadFailed, which sets Tag and closes the
 * surrounding MDI window if there is one.
 */
#include "viewer/picturewindow/frm_image.h"
#include "shared/LaunchMessages.h"
#include "viewer/mainwindow/frm_main.h"
#include "viewer/picturewindow/PictureControl.h"
#include "viewer/startup/mod_globals.h"

#include "platform/Dialogs.h"
#include "platform/FormTimer.h"
#include "platform/Geometry.h"
#include "shared/mdXpThemeSupport.h"

#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

frm_image::frm_image(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frm_image"));
    setWindowTitle(QStringLiteral("<filename>"));
    setWindowIcon(QIcon(QStringLiteral(":/viewer/picture.svg")));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(58, 110, 165));
    setPalette(pal);
    // Qt holds back the resize event of a widget not yet shown, so resizeEvent does not run here
    // while img_image is still unset.
    resize(tw(7875), tw(3315));
    img_image = new PictureControl(this);
    buildFavoritesBar(this, Host::PictureWindow);
    connect(img_image, &ClickLabel::mousePressed, this,
            [this](Qt::MouseButton b, QPoint p) { img_image_MouseDown(b, QPointF(p)); });
    connect(imgViewImage, &ClickLabel::clicked, this, &frm_image::imgViewImage_Click);
    connect(imgFavAdd, &ClickLabel::clicked, this, &frm_image::imgFavAdd_Click);
}

void frm_image::Form_Load()
{
    FixThemeSupport(this);
    timerFlasher->setEnabled(true);
    subGetSettings();
    timerOperation->setEnabled(true);
    // load_image does not set this path, so until it is set here View has nothing to open and
    // currentPicture() is empty.
    if (frm_main::exists()) strPicturePath = frm_main::instance()->strFile;
}

void frm_image::load_image(const QString& lpstrFile)
{
    if (!mod_globals::PathExists(lpstrFile)) {
        MsgBox(QStringLiteral("File open error"), Mb::OKOnly, QStringLiteral("File could not be verified"), this);
        Tag = QStringLiteral("error");
        return;
    }
    // Decoded at the size the window will have: the opener maximises it in the main window,
    // where it keeps at least the size of its bar.
    QSize shown = size();
    // expandedTo takes the larger value of each dimension: a viewport of 900x30 with a minimum of
    // 400x60 asks for 900x60.
    if (frm_main::exists() && frm_main::instance()->mdi())
        shown = frm_main::instance()->mdi()->viewport()->size().expandedTo(minimumSize());
    // A large picture may finish decoding after the window has been destroyed; the callback then
    // finds a null pointer and does nothing.
    QPointer<frm_image> self(this);
    const Picture::Status status = img_image->load(lpstrFile, shown, [self, lpstrFile](bool ok) {
        if (self && !ok) self->loadFailed(lpstrFile, QStringLiteral("its data cannot be decoded"));
    });
    if (status != Picture::Status::Ok) {
        loadFailed(lpstrFile, status == Picture::Status::TooLarge ? QStringLiteral("larger than a picture may be")
                                                                  : QStringLiteral("not a picture"));
        return;
    }
    img_image->place(QRectF(rect()));
}

// The path and the reason go to the log only; the user sees the same message for each kind of
// failure.
void frm_image::loadFailed(const QString& path, const QString& reason)
{
    qWarning("Error loading picture %s: %s", qPrintable(path), qPrintable(reason));
    MsgBox(QStringLiteral("File open error"), Mb::OKOnly, QStringLiteral("Error 232"), this);
    Tag = QStringLiteral("error");
    // A decode that failed after the window was shown closes it as the opener would have.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
}

bool frm_image::loading() const { return img_image->decoding(); }

// Leaves indZoom alone: the zoom calls this as its fit step once it has brought the level back to
// 0.
void frm_image::centre_image() { img_image->place(QRectF(rect())); }

void frm_image::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    img_image->place(QRectF(rect()));
}

void frm_image::img_image_MouseDown(Qt::MouseButton b, QPointF pos)
{
    // indZoom is passed by reference and changed by the control.
    img_image->zoom(b, pos, QSizeF(size()), indZoom, [this] { centre_image(); });
}

void frm_image::imgViewImage_Click()
{
    QPointer<frm_image> self(this);
    // The window may be destroyed while the pressed image shows, so self is checked before a
    // member is touched again.
    ImageButton::showPressed(imgViewImage_pressed, 300);
    if (!self) return;
    if (!strPicturePath.isEmpty()) {
        // The picture goes to the browser as one argument, never through a shell.
        if (!LaunchMessages::openPictureInBrowser(strPicturePath, this, LaunchMessages::takeBackOpening(lblInfo))) return;
    }
    // Reached with an empty path too; only an opening that did not succeed returns before it.
    showStatus(QStringLiteral("Open Using IE"));
}
