/*
 * Takes the viewer from its arguments to its first window. Main settles the hand-over first and
 * opens what it names, or passes the arguments to ContinueStartup, and sets up the favourites root
 * last on either path. ContinueStartup leaves a timer running whose tick shows the main window if
 * need be and disposes of this object. The main window's showsOpenedNothing is the shared signal:
 * cleared before each opening and read after it, to decide whether the no-pictures message is due.
 */
#include "viewer/startup/frmStartup.h"
#include "viewer/mainwindow/frm_main.h"
#include "viewer/startup/Handover.h"
#include "viewer/startup/ViewerKeys.h"

#include "platform/Dialogs.h"
#include "platform/FormTimer.h"
#include "platform/Launcher.h"
#include "platform/Settings.h"
#include "shared/FavouritesSetUp.h"

namespace {
// Owns the one instance. Both ways of ending it, release() and the timer's tick, null this
// pointer, so a later instance() builds a new object.
frmStartup* g_startup = nullptr;
}

frmStartup* frmStartup::instance()
{
    if (!g_startup) g_startup = new frmStartup;
    return g_startup;
}

void frmStartup::release()
{
    delete g_startup;
    g_startup = nullptr;
}

frmStartup::frmStartup()
{
    Timer3 = new FormTimer(this, 10000, false);
    connect(Timer3, &FormTimer::timeout, this, &frmStartup::Timer3_Timer);
}

namespace {
void sayNoPictures(frm_main* main)
{
    MsgBox(QStringLiteral("None of the pictures of this show can be found or opened. The slide show has been stopped."),
           Mb::Information, QStringLiteral("Slide Show Stopped"), main);
}
}

void frmStartup::Main(const QStringList& arguments)
{
    const Handover::Decision d = Handover::decide(Handover::read());
    // Stored before anything opens, so a code is used up even when its opening fails and the next
    // start does not repeat it.
    for (const Handover::Write& w : d.writes) Settings::set(w.key, w.value);
    if (d.action == Handover::Action::NormalStart) {
        instance()->ContinueStartup(arguments);
    } else {
        frm_main* main = frm_main::instance();
        main->showsOpenedNothing = 0;
        switch (d.action) {
        case Handover::Action::GeneralFavourites: main->mnuViewFavorites_Click(); break;
        case Handover::Action::SaveFolderShow: main->start_slideshow(d.path, d.listMode); break;
        case Handover::Action::OpenPicture: main->file_open(d.path); break;
        case Handover::Action::CategoryShow: main->mnuViewSorted_Click(d.category); break;
        case Handover::Action::Message: MsgBox(d.message, Mb::Critical, d.title); break;
        case Handover::Action::NoShow:
        case Handover::Action::NormalStart: break;
        }
        if (main->showsOpenedNothing > 0) sayNoPictures(main);
        // A hand-over that opened no window leaves the user the main window, not an
        // invisible process.
        if (main->isHidden()) main->show();
    }
    CreateDefaultFavoritesFolder();
}

void frmStartup::ContinueStartup(const QStringList& arguments)
{
    Launcher::instance().start(QStringLiteral("brevant"), {}, Launcher::Show::Minimized);
    // Armed before the arguments are looked at, so the main window still appears when none of them
    // opens anything.
    Timer3->setEnabled(true);
    for (const QString& argument : arguments) {
        const Handover::ArgumentAction a = Handover::decideArgument(argument);
        // Skipped before the main window is fetched and shown: a file that is no picture must not
        // bring it up early.
        if (a.kind == Handover::ArgumentAction::Kind::Nothing) continue;
        frm_main* main = frm_main::instance();
        main->show();
        main->showsOpenedNothing = 0;
        if (a.kind == Handover::ArgumentAction::Kind::PlayFolder) main->start_slideshow(a.path);
        else main->file_open(a.path);   // a missing path: the window's "File could not be verified"
        if (main->showsOpenedNothing > 0) sayNoPictures(main);
    }
}

void frmStartup::Timer3_Timer()
{
    // Stops further ticks, as the object lives on until the event loop carries out the deletion.
    Timer3->setEnabled(false);
    frm_main* main = frm_main::instance();
    if (main->isHidden()) main->show();
    // A direct delete would destroy Timer3, a child of this object, while its own signal is still
    // being delivered.
    deleteLater();
    if (g_startup == this) g_startup = nullptr;
}

void frmStartup::CreateDefaultFavoritesFolder() { FavouritesSetUp::setUpDefaultRoot(); }
