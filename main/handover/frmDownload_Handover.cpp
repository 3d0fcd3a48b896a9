// The download window's hand-over to the companions: the folder probes and the movie list,
// the movie player start, the save-folder shows, the favourites shows and the viewer on one
// file or on nothing.
#include "main/download/frmDownload.h"
#include "main/downloadstep/MovieList.h"
#include "main/handover/HandoverMessages.h"
#include "main/startup/KeyTable.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Paths.h"
#include "shared/FolderSearch.h"
#include "shared/HandoverLists.h"
#include "shared/LaunchMessages.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>


#include <exception>
#include <type_traits>

namespace {

using Program = LaunchMessages::Program;

const QString kIdle = QStringLiteral("0");
const QString kViewerError = QStringLiteral("Program Launch Error 12");
const QString kFavoritesViewerError = QStringLiteral("Program Launch Error 122");
const QString kPlayerError = QStringLiteral("Movie Player Load Error 3458");
const QString kJustDownloadedPlayerError = QStringLiteral("Movie Player Load Error 3456");

// What a hand-over key reads when nothing is handed over.
QString idleValue(const QString& key)
{
    if (key == QLatin1String("FilePath"))
        return {};
    if (key == QLatin1String("DownloadList"))
        return QStringLiteral("False");
    return kIdle;
}

// Writes the keys in order, then starts the viewer; a failed start takes them back so that no
// later, unasked start acts on them.
bool startViewerWith(const QList<QPair<QString, QString>>& keys, const QString& errorTitle, QWidget* owner)
{
    for (const auto& [key, value] : keys)
        KeyTable::write(key, value);
    if (LaunchMessages::startOrSay(Program::Viewer, owner, errorTitle))
        return true;
    for (const auto& [key, value] : keys)
        KeyTable::write(key, idleValue(key));
    return false;
}

// A saved file the just-downloaded show plays: ".bmp", ".jpg" or ".gif" anywhere in its path,
// letter case counting.
bool isShowPicture(const QString& path)
{
    for (const char* ext : {".bmp", ".jpg", ".gif"})
        if (path.contains(QLatin1String(ext)))
            return true;
    return false;
}

} // namespace

void frmDownload::connectHandover()
{
    auto run = [this](auto handler) {
        return [this, handler] {
            Busy busy(*this);
            try {
                if constexpr (std::is_member_function_pointer_v<decltype(handler)>)
                    (this->*handler)();
                else
                    handler();
            } catch (const std::exception& e) {
                qWarning("download window: command failed: %s", e.what());
            }
        };
    };
    struct Button {
        ClickLabel* button;
        void (frmDownload::*handler)();
    };
    for (const Button& b : {Button{imgMovie, &frmDownload::imgMovie_Click},
                            Button{imgView, &frmDownload::imgView_Click},
                            Button{imgPicViewer, &frmDownload::imgPicViewer_Click},
                            Button{imgLupeon2, &frmDownload::imgLupeon2_Click},
                            Button{imgSetWallpaper, &frmDownload::imgSetWallpaper_Click},
                            Button{Image18, &frmDownload::Image18_Click},
                            Button{Image9, &frmDownload::Image9_Click},
                            Button{imgLog, &frmDownload::imgLog_Click},
                            Button{Image15, &frmDownload::Image15_Click},
                            Button{imgViewImage, &frmDownload::imgViewImage_Click}})
        connect(b.button, &ClickLabel::clicked, this, run(b.handler));
    connect(imgFavorites, &ClickLabel::doubleClicked, this, run(&frmDownload::imgViewImage_Click));
    connect(Image1, &ClickLabel::doubleClicked, this, run(&frmDownload::Image1_DblClick));
    connect(Image1, &ClickLabel::mousePressed, this,
            [this, run](Qt::MouseButton b, QPoint) { run([this, b] { Image1_MouseDown(b); })(); });
    lstDownloaded->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lstDownloaded, &QWidget::customContextMenuRequested, this,
            run([this] { lstDownloaded_MouseDown(Qt::RightButton); }));
    connect(lstDownloaded, &QListWidget::itemDoubleClicked, this, run(&frmDownload::lstDownloaded_DblClick));
    struct Item {
        QAction* item;
        void (frmDownload::*handler)();
    };
    for (const Item& i : {Item{mnuViewMovies, &frmDownload::imgMovie_Click},
                          Item{mnuMoviePlayer, &frmDownload::mnuMoviePlayer_Click},
                          Item{mnuViewFiles, &frmDownload::imgView_Click},
                          Item{mnuFavGeneral, &frmDownload::mnuFavGeneral_Click},
                          Item{mnuOpenWithViewer, &frmDownload::mnuOpenWithViewer_Click},
                          Item{mnuViewer, &frmDownload::mnuViewer_Click},
                          Item{mnuViewDL, &frmDownload::mnuViewDL_Click},
                          Item{mnuLupeon, &frmDownload::imgLupeon_Click},
                          Item{mnuWallpaper, &frmDownload::imgSetWallpaper_Click},
                          Item{mnuSource, &frmDownload::Image18_Click},
                          Item{mnuHelp, &frmDownload::Image9_Click},
                          Item{mnuChoose, &frmDownload::mnuChoose_Click},
                          Item{mnuCopy, &frmDownload::mnuCopy_Click},
                          Item{mnuLog, &frmDownload::mnuLog_Click},
                          Item{mnuView, &frmDownload::Image1_DblClick},
                          Item{mnuFavorites, &frmDownload::imgFavoritesFolder_Click}})
        connect(i.item, &QAction::triggered, this, run(i.handler));
    for (int n = 1; n <= 10; ++n)
        connect(mnuFav[n], &QAction::triggered, this, run([this, n] { mnuFav_Click(n); }));
}

void frmDownload::showFavoritesStatus(const QString& text)
{
    lblInfo2->setText(text);
    lblInfo2->show();
    // Each text stays its full time: the result of a long copy outlasts its progress texts.
    timerOperation->setEnabled(false);
    timerOperation->setEnabled(true);
}

// ---- Folder probes ------------------------------------------------------------------------

void frmDownload::FilesPictureSearch(QString& DrivePath, const QStringList& patterns)
{
    indPicturesFound = 0;
    if (HandoverLists::probePictures(DrivePath, patterns))
        indPicturesFound = -1;
}

bool frmDownload::FilesMovieSearch(QString& DrivePath, const QStringList& patterns)
{
    indMoviesFound = 0;
    const auto r = HandoverLists::probeMovies(DrivePath, varFavoritesNumber, patterns);
    if (r.found)
        indMoviesFound = -1;
    return r.written;
}

// ---- Movie player and save-folder shows ---------------------------------------------------

void frmDownload::imgMovie_Click()
{
    ImageButton::showPressed(imgMovie_pressed, 300);
    if (!loaded())
        return;
    QString folder = KeyTable::readText(QStringLiteral("Destination"));
    varFavoritesNumber = 0;
    if (!FilesMovieSearch(folder, FolderSearch::moviePatterns())) {
        HandoverMessages::sayListNotWritten(this);
        return;
    }
    if (indMoviesFound != -1) {
        showStatus(QStringLiteral("No Movies Found"));
        return;
    }
    if (LaunchMessages::startOrSay(Program::MoviePlayer, this, kPlayerError))
        showStatus(QStringLiteral("Viewing Found Movies"));
}

void frmDownload::mnuMoviePlayer_Click() { LaunchMessages::startOrSay(Program::MoviePlayer, this, kPlayerError); }

void frmDownload::imgView_Click()
{
    ImageButton::showPressed(imgView_pressed, 300);
    if (!loaded())
        return;
    QString folder = KeyTable::readText(QStringLiteral("Destination"));
    FilesPictureSearch(folder, FolderSearch::picturePatterns());
    if (indPicturesFound != -1) {
        showStatus(QStringLiteral("No Pictures Found"));
        return;
    }
    if (startViewerWith({{QStringLiteral("TarvekViewer"), QStringLiteral("11")}}, kViewerError, this))
        showStatus(QStringLiteral("Viewing Found Pictures"));
}

// ---- Favourites shows and the viewer ------------------------------------------------------

// The category shows of the menu are the favourites bar's, under the menu's own launch title.
void frmDownload::mnuFav_Click(int n) { showCategory(n, kFavoritesViewerError, false); }

void frmDownload::mnuFavGeneral_Click() { mnuFav_Click(0); }

void frmDownload::mnuOpenWithViewer_Click()
{
    const QString file = txtFileName->text();
    if (file.isEmpty()) {
        MsgBox(QStringLiteral("No picture saved yet or no file name found! Please wait until pictures are downloaded "
                              "before using the viewer!"),
               Mb::Information | Mb::OKOnly, QStringLiteral("File Not Found"), this);
        return;
    }
    if (startViewerWith({{QStringLiteral("FilePath"), file}, {QStringLiteral("TarvekViewer"), QStringLiteral("12")}},
                        kFavoritesViewerError, this))
        showFavoritesStatus(QStringLiteral("Viewing Single Image"));
}

void frmDownload::mnuViewer_Click()
{
    if (LaunchMessages::startOrSay(Program::Viewer, this, kViewerError))
        showStatus(QStringLiteral("Tarvek Viewer Opening"));
}

// ---- The just-downloaded show -------------------------------------------------------------

void frmDownload::imgPicViewer_Click()
{
    ImageButton::showPressed(imgPicViewer_Pressed, 300);
    if (loaded())
        mnuViewDL_Click();
}

void frmDownload::restartShowAtFirstPicture()
{
    int first = 0;
    while (first < lstDownloaded->count() && !isShowPicture(lstDownloaded->item(first)->text()))
        ++first;
    if (first == lstDownloaded->count())
        return;
    // The moves run with the list's click silenced: passing a movie entry starts no player.
    indLD = true;
    Controls::setListIndex(lstDownloaded, first);
    cmdPause_Click();
    // Play from the last entry starts over at the top; the restart stays on its picture.
    if (loaded() && lstDownloaded->currentRow() != first)
        Controls::setListIndex(lstDownloaded, first);
    indLD = false;
    if (!loaded())
        return;
    displayLoad(lstDownloaded->item(first)->text());
    setShowCaption();
    subTrunk();
}

void frmDownload::mnuViewDL_Click()
{
    // The lists are read, not walked: the selection and the list's enabled state stay as they
    // are (a run keeps the list disabled so that its own moves show nothing).
    const bool listEnabled = lstDownloaded->isEnabled();
    const bool wasPlaying = showPlaying();
    if (wasPlaying) {
        cmdPause_Click();
        if (!loaded())
            return;
    }

    // The movies go to the player whenever their list was written, the first time too.
    const QStringList movies = MovieList::entries(lstDownloaded2);
    if (!movies.isEmpty()) {
        if (!MovieList::write(movies)) {
            HandoverMessages::sayListNotWritten(this);
            if (!loaded())
                return;
        } else {
            lblMovie->setText(QStringLiteral("Playing Movie File!"));
            lblMovie->show();
            timerLblMovie->setEnabled(true);
            LaunchMessages::startOrSay(Program::MoviePlayer, this, kJustDownloadedPlayerError);
            if (!loaded())
                return;
        }
    }

    QStringList pictures = MovieList::entries(lstDownloaded);
    pictures.removeIf([](const QString& p) { return !isShowPicture(p); });
    if (pictures.isEmpty()) {
        lstDownloaded->setEnabled(listEnabled);
        showStatus(QStringLiteral("No Pictures To View"));
        return;
    }
    const bool written = HandoverLists::writeSlideList(pictures);
    if (wasPlaying) {
        restartShowAtFirstPicture();
        if (!loaded())
            return;
    }
    lstDownloaded->setEnabled(listEnabled);
    // A list that was not written must not let the viewer play an older one.
    if (!written) {
        HandoverMessages::saySlideListNotWritten(this);
        return;
    }
    if (startViewerWith({{QStringLiteral("DownloadList"), QStringLiteral("True")},
                         {QStringLiteral("TarvekViewer"), QStringLiteral("11")}},
                        kViewerError, this))
        showStatus(QStringLiteral("Tarvek Viewer Opening"));
}
