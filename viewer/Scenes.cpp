/*
 * Registers the scenes by name with AppStart; each callback puts a window into one fixed state by
 * calling the handlers that clicks would reach, then returns it as a QWidget. The scenes share one
 * temporary folder of pictures, drawn at its first use. Those in the main window also share the
 * single frm_main, so freshMain clears it before anything is opened, while each full-screen scene
 * makes a window of its own. Shows are stopped before a scene returns, so that no timer moves them
 * on to another picture.
 */
#include "viewer/Scenes.h"
#include "viewer/fullscreen/frm_fullscreen.h"
#include "viewer/mainwindow/frm_main.h"
#include "viewer/picturewindow/frm_image.h"
#include "viewer/slideshow/frm_slideshow.h"

#include "platform/AppStart.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTemporaryDir>

namespace {
// A folder of drawn pictures: skies with hills and a sun, each in other colours.
QString pictureFolder()
{
    // Both statics last until the program ends: the pictures are drawn at the first call only, and
    // QTemporaryDir then removes the folder.
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        for (int i = 0; i < 14; ++i) {
            QImage img(800, 560, QImage::Format_RGB32);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            QLinearGradient sky(0, 0, 0, 560);
            // The remainder keeps the hue within the colour circle: picture i = 10 gives 370,
            // which becomes 10, and its lower colour 410 becomes 50.
            sky.setColorAt(0, QColor::fromHsv((i * 37) % 360, 120, 250));
            sky.setColorAt(1, QColor::fromHsv((i * 37 + 40) % 360, 200, 120));
            p.fillRect(img.rect(), sky);
            p.setBrush(QColor(255, 230, 120));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(150 + 40 * i, 140), 60, 60);
            p.setBrush(QColor::fromHsv((i * 53 + 120) % 360, 160, 110));
            p.drawEllipse(QRectF(-200, 380, 800, 400));
            p.drawEllipse(QRectF(300, 420, 800, 400));
            p.end();
            // Numbers are padded to two digits, so i = 0 is saved as picture01.jpg and i = 13 as
            // picture14.jpg. The scenes open files by these names.
            img.save(dir.filePath(QStringLiteral("picture%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0'))), "JPG", 85);
        }
    }
    // The closing slash is needed: callers, and frm_fullscreen too, append a bare file name to
    // this text.
    return dir.path() + QLatin1Char('/');
}

// A full-screen show of the drawn pictures, stopped at its last.
frm_fullscreen* stoppedFullScreen()
{
    auto* f = new frm_fullscreen;
    f->resize(1024, 640);
    // The 13 only sets the range of the progress bar; the show itself lists what the folder holds.
    f->pass_slides(pictureFolder(), 13);
    f->display_pic(true);
    // The timer was not started here; the call is for the buttons, leaving Play enabled and Stop
    // disabled.
    f->stop_slideshow();
    return f;
}

frm_main* freshMain()
{
    frm_main* main = frm_main::instance();
    main->mdi()->closeAllSubWindows();
    main->showNormal();
    main->resize(1000, 700);
    return main;
}
}

void registerViewerScenes()
{
    AppStart::addScene(QStringLiteral("main"), [] {
        frm_main* main = freshMain();
        main->file_open(pictureFolder() + QStringLiteral("picture02.jpg"));
        main->file_open(pictureFolder() + QStringLiteral("picture07.jpg"));
        main->men_win_tilev_Click();
        return static_cast<QWidget*>(main);
    });
    AppStart::addScene(QStringLiteral("slideshow"), [] {
        frm_main* main = freshMain();
        main->start_slideshow(pictureFolder());
        for (QMdiSubWindow* w : main->mdi()->subWindowList())
            if (auto* s = qobject_cast<frm_slideshow*>(w->widget())) s->tlb_control_ButtonClick(QStringLiteral("stop"));
        return static_cast<QWidget*>(main);
    });
    // A picture window taking a category name, beside a show in naming mode.
    AppStart::addScene(QStringLiteral("naming"), [] {
        frm_main* main = freshMain();
        main->file_open(pictureFolder() + QStringLiteral("picture03.jpg"));
        main->start_slideshow(pictureFolder());
        for (QMdiSubWindow* w : main->mdi()->subWindowList()) {
            if (auto* s = qobject_cast<frm_slideshow*>(w->widget())) {
                s->tlb_control_ButtonClick(QStringLiteral("stop"));
                s->imgRenameFavorites_Click();
            } else if (auto* i = qobject_cast<frm_image*>(w->widget())) {
                // Naming mode has to be on before the slot is clicked, so that slot 4 is taken as
                // the category to name.
                i->imgRenameFavorites_Click();
                i->lblSlot_Click(4);
            }
        }
        main->men_win_tileh_Click();
        return static_cast<QWidget*>(main);
    });
    AppStart::addScene(QStringLiteral("fullscreen"), [] {
        frm_fullscreen* f = stoppedFullScreen();
        // A pointer 10 pixels from the top counts as near the toolbar, so the toolbar and the note
        // are shown.
        f->pointerMoved(frm_fullscreen::Over::Background, 10);
        return static_cast<QWidget*>(f);
    });
    // The longest filing status in a picture window and in a show, and in full screen.
    AppStart::addScene(QStringLiteral("status"), [] {
        frm_main* main = freshMain();
        main->file_open(pictureFolder() + QStringLiteral("picture05.jpg"));
        main->start_slideshow(pictureFolder());
        for (QMdiSubWindow* w : main->mdi()->subWindowList()) {
            if (auto* s = qobject_cast<frm_slideshow*>(w->widget()))
                s->tlb_control_ButtonClick(QStringLiteral("stop"));
            // FavoritesBar is a side base of these windows, reached by a cast across from the
            // widget, so one call serves both kinds.
            if (auto* bar = dynamic_cast<FavoritesBar*>(w->widget()))
                bar->showStatus(QStringLiteral("Favorite Pictures Updated"));
        }
        main->men_win_tilev_Click();
        return static_cast<QWidget*>(main);
    });
    AppStart::addScene(QStringLiteral("fullscreen-status"), [] {
        frm_fullscreen* f = stoppedFullScreen();
        // The label is set directly, not through showStatus, so timerOperation is not started to
        // hide it again.
        f->lblInfo->setText(QStringLiteral("Favorite Pictures Updated"));
        f->lblInfo->show();
        return static_cast<QWidget*>(f);
    });
    AppStart::addScene(QStringLiteral("thumbnails"), [] {
        frm_main* main = freshMain();
        main->start_thumbnails(pictureFolder());
        return static_cast<QWidget*>(main);
    });
}
