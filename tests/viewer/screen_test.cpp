// The viewer on a real X display with a window manager: the boxes of a show and of the open
// dialog, the picture window's bar at the size the viewer opens with, and what a right press
// opens, as a user meets them.
#include "viewer/mainwindow/frm_main.h"
#include "viewer/picturewindow/PictureControl.h"
#include "viewer/picturewindow/frm_image.h"
#include "viewer/startup/frmStartup.h"
#include "viewer/startup/frm_loading.h"
#include "viewer/startup/ViewerKeys.h"

#include "engines/files/PartFile.h"
#include "platform/Dialogs.h"
#include "platform/ExtendedMessageBox.h"
#include "platform/Geometry.h"
#include "platform/ImageButton.h"
#include "platform/Launcher.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"
#include "tests/support/AnsweredDialogs.h"
#include "tests/support/BoxOverPicker.h"
#include "tests/support/HangGuard.h"
#include "tests/support/LockWaitClicks.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserInput.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XWindows.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The viewer on the display with its window manager, from a fresh store.
class ViewerOnDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString wm = TestX::startWindowManager(); // on the xcb platform only
        ASSERT_TRUE(wm.isEmpty()) << wm.toStdString();
        TestEnv::resetStore();
        ProgramEnd::setHook([] {});
    }
    void TearDown() override
    {
        frm_main::release();
        frm_loading::release();
        ProgramEnd::setHook({});
    }
};

class ViewerScreenTest : public ViewerOnDisplay {
protected:
    void SetUp() override
    {
        ViewerOnDisplay::SetUp();
        if (HasFatalFailure())
            return;
        // The main window over the middle of the screen, where the progress window opens too.
        frm_main* main = frm_main::instance();
        main->setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(80, 80, -80, -80));
        main->show();
        ASSERT_TRUE(QTest::qWaitFor([main] { return TestX::viewable(main); }, 60000));
    }
};

// A folder of pictures none of which can be shown: the show stops with its box, and the progress
// window is gone before it: the box's OK button is what the display shows at its centre.
TEST_F(ViewerScreenTest, TheShowsBoxOpensWithNoProgressWindowOverIt)
{
    const QString dir = TestEnv::makeDir(QStringLiteral("unshowable")) + QLatin1Char('/');
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        QFile f(dir + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture at all");
    }
    bool progressShown = true;
    bool onTop = false;
    const QStringList titles = TestX::boxesOf([&] { frm_main::instance()->start_slideshow(dir); },
                                       [&](ExtendedMessageBox* box) {
                                           progressShown = frm_loading::instance()->isVisible();
                                           // Stacked by the window manager a moment after it maps the box.
                                           onTop = QTest::qWaitFor([box] { return TestX::onTopAtItsCentre(box->buttons().value(0)); }, 60000);
                                       });
    EXPECT_EQ(titles, QStringList{"Slide Show Stopped"});
    EXPECT_FALSE(progressShown);
    EXPECT_TRUE(onTop);
}

// File > View Image with a name the viewer cannot open: the dialog takes the name and closes,
// and the viewer's own box answers. A FIFO's full path is a file, not a folder to enter.
TEST_F(ViewerScreenTest, TheOpenDialogTakesAnyTypedNameAndTheViewerAnswers)
{
    const QString dir = TestEnv::makeDir(QStringLiteral("typed")) + QLatin1Char('/');
    const QByteArray d = QFile::encodeName(dir);
    ::unlink((d + "dangling.jpg").constData());
    ::unlink((d + "loop.jpg").constData());
    ::unlink((d + "fifo.jpg").constData());
    ASSERT_EQ(::symlink((d + "gone.jpg").constData(), (d + "dangling.jpg").constData()), 0);
    ASSERT_EQ(::symlink((d + "loop.jpg").constData(), (d + "loop.jpg").constData()), 0);
    ASSERT_EQ(::mkfifo((d + "fifo.jpg").constData(), 0600), 0);
    for (const char* name : {"missing.jpg", "dangling.jpg", "loop.jpg", "fifo.jpg"}) {
        SCOPED_TRACE(name);
        // A viewer that opened the FIFO to read it would wait for a writer for good.
        const HangGuard guard(std::string("File > View Image with ") + name + " waited for something that never came",
                              std::chrono::seconds(120));
        const QString typed = dir + QLatin1String(name);
        bool dialogClosed = false;
        QStringList dialogSaid; // a box of the dialog's own, answered here so the test goes on
        QTimer dialogBoxes;
        dialogBoxes.setInterval(20);
        QObject::connect(&dialogBoxes, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (box && !qobject_cast<ExtendedMessageBox*>(box) && box->isVisible()) {
                    dialogSaid << box->text();
                    box->close();
                }
            }
        });
        dialogBoxes.start();
        QTimer typer;
        typer.setInterval(20);
        QObject::connect(&typer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !TestX::viewable(dialog))
                return;
            typer.stop();
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(edit);
            edit->setText(typed);
            QTest::keyClick(edit, Qt::Key_Return);
            dialogClosed = !dialog->isVisible();
            if (!dialogClosed)
                dialog->reject(); // the test goes on; the expectation below tells
        });
        typer.start();
        const QStringList titles = TestX::boxesOf([] { frm_main::instance()->men_file_open_Click(); }, [](ExtendedMessageBox*) {});
        typer.stop();
        dialogBoxes.stop();
        EXPECT_EQ(dialogSaid, QStringList());
        EXPECT_TRUE(dialogClosed);
        EXPECT_EQ(titles, QStringList{"File could not be verified"});
        EXPECT_TRUE(frm_main::instance()->mdi()->subWindowList().isEmpty());
    }
}

// A picture the viewer cannot open is told in the picture window's box, which opens centred over
// the viewer's window wherever that stands, as the display shows it.
TEST_F(ViewerScreenTest, ThePictureWindowsBoxesOpenOverTheViewer)
{
    frm_main* main = frm_main::instance();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Away from the middle of the screen, where a box of no window opens.
    main->hide();
    main->setGeometry(screen.right() - 40 - 640, screen.bottom() - 40 - 480, 640, 480);
    main->show();
    ASSERT_TRUE(QTest::qWaitFor([main] { return TestX::viewable(main); }, 60000));
    const QPoint away = TestX::onRoot(main, main->rect().center()) - screen.center();
    ASSERT_GT(qAbs(away.x()) + qAbs(away.y()), 200) << away.x() << "," << away.y();
    const QString dir = TestEnv::makeDir(QStringLiteral("unopenable")) + QLatin1Char('/');
    QFile garbage(dir + QStringLiteral("garbage.jpg"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a picture at all");
    garbage.close();
    const struct { const char* file; const char* title; } cases[] = {
        {"missing.jpg", "File could not be verified"},
        {"garbage.jpg", "Error 232"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QPoint offset(-1000, -1000);
        const QStringList titles =
            TestX::boxesOf([&] { main->file_open(dir + QLatin1String(c.file)); }, [&](ExtendedMessageBox* box) {
                offset = TestX::onRoot(box, box->rect().center()) - TestX::onRoot(main, main->rect().center());
            });
        EXPECT_EQ(titles, QStringList{QString::fromLatin1(c.title)});
        // In the middle of the viewer's window: the toolkit centres the box's frame by the frame
        // sizes it knows, and the box settles its size as it shows.
        EXPECT_LE(qAbs(offset.x()), main->width() / 8) << offset.x() << "," << offset.y();
        EXPECT_LE(qAbs(offset.y()), main->height() / 8) << offset.x() << "," << offset.y();
        EXPECT_TRUE(main->mdi()->subWindowList().isEmpty());
    }
}

// Started with a picture that is not there, at its first start (no place kept for its window),
// on the command line or handed the picture by another program, the viewer shows its window
// where the window manager puts it, and the picture window's box opens centred over it as the
// display shows them: not where the window stood before the manager placed it.
TEST_F(ViewerOnDisplay, TheStartsBoxForAMissingPictureOpensOverTheViewer)
{
    const FakeLauncher launcher; // no splash program
    const QString missing = TestEnv::makeDir(QStringLiteral("start-missing")) + QStringLiteral("/gone.jpg");
    const struct { const char* start; QStringList arguments; const char* code; } starts[] = {
        {"on the command line", {missing}, "0"},
        {"handed the picture", {}, "12"},
    };
    for (const auto& s : starts) {
        SCOPED_TRACE(s.start);
        TestEnv::resetStore();
        Settings::set(QStringLiteral("TarvekViewer"), QString::fromLatin1(s.code));
        Settings::set(QStringLiteral("FilePath"), missing);
        QString seen = QStringLiteral("no box");
        const QStringList titles = TestX::boxesOf([&] { frmStartup::Main(s.arguments); }, [&](ExtendedMessageBox* box) {
            const frm_main* main = frm_main::instance();
            // The window manager shows the viewer's window first; the box may settle a moment
            // after it is shown: only a box left elsewhere waits to the bound.
            static_cast<void>(QTest::qWaitFor([&] {
                const QPoint offset = TestX::onRoot(box, box->rect().center()) - TestX::onRoot(main, main->rect().center());
                seen = !TestX::viewable(main) ? QStringLiteral("the viewer's window is not shown")
                       : qAbs(offset.x()) > main->width() / 8 || qAbs(offset.y()) > main->height() / 8
                           ? QStringLiteral("the box's middle is %1,%2 from the window's").arg(offset.x()).arg(offset.y())
                           : QString();
                return seen.isEmpty();
            }, 60000));
        });
        frmStartup::release();
        frm_main::release();
        EXPECT_EQ(titles, QStringList{"File could not be verified"});
        EXPECT_EQ(seen, QString());
    }
}

// The favourites on a memory card (exFAT through FUSE) while another program keeps category 4's
// folder locked: a click on slot 4 waits a few seconds at most, the window painting meanwhile and
// taking no click, then "Error Copying Favorite" says the folder is in use, and nothing is left in
// the folder. A click on slot 5 made during the wait files nothing then, and is carried out once
// the box is answered.
TEST_F(ViewerScreenTest, ASlotWhoseFolderAnotherProgramKeepsLockedSaysSoWithinABound)
{
    const QString base = TestEnv::makeDir(QStringLiteral("locked-card"));
    const LockedCard card(base, 4);
    if (!card.mounted())
        GTEST_SKIP() << card.whyNotMounted().toStdString();
    ASSERT_EQ(card.whyNot(), QString());
    const QString picture = base + QStringLiteral("/small.jpg");
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 30));
    ASSERT_TRUE(image.save(picture));

    frm_main* main = frm_main::instance();
    main->file_open(picture);
    ASSERT_EQ(main->mdi()->subWindowList().size(), 1);
    auto* w = qobject_cast<frm_image*>(main->mdi()->subWindowList().at(0)->widget());
    ASSERT_TRUE(w);

    expectTheClickDuringALockWaitCarriedOutAfterItsBox(card, w->lblSlot[4], w->lblSlot[5], 5, QStringLiteral("small.jpg"));
    EXPECT_EQ(w->lblInfo->text(), QStringLiteral("Favorite Pictures Updated"));
}

// Ctrl+I, then at once Ctrl+O: the desktop's opener fails on the downloaded pictures' folder while
// the picker of File > View Image is up. Its box opens over the picker and stays above it and the
// viewer's window whatever the user clicks, and one click on its OK answers it.
TEST_F(ViewerScreenTest, TheFolderBoxOverTheOpenPickerStaysAboveWhateverIsClicked)
{
    const TestX::HeldFailingOpener opener;
    Settings::set(ViewerKeys::Destination, TestEnv::makeDir(QStringLiteral("downloaded")));
    frm_main* main = frm_main::instance();
    EXPECT_EQ(TestX::boxOverPickerAfterClicks(main, opener, [main] { main->mnuOpenDownloaded_Click(); },
                                              [main] { main->men_file_open_Click(); },
                                              QStringLiteral("Windows / Downloaded Folder Not Found")),
              QString());
}

// The viewer at the size it opens with.
using ViewerOpeningSizeTest = ViewerOnDisplay;

// Scrolls the viewer's area as a user does with its scroll bars until `control` lies inside
// what the area shows; says what kept it out when it cannot.
QString scrollInto(QMdiArea* area, const QWidget* control)
{
    QWidget* shown = area->viewport();
    for (const bool across : {true, false}) {
        const QRect r(control->mapTo(shown, QPoint(0, 0)), control->size());
        const int before = across ? r.left() : r.top();
        const int past = across ? r.right() - (shown->width() - 1) : r.bottom() - (shown->height() - 1);
        const int by = past > 0 ? past : before < 0 ? before : 0;
        if (by == 0)
            continue;
        QScrollBar* bar = across ? area->horizontalScrollBar() : area->verticalScrollBar();
        // The area lays out its scroll bars after the windows in it have settled.
        if (!QTest::qWaitFor([bar] { return bar->isVisible(); }, 60000))
            return QStringLiteral("%1 px past the area's edge with no scroll bar").arg(by);
        bar->setValue(bar->value() + by);
    }
    const QRect r(control->mapTo(shown, QPoint(0, 0)), control->size());
    if (!shown->rect().contains(r))
        return QStringLiteral("still outside the area after scrolling: %1,%2 %3x%4 in %5x%6")
            .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(shown->width()).arg(shown->height());
    return {};
}

// Saves a plain picture of `size` as `file` and opens it in the viewer: the viewer's main window
// once the display shows it, null when it never does.
frm_main* openPlainPicture(const QString& file, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 200));
    if (!picture.save(file))
        return nullptr;
    frm_main* main = frm_main::instance();
    main->file_open(file);
    return QTest::qWaitFor([main] { return TestX::viewable(main); }, 60000) ? main : nullptr;
}

// Every slot and button of the picture window's bar: each shown where the user can point at it,
// after scrolling the area where the window reaches past it.
void expectBarReachable(QMdiArea* area, frm_image* w)
{
    QVector<const QWidget*> controls{w->lblShrink, w->lblFavorites, w->imgFavoritesFolder2, w->imgRenameFavorites,
                                     w->imgFavAdd, w->imgViewImage, w->imgLupeon2};
    for (int n = 1; n <= 10; ++n)
        controls << w->lblSlot[n];
    for (const QWidget* c : controls) {
        SCOPED_TRACE(c->objectName().isEmpty() ? c->toolTip().toStdString() : c->objectName().toStdString());
        const QString kept = scrollInto(area, c);
        EXPECT_TRUE(kept.isEmpty()) << kept.toStdString();
        if (kept.isEmpty()) {
            EXPECT_TRUE(QTest::qWaitFor([c] { return TestX::onTopAtItsCentre(c); }, 60000))
                << "not what the display shows at its place";
        }
    }
}

// A right press where the viewer defines no menu opens none: on the empty part of the menu bar
// and of the tool bar. On the picture, which the viewer opens maximised in its window at the size
// it opens with, a right press zooms the picture out one level and does nothing more, wherever on
// the picture it lands.
TEST_F(ViewerOpeningSizeTest, ARightPressOpensNoMenuWhereNoneIsDefined)
{
    frm_main* main = openPlainPicture(TestEnv::makeDir(QStringLiteral("zoomed")) + QStringLiteral("/a.jpg"), QSize(640, 480));
    ASSERT_TRUE(main) << "the viewer did not show";
    QMenuBar* menus = main->menuBar();
    QToolBar* tools = main->tlb_toolbar;
    const struct {
        const char* name;
        QPoint at;
    } bars[] = {
        {"the menu bar past its menus", TestX::pastLastItem(menus, menus->actionGeometry(menus->actions().constLast()))},
        {"the tool bar past its buttons", TestX::pastLastItem(tools, tools->actionGeometry(tools->actions().constLast()))},
    };
    for (const auto& b : bars) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(TestX::menuAfterRightClick(main, b.at), QString());
    }

    ASSERT_EQ(main->mdi()->subWindowList().size(), 1);
    auto* image = qobject_cast<frm_image*>(main->mdi()->subWindowList().at(0)->widget());
    ASSERT_NE(image, nullptr);
    // Across the picture as the window shows it, below the favourites bar along its top.
    const QPointF presses[] = {{0.1, 0.4}, {0.9, 0.4}, {0.1, 0.9}, {0.9, 0.9}, {0.5, 0.6}};
    for (const QPointF& f : presses) {
        const QRect shown = image->visibleRegion().boundingRect();
        const QPoint p = shown.topLeft() + QPoint(int(shown.width() * f.x()), int(shown.height() * f.y()));
        SCOPED_TRACE(testing::Message() << "the picture at " << p.x() << "," << p.y());
        // Zoomed in at its middle first.
        const QPoint middle = image->mapTo(main, shown.center());
        ASSERT_TRUE(TestX::clickAt(TestX::onRoot(main, middle)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return image->zoomLevel() == 1; }, 60000)) << "no zoom at a left press";
        ASSERT_EQ(image->childAt(p), image->img_image) << "not the picture";
        EXPECT_EQ(TestX::menuAfterRightClick(main, image->mapTo(main, p)), QString());
        EXPECT_EQ(image->zoomLevel(), 0);
    }
}

// At the size the viewer opens with, narrower than a picture window's bar: the maximised
// picture window, and two tiled side by side or one above the other, reach past the area, which
// scrolls to each of their slots and buttons.
TEST_F(ViewerOpeningSizeTest, EverySlotAndButtonOfThePictureWindowIsReachable)
{
    const QString file = TestEnv::makeDir(QStringLiteral("opening")) + QStringLiteral("/a.jpg");
    frm_main* main = openPlainPicture(file, QSize(120, 80));
    ASSERT_TRUE(main) << "the viewer did not show";
    ASSERT_EQ(main->width(), tw(6465)) << "not the opening size";
    QMdiArea* area = main->mdi();
    ASSERT_EQ(area->subWindowList().size(), 1);
    ASSERT_TRUE(area->subWindowList().at(0)->isMaximized());
    {
        SCOPED_TRACE("maximised");
        expectBarReachable(area, qobject_cast<frm_image*>(area->subWindowList().at(0)->widget()));
    }
    main->file_open(file);
    for (const bool horizontally : {false, true}) {
        SCOPED_TRACE(horizontally ? "tiled horizontally" : "tiled vertically");
        horizontally ? main->men_win_tileh_Click() : main->men_win_tilev_Click();
        for (QMdiSubWindow* sub : area->subWindowList())
            expectBarReachable(area, qobject_cast<frm_image*>(sub->widget()));
    }
}

} // namespace
