// frmMoviePlayer: folder searches, the save-folder shows, folders and help.
#include "player/window/frmMoviePlayer.h"

#include "shared/FolderSearch.h"
#include "player/window/MovieList.h"
#include "player/window/PathText.h"
#include "player/window/PlayerSettings.h"
#include "platform/DesktopOpener.h"
#include "shared/FolderBoxes.h"
#include "platform/ImageButton.h"
#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/TextFiles.h"
#include "platform/WebOpener.h"
#include "shared/HelpPage.h"
#include "shared/SuiteInfo.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>

// Leaves -1 in indMovieFile when the selected List1 entry names a movie, and 0 when it does not or
// when no row is selected.
void frmMoviePlayer::FilesMovieTypeSearch()
{
    const QListWidgetItem* it = List1->currentRow() >= 0 ? List1->item(List1->currentRow()) : nullptr;
    indMovieFile = it && FolderSearch::namesMovie(it->text()) ? -1 : 0;
}

// Reports through indMoviesFound, which turns -1 only once the list file has been written. An
// empty folder and a failed write both leave it 0, so imgMovie_Click shows "No Movies Found" for
// either. DrivePath is the caller's own string and comes back with its separator added.
void frmMoviePlayer::FilesMovieSearch(QString& DrivePath, const QStringList& patterns)
{
    indMoviesFound = 0;
    DrivePath = FolderSearch::withSeparator(DrivePath);
    // Pending events are handled here, so other handlers can run before the search; the flag is
    // already 0 by then.
    QCoreApplication::processEvents();
    // The header takes the value varFNN still holds, so it has to be built before the reset on the
    // next line.
    const QString header = MovieList::headerLine(varFNN);
    varFNN = 0;
    QStringList found;
    for (const QString& path : FolderSearch::matches(DrivePath, patterns))
        if (TextFiles::lineIsSafe(path))   // a name with a line break would split into two entries
            found << path;
    // The list handed over before stays when the folder holds no movie.
    if (found.isEmpty())
        return;
    if (!MovieList::write(MovieList::file(), header, found)) {
        qWarning("cinvor: the movie list file could not be written");
        return;
    }
    indMoviesFound = -1;
}

// Only asks whether some picture matches; unlike the movie search it writes no list, and the
// answer is just indPicturesFound, -1 or 0.
void frmMoviePlayer::FilesPictureSearch(QString& DrivePath, const QStringList& patterns)
{
    indPicturesFound = 0;
    DrivePath = FolderSearch::withSeparator(DrivePath);
    QCoreApplication::processEvents();
    if (FolderSearch::any(DrivePath, patterns))
        indPicturesFound = -1;
}

void frmMoviePlayer::imgMovie_Click()
{
    // The pressed look comes before the panel check, so a click is seen to register even while an
    // open panel keeps it from doing anything.
    showPressed(imgMovie_pressed);
    if (panelOpen())
        return;
    // A local copy, because the search changes the string it is given.
    QString folder = PlayerSettings::destination();
    FilesMovieSearch(folder, FolderSearch::moviePatterns());
    if (indMoviesFound == -1) {
        ReloadAndPlay();
        showStatus(QStringLiteral("Viewing Found Movies"));
    } else {
        showStatus(QStringLiteral("No Movies Found"));
    }
}

// Starts the viewer for the hand-over code just written under key; on failure tells the user
// and takes the code back, so a later start of the viewer does not act on it.
bool frmMoviePlayer::startViewer(const char* key)
{
    if (Launcher::instance().start(QStringLiteral("tarvekviewer"), {}, Launcher::Show::Normal))
        return true;
    // Reset before the box opens, so the code does not stand for as long as the user leaves the
    // message unanswered.
    Settings::set(QLatin1String(key), QStringLiteral("0"));
    MsgBox(QStringLiteral("The Web Tarvek Viewer program is not installed, corrupt or not in the correct location! "
                          "The program location should be: (")
               + Paths::program(QStringLiteral("tarvekviewer"))
               + QStringLiteral(") If the viewer program is missing then you need to install the Web Tarvek program again."
                                " You can visit our web site ")
               + SuiteInfo::helpAddress() + QStringLiteral(" for downloads along with helpful tips and hints."),
           Mb::OKOnly | Mb::Critical, QStringLiteral("Program Launch Error 12"), this);
    return false;
}

void frmMoviePlayer::imgView_Click()
{
    showPressed(imgView_pressed);
    if (panelOpen())
        return;
    QString folder = PlayerSettings::destination();
    FilesPictureSearch(folder, FolderSearch::picturePatterns());
    if (indPicturesFound != -1) {
        showStatus(QStringLiteral("No Pictures Found"));
        return;
    }
    // Written ahead of the launch, so the code is in the settings by the time the viewer runs;
    // startViewer sets it back to "0" if the start fails.
    Settings::set(QLatin1String(PlayerSettings::kTarvekViewer), QStringLiteral("11"));
    if (startViewer(PlayerSettings::kTarvekViewer))
        showStatus(QStringLiteral("Viewing Found Pictures"));
}

void frmMoviePlayer::folderError(const QString& folder) { DesktopOpener::tell(FolderBoxes::targetFolder(folder, this)); }

// A path that is no folder gets the failure box alone, with no status text and no attempt to open
// it.
void frmMoviePlayer::openFolder(const QString& folder)
{
    if (!Paths::isFolder(folder))
        folderError(folder);
    else
        openFolderSaying(folder, FolderBoxes::targetFolder(folder, this), QStringLiteral("Target Folder Opening"));
}

// The status line says the folder opens once the desktop's opener has started; an opener that
// fails afterwards takes that back as its box comes.
void frmMoviePlayer::openFolderSaying(const QString& folder, const DesktopOpener::FailureBox& box, const QString& status)
{
    // The failure handler may run after this window is gone; the QPointer is null by then and the
    // handler does nothing.
    const QPointer<frmMoviePlayer> self(this);
    const bool started = DesktopOpener::openOrTell(folder, box, [self, status] {
        // Only this call's own message is withdrawn. If another handler has since put up a
        // different text, such as "No Movies Found", that one stays for its full time.
        if (self && !self->lblInfo2->isHidden() && self->lblInfo2->text() == status)
            self->timerOperation_Timer();
    });
    if (started)
        showStatus(status);
}

void frmMoviePlayer::Image18_Click()
{
    showPressed(Image4);
    openFolder(PlayerSettings::destination());
}

// Opens the folder that holds the selected listOpen entry. Unlike openFolder it shows no status
// text on success.
void frmMoviePlayer::mnuOpenFolder2_Click()
{
    const QListWidgetItem* it = listOpen->currentRow() >= 0 ? listOpen->item(listOpen->currentRow()) : nullptr;
    const QString folder = PathText::ParentPath(it ? it->text() : QString(), QStringLiteral("/"), true);
    // The test compares wording, so this literal must stay identical to the text AttributeText
    // returns for a missing path.
    if (PathText::AttributeText(folder) == QLatin1String("File or Folder Not Found"))
        folderError(folder);
    else
        DesktopOpener::openOrTell(folder, FolderBoxes::targetFolder(folder, this));
}

void frmMoviePlayer::Image9_Click()
{
    showPressed(Image13);
    HelpPage::open(SuiteInfo::helpFile(), this);
}

void frmMoviePlayer::mnuOnline_Click()
{
    const QString address = SuiteInfo::helpAddress();
    // The failure box is put together beforehand and handed over with the address.
    WebOpener::openOrTell(address,
                          {QStringLiteral("The internet browser program is not installed, corrupt or not in the correct "
                                          "location! Visit ")
                               + address + QStringLiteral(" for detailed information on using the program."),
                           QStringLiteral("Browser Search Error 2"), Mb::OKOnly | Mb::Critical, this});
}
