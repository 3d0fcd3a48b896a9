// The main window's commands that hand over to companions and folders: the folder probes and
// the movie list, the companion starts, the save-folder and favourites shows, the favourites
// folder, the save-folder chooser, the site log, the About box, the tips window, the help
// page and the online help.
#include "main/about/frmSplash.h"
#include "main/about/frmTip.h"
#include "main/handover/HandoverMessages.h"
#include "main/mainwindow/FormParts.h"
#include "main/mainwindow/frmSkin2.h"
#include "main/startup/KeyTable.h"
#include "platform/Controls.h"
#include "platform/DesktopOpener.h"
#include "shared/FolderBoxes.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Paths.h"
#include "platform/WebOpener.h"
#include "shared/FolderSearch.h"
#include "shared/FavouritesSetUp.h"
#include "shared/BrowseForFolder.h"
#include "shared/HandoverLists.h"
#include "shared/LaunchMessages.h"
#include "shared/SuiteInfo.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>

#include <exception>

namespace {

using Program = LaunchMessages::Program;

// Settings through which the viewer is told what to show. The first takes "11" for the save folder
// or "1" for the general favourites; the second takes a category number from "1" to "10". kIdle
// puts either back to rest.
const QString kTarvekViewer = QStringLiteral("TarvekViewer");
const QString kTarvekViewer2 = QStringLiteral("TarvekViewer2");
const QString kIdle = QStringLiteral("0");

// An empty result means no favourites folder is set; each caller tests for that before building a
// path from it.
QString favoritesRoot() { return FavouritesSetUp::storedRoot(); }

// The help page of this program stands for the product's how-to page.
const QString kProgram = QStringLiteral("tarvekon");

// Starts the viewer on a code just written; a failed start leaves no code armed for a later,
// unasked start.
void startViewerWith(const QString& key, const QString& code, QWidget* owner)
{
    // The code has to be stored before the start so that the viewer can find it. After a
    // successful start it is left as written; only a failed start resets it here.
    KeyTable::write(key, code);
    if (!LaunchMessages::startOrSay(Program::Viewer, owner))
        KeyTable::write(key, kIdle);
}

} // namespace

// Ties labels, menu commands and the save-folder box to their handlers. The controls and actions
// must exist already, because their pointers are copied into the tables below. Call it once: a
// second call would connect each signal again and run the handlers twice per click.
void frmSkin2::connectHandover()
{
    // Wraps a member function so that an exception ends in a warning and does not travel into Qt's
    // signal delivery, which does not support it.
    auto guarded = [this](void (frmSkin2::*fn)()) { return FormParts::guarded(this, fn); };
    struct Click {
        ClickLabel* control;
        void (frmSkin2::*handler)();
    };
    for (const Click& c : {Click{imgPicViewer, &frmSkin2::imgPicViewer_Click},
                           Click{imgLupeon, &frmSkin2::imgLupeon_Click},
                           Click{Image18, &frmSkin2::Image18_Click},
                           Click{imgLog, &frmSkin2::imgLog_Click}})
        connect(c.control, &ClickLabel::clicked, this, guarded(c.handler));

    struct Command {
        QAction* item;
        void (frmSkin2::*handler)();
    };
    // Several commands share a handler with a picture button, for example mnuOpenFolder with
    // Image18, so a change to such a handler affects both ways in.
    for (const Command& c : {Command{mnuViewer, &frmSkin2::imgPicViewer_Click},
                             Command{mnuLupeon, &frmSkin2::imgLupeon_Click},
                             Command{mnuAssistant, &frmSkin2::mnuAssistant_Click},
                             Command{mnuMovie, &frmSkin2::mnuMovie_Click},
                             Command{mnuViewDownloadedFiles, &frmSkin2::mnuViewDownloadedFiles_Click},
                             Command{mnuViewDownloadedMovies, &frmSkin2::mnuViewDownloadedMovies_Click},
                             Command{mnuFavGeneral, &frmSkin2::mnuFavGeneral_Click},
                             Command{mnuFavoritesFolder, &frmSkin2::mnuFavoritesFolder_Click},
                             Command{mnuToFavoritesFolder, &frmSkin2::mnuToFavoritesFolder_Click},
                             Command{mnuOpenFolder, &frmSkin2::Image18_Click},
                             Command{mnuViewLogFile, &frmSkin2::imgLog_Click},
                             Command{mnuOnline, &frmSkin2::mnuOnline_Click}})
        FormParts::onCommand(c.item, this, guarded(c.handler));
    // The category commands use indexes 1 to 10; index 0 is not touched. The handler takes a
    // number, which guarded() cannot pass on, so the lambda carries its own try block and captures
    // n by value.
    for (int n = 1; n <= 10; ++n) {
        FormParts::onCommand(mnuFav[n], this, [this, n] {
            try {
                mnuFav_Click(n);
            } catch (...) {
                qWarning("The category show %d failed", n);
            }
        });
    }
    // Follows changes of the text, while the next line reacts to a click into the same box.
    Controls::onChange(txtToFolder, this, guarded(&frmSkin2::txtToFolder_Change));
    FormParts::onClick(txtToFolder, guarded(&frmSkin2::txtToFolder_Click));
}

// ---- Folder probes ------------------------------------------------------------------------

void frmSkin2::FilesPictureSearch(QString& DrivePath, const QStringList& patterns)
{
    // Set to 0 first so that a folder without pictures cannot keep the -1 of an earlier probe.
    // Callers read the answer from this field: -1 found, 0 not found.
    indPicturesFound = 0;
    if (HandoverLists::probePictures(DrivePath, patterns))
        indPicturesFound = -1;
}

bool frmSkin2::FilesMovieSearch(QString& DrivePath, const QStringList& patterns)
{
    // Gives two separate answers: indMoviesFound says whether movies were found, the return value
    // whether the list was written. varFavoritesNumber is passed along, so callers must set it
    // before the call.
    indMoviesFound = 0;
    const auto r = HandoverLists::probeMovies(DrivePath, varFavoritesNumber, patterns);
    if (r.found)
        indMoviesFound = -1;
    return r.written;
}

// ---- Companion starts and the save-folder shows -------------------------------------------

void frmSkin2::imgPicViewer_Click() { LaunchMessages::startOrSay(Program::Viewer, this); }

void frmSkin2::imgLupeon_Click() { LaunchMessages::startOrSay(Program::Lupeon, this); }

void frmSkin2::mnuAssistant_Click() { LaunchMessages::startOrSay(Program::Assistant, this); }

void frmSkin2::mnuMovie_Click() { LaunchMessages::startOrSay(Program::MoviePlayer, this); }

void frmSkin2::mnuViewDownloadedFiles_Click()
{
    // A local copy, because the probe takes the path by non-const reference.
    QString folder = KeyTable::readText(QStringLiteral("Destination"));
    FilesPictureSearch(folder, FolderSearch::picturePatterns());
    // The viewer is started only after the probe, so an empty folder gets a message instead of an
    // empty viewer.
    if (indPicturesFound == -1)
        startViewerWith(kTarvekViewer, QStringLiteral("11"), this);
    else
        MsgBox(QStringLiteral("No pictures found to view in downloaded folder!"),
               Mb::Information | Mb::OKOnly, QStringLiteral("No Files Found"), this);
}

void frmSkin2::mnuViewDownloadedMovies_Click()
{
    QString folder = KeyTable::readText(QStringLiteral("Destination"));
    // The save folder goes in as number 0, where the sorted categories use 1 to 10. It must be set
    // before the probe, or the number of the last favourites show would be used.
    varFavoritesNumber = 0;
    // A list that could not be written is reported before the result is looked at, so the player
    // is not started even if movies were found.
    if (!FilesMovieSearch(folder, FolderSearch::moviePatterns())) {
        HandoverMessages::sayListNotWritten(this);
        return;
    }
    if (indMoviesFound == -1)
        LaunchMessages::startOrSay(Program::MoviePlayer, this);
    else
        MsgBox(QStringLiteral("No movies found to view in downloaded folder!"),
               Mb::Information | Mb::OKOnly, QStringLiteral("No Files Found"), this);
}

// ---- Favourites menus ---------------------------------------------------------------------

void frmSkin2::subUpdateMenu()
{
    // The try block sits inside the loop so that one failing category leaves the other captions to
    // be set.
    for (int n = 1; n <= 10; ++n) {
        try {
            // The fallback text doubles as the sign for "no name given". For n = 3 it is "Add To
            // Sorted Favorites #3"; if that or an empty text comes back, the caption stays as it
            // is.
            const QString def = QStringLiteral("Add To Sorted Favorites #%1").arg(n);
            const QString name = KeyTable::readText(QStringLiteral("Category%1").arg(n), def);
            if (name != def && !name.isEmpty())
                mnuFav[n]->setText(FavouritesSetUp::menuCaption(name));
        } catch (...) {
            qWarning("The caption of category %d could not be set", n);
        }
    }
}

// Shows one favourites folder in both companions: the viewer if it holds pictures, then the player
// if it holds movies. One call can therefore start two programs, and a folder with neither starts
// nothing and says nothing.
void frmSkin2::favoritesShow(const QString& folderPath, const QString& codeKey, const QString& code,
                             int number)
{
    QString folder = folderPath;
    FilesPictureSearch(folder, FolderSearch::picturePatterns());
    if (indPicturesFound == -1)
        startViewerWith(codeKey, code, this);
    // Set before the movie probe, which reads the field to know which favourites its list belongs
    // to.
    varFavoritesNumber = static_cast<int16_t>(number);
    // A viewer started above stays open; a failed list only keeps the player from starting.
    if (!FilesMovieSearch(folder, FolderSearch::moviePatterns())) {
        HandoverMessages::sayListNotWritten(this);
        return;
    }
    if (indMoviesFound == -1)
        LaunchMessages::startOrSay(Program::MoviePlayer, this);
}

void frmSkin2::mnuFav_Click(int n)
{
    const QString root = favoritesRoot();
    if (root.isEmpty()) {
        HandoverMessages::sayNoFavorites(this);
        return;
    }
    // For n = 3 the folder is "3" under the root, the viewer gets code "3" in its second setting,
    // and the movie list gets number 3.
    favoritesShow(Paths::join(root, QString::number(n)), kTarvekViewer2, QString::number(n), n);
}

void frmSkin2::mnuFavGeneral_Click()
{
    const QString root = favoritesRoot();
    if (root.isEmpty()) {
        HandoverMessages::sayNoFavorites(this);
        return;
    }
    // The root itself is shown, not a numbered folder. Code "1" here goes into the first setting;
    // the same "1" in the second setting would mean category 1.
    favoritesShow(root, kTarvekViewer, QStringLiteral("1"), HandoverLists::kGeneralFavorites);
}

void frmSkin2::mnuFavoritesFolder_Click()
{
    const QString root = favoritesRoot();
    // With no folder set, the user is led straight to choosing one, where the show commands only
    // give a message.
    if (root.isEmpty()) {
        mnuToFavoritesFolder_Click();
        return;
    }
    // A missing folder gives no box; an opener that cannot open it is told with its reason.
    const DesktopOpener::FailureBox box = FolderBoxes::favouritesFolder(root, this);
    // The lambda holds its own copy of the box, so it does not depend on this method's locals.
    if (!DesktopOpener::open(root, [box](const QString& reason) { DesktopOpener::tell(box, reason); }))
        qWarning("The favourites folder %s could not be opened", qPrintable(root));
}

void frmSkin2::mnuToFavoritesFolder_Click()
{
    // Both boxes have only an OK button and change nothing. The way to cancel is the folder
    // chooser that follows.
    if (!favoritesRoot().isEmpty())
        MsgBox(QStringLiteral("A favorite pictures folder has already been set. If pictures have been saved to the "
                              "favorites folder remember the old folder name and/or copy your current favorite "
                              "pictures to the new folder. You will have an opportunity to cancel during the next step."),
               Mb::Exclamation | Mb::OKOnly, QStringLiteral("Change Favorites Folder"), this);
    else
        MsgBox(QStringLiteral("Please select a folder to save your favorite pictures. While using the download "
                              "interface simply click on a number 1 thru 10 to add a picture to your favorites "
                              "folder. TIP: Use the numbers to rank or catagorize your sorted favorite pictures. "
                              "Click OK to browse for a folder to save your favorites."),
               Mb::Information | Mb::OKOnly, QStringLiteral("Set Up Favorites Folder"), this);
    const QString folder = BrowseForFolder(this, QStringLiteral("Select Favorites Folder Location"));
    // Cancelling leaves the stored folder as it was.
    if (folder.isEmpty())
        return;
    KeyTable::write(QStringLiteral("Favorites"), folder);
    // The setting stays even when the folders cannot be made.
    FavouritesStore::setUp(folder);
}

// ---- Save folder, site log, About, tips and help ------------------------------------------

void frmSkin2::Image19_Click()
{
    // The folder cannot be changed while the progress bar is out. isHidden() tells whether the bar
    // itself was hidden, regardless of whether its window is on screen, which isVisible() would
    // mix in.
    if (!pbDownload1->isHidden())
        return;
    // Kept apart from the chooser's try block, so a failure in showing the pressed button is
    // reported and the chooser still opens.
    try {
        ImageButton::showPressed(Image15, 300);
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("Error 0: ") + QString::fromLocal8Bit(e.what()), Mb::OKOnly,
               QStringLiteral("Error 903"), this);
    }
    try {
        const QString folder = BrowseForFolder(this, QStringLiteral("Select Save To Folder Location"));
        // A chosen folder updates the box, the stored setting and the tooltip together; cancelling
        // touches none of them.
        if (!folder.isEmpty()) {
            Controls::setText(txtToFolder, folder);
            KeyTable::write(QStringLiteral("Destination"), folder);
            txtToFolder->setToolTip(folder);
        }
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("Error 0: ") + QString::fromLocal8Bit(e.what()), Mb::OKOnly,
               QStringLiteral("Error 903"), this);
    }
    // Reached after a choice, a cancel or a reported error alike, so the focus returns to the box
    // each time.
    txtToFolder->setFocus();
}

void frmSkin2::txtToFolder_Click()
{
    // A second condition on top of the progress bar test in Image19_Click(): both lblSearching and
    // the bar must be hidden before a click opens the chooser.
    if (lblSearching->isHidden())
        Image19_Click();
}

// Keeps the full path readable when it is longer than the box.
void frmSkin2::txtToFolder_Change() { txtToFolder->setToolTip(txtToFolder->text()); }

void frmSkin2::Image18_Click()
{
    // The folder the box shows, as it stands; a missing one gives no box, an opener that cannot
    // open it is told with its reason.
    const QString folder = txtToFolder->text();
    const DesktopOpener::FailureBox box = FolderBoxes::targetFolder(folder, this);
    if (!DesktopOpener::open(folder, [box](const QString& reason) { DesktopOpener::tell(box, reason); }))
        qWarning("The save folder %s could not be opened", qPrintable(folder));
}

void frmSkin2::imgLog_Click()
{
    ImageButton::showPressed(imgLog_Pressed, 300);
    HandoverMessages::openSiteLog(this);
}

void frmSkin2::Image8_Click()
{
    // The About box reads this to open with its About face.
    KeyTable::write(QStringLiteral("About"), QStringLiteral("1"));
    // Disabled before the box loads, so the main window takes no clicks or keys meanwhile. This
    // method does not enable it again.
    setEnabled(false);
    frmSplash::instance().load();
}

void frmSkin2::mnuTips_Click() { frmTip::instance().load(); }

void frmSkin2::Image9_Click() { HandoverMessages::openTipsAndHelp(this); }

void frmSkin2::mnuHelpFile_Click() { Image9_Click(); }

void frmSkin2::mnuOnline_Click()
{
    // Kept in a variable because it is used twice: as the address to open and inside the failure
    // text, where the user can read it and type it in by hand.
    const QString address = SuiteInfo::programHelpAddress(kProgram);
    WebOpener::openOrTell(address,
                          {QStringLiteral("The internet browser program is not installed, corrupt or not in the correct "
                                          "location! Visit ")
                               + address + QStringLiteral(" for detailed information on using the program."),
                           QStringLiteral("Browser Search Error 2"), Mb::Critical | Mb::OKOnly, this});
}
