#include "main/downloadstep/clsDownload.h"
#include "main/download/DownloadRules.h"
#include "main/download/frmDownload.h"
#include "main/downloadstep/LinkFile.h"
#include "main/downloadstep/MovieList.h"
#include "main/downloadstep/NumberedNames.h"
#include "main/mainwindow/frmSkin2.h"
#include "main/startup/KeyTable.h"

#include "engines/transfer/Transfer.h"
#include "platform/AddressDisplay.h"
#include "platform/AddressPrivacy.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/GivenLogins.h"
#include "platform/InputGate.h"
#include "platform/Paths.h"
#include "platform/TextFiles.h"
#include "platform/TimerHold.h"
#include "shared/LaunchMessages.h"
#include "shared/LoadPictureGDIPlus.h"
#include "shared/MsgBoxEx.h"
#include "shared/NextNumberedName.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

#include <cerrno>
#include <cstring>

namespace {
constexpr int kWaitSliceMs = 10;

QString currentText(const QListWidget* l)
{
    return l->currentItem() ? l->currentItem()->text() : QString();
}
} // namespace

bool clsDownload::webShowOn() const { return Controls::value(w.chkSlideshow) == 1; }

void clsDownload::setCaption(const QString& tail) { w.setWindowTitle(frmDownload::caption(tail)); }

bool clsDownload::Get_FileB(QString sURLFileName, QString sSaveFileName)
{
    frmDownload::Busy busy(w);
    m_transfer = m_display = 0;
    bool result = false;
    try {
        course(sURLFileName, sSaveFileName);
        result = true;
    } catch (const End& e) {
        result = e.result;
    } catch (const Failure& f) {
        qWarning("download step: %s", qPrintable(AddressPrivacy::inText(f.what)));
        // The user's file is back under its name before anything else (a fall-back included).
        m_kept.restore();
        result = handleFailure(f);
    } catch (const std::exception& e) {
        m_kept.restore();
        result = handleFailure(Failure{QString::fromLocal8Bit(e.what())});
    }
    // A replacing file that never passed its check (a cancel, a pause) leaves the user's file.
    m_kept.restore();
    // A stop before the file was saved (Cancel, the main window's stop, the window's close, the
    // program's quit) leaves it neither listed nor counted. A failure's entry goes with the run's
    // removal of the failed file.
    if (!w.stepTrace.saved && (w.indCancel == 1 || frmSkin2::instance().indCancel == 1 || !w.loaded()))
        w.takeBackEntry();
    return result;
}

void clsDownload::cancelTest()
{
    if (!w.loaded())
        throw End{false};
    if (frmSkin2::instance().indCancel == 1) {
        w.indCC = 1;
        w.unload();
        frmDownload::release();
        throw End{false};
    }
}

void clsDownload::course(const QString& url, QString& save)
{
    w.indSecureDownloadError = 0;
    cancelTest();
    // The transfer layer opens its own connection for each fetch; there is no separate open.
    const bool repeat = w.indDtext;
    if (!repeat && Controls::value(frmSkin2::instance().chkOverwrite) == 1)
        rename(save);
    if (w.imgDownload->isHidden()) {
        w.imgDownload->show();
        w.imgDownloading->hide();
        w.lstDownloaded->show();
        w.imgErrorTrap->hide();
        w.ImageErrorTrap2->hide();
    }
    if (!repeat) {
        w.lstDownloaded->addItem(save);
        w.stepTrace.addedEntry = save;
    }
    w.indDtext = false;
    ++w.varListCount;

    const int total = w.txtTotalImages->text().toInt();
    if (w.lstDownloaded->currentRow() != total - 1) {
        setCaption(QStringLiteral("Saving %1 Of %2").arg(w.runFileNumber).arg(w.txtTotalImages->text()));
        Pause(500);
        cancelTest();
    } else {
        finishBlock();
        // Cancelled before the transfer: the entry this step added goes again as the step ends.
        if (webShowOn() && !delayWait(false) && w.indCancel == 1)
            throw End{false};
    }

    const bool movie = DownloadRules::isMovie(save);
    if (!repeat) { // a repeated attempt was counted by the first
        if (movie) {
            w.lstDownloaded2->addItem(save);
            countUp(QStringLiteral("Movies"));
        } else {
            countUp(QStringLiteral("Pictures"));
        }
    }
    w.txtTo->setText(save);
    w.txtTo->setToolTip(save);
    if (webShowOn())
        courseA(url, save, movie);
    else
        courseB(url, save, movie);
}

void clsDownload::countUp(const QString& key)
{
    const auto n = KeyTable::readInt(key, 0);
    if (!n)
        throw Failure{QStringLiteral("the counter %1 holds no number").arg(key)};
    KeyTable::writeInt(key, *n + 1);
    w.stepTrace.countedKey = key;
}

void clsDownload::rename(QString& save)
{
    frmSkin2& main = frmSkin2::instance();
    RenameState st{main.Hn.toLongLong(), main.indHighNumFound, main.indFileFound, main.indNF,
                   main.indLettersOK, main.indLetter};
    const QString pattern = Paths::join(main.txtToFolder->text(), QStringLiteral("*.*"));
    const RenameProbe probe{
        [&pattern] { return nextRunNumber(pattern); },
        [](const QString& path) { return Paths::existsOrLink(path); },
    };
    const auto name = NumberedNames::saveName(st, w.indQ2, w.varDestinationPath, w.SourceFile, probe);
    main.Hn = QVariant(qlonglong(st.Hn));
    main.indHighNumFound = st.indHighNumFound;
    main.indFileFound = st.indFileFound;
    main.indNF = st.indNF;
    main.indLettersOK = st.indLettersOK;
    main.indLetter = st.indLetter;
    if (!name)
        throw Failure{QStringLiteral("no free numbered name for %1").arg(w.SourceFile)};
    save = *name;
}

void clsDownload::finishBlock()
{
    setCaption(QStringLiteral("Finished Saving!"));
    w.finishShown = true;
    w.imgFinished->show();
    w.imgDownload->hide();
    w.imgDownloading->hide();
    Pause(1300);
    cancelTest();
}

bool clsDownload::delayWait(bool webShowWait)
{
    w.timerFirstPic->setInterval(DownloadRules::delayMs(w.txtDuration->text()));
    w.indTimerFirstPic = 0;
    if (webShowWait)
        w.timerShow->setEnabled(false);
    w.timerFirstPic->setEnabled(true);
    for (;;) {
        if (w.indTimerFirstPic == 1)
            return true;
        Pause(kWaitSliceMs);
        if (!w.loaded())
            throw End{false};
        if (w.indCancel == 1 || Controls::value(w.chkSlideshow) == 0)
            return false;
    }
}

void clsDownload::showStepWait()
{
    if (!w.timerShow->enabled())
        return;
    while (w.indTimerShow != 0) {
        cancelTest();
        if (!w.timerShow->enabled()) {
            w.indTimerShow = 0;
            continue;
        }
        Pause(kWaitSliceMs);
    }
}

void clsDownload::pauseTest()
{
    if (w.runPaused()) {
        // Saved while the run is paused: not shown, but counted.
        ++w.indDownloadCount;
        w.txtDownloadCount->setText(QString::number(w.indDownloadCount));
        throw End{false};
    }
}

void clsDownload::transfer(const QString& url, const QString& save)
{
    // A stop in the wait before the transfer: the file is not fetched.
    if (w.indCancel == 1)
        throw End{false};
    const QFileInfo target(save);
    if (QDir::cleanPath(target.absolutePath()) != QDir(w.varDestinationPath).absolutePath())
        throw Failure{QStringLiteral("the save path %1 lies outside the save folder").arg(save)};
    const bool existed = Paths::existsOrLink(save);
    // Overwrite mode: the user's file stays aside until the new one has passed its check.
    if (const int error = m_kept.keep(save))
        throw Failure{QStringLiteral("cannot keep %1 aside").arg(save), error, save};
    TransferRequest request;
    request.address = QUrl(url);
    // The logins given in the login box answer the realm a server names, each only its own site's,
    // for the file's address and every address a redirect leads to. Over https, the login of the
    // area the file lies in also goes with the first request, and to the addresses of the area's
    // folders a redirect leads to, as one typed into the address would; over http it waits for the
    // server to ask, which may want it by Digest: the engine may have sent it so, and a Basic login
    // sent unasked is the password in the clear.
    const GivenLogins& given = GivenLogins::instance();
    const bool secure = request.address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    if (const std::optional<GivenLogins::Area> area = secure ? given.areaFor(request.address) : std::nullopt) {
        request.user = area->login.user;
        request.password = area->login.password;
        request.loginFolders = area->folders;
    }
    for (const GivenLogins::Area& area : given.areas())
        request.realmLogins << TransferRequest::RealmLogin{area.realm, area.login.user, area.login.password, area.site};
    request.target = save;
    request.deliverInput = true;
    TransferResult r;
    {
        // No form timer's handler and no input but the stop buttons' may run inside the
        // transfer: the step holds the window still, and a stop ends the transfer at once.
        const TimerHold hold;
        const InputGate gate({w.cmdCancel, w.cmdCancel2});
        r = Transfer::instance().fetch(request);
    }
    if (r.outcome == TransferOutcome::Cancelled) {
        // Stopped, closed or quit: nothing was saved (the step's end takes back its entry and
        // count). A cancel that no window asked for is the program's quit: the run ends with it.
        cancelTest();
        w.indCancel = 1;
        throw End{false};
    }
    if (!r.ok())
        throw Failure{QStringLiteral("transfer of %1 failed: %2").arg(url, r.reason), r.localError, save};
    w.stepTrace.saved = true;
    if (!existed)
        w.stepTrace.createdFiles << save;
}

void clsDownload::savedPictureLoad()
{
    const QString file = currentText(w.lstDownloaded);
    if (w.indOS == 1) {
        const uint32_t token = StartGdiPlus();
        QPixmap picture;
        try {
            // Decoded at the display's size, which stretches the picture to it: a camera photo
            // costs what the display shows, not its whole size.
            int width = w.Image1->width() > 0 ? w.Image1->width() : -1;
            int height = w.Image1->height() > 0 ? w.Image1->height() : -1;
            picture = LoadPictureGDIPlus(file, width, height, 0x00FFFFFF, false);
        } catch (const PictureLoadError& e) {
            StopGdiPlus(token);
            throw Failure{e.description};
        }
        StopGdiPlus(token);
        w.displayPicture(picture);
    } else {
        const QPixmap picture(file);
        if (picture.isNull())
            throw Failure{QStringLiteral("Error loading picture ") + file};
        w.displayPicture(picture);
    }
    w.indPic = true;
    checked();
}

void clsDownload::movieHandOff(HandOff point)
{
    if (w.lstDownloaded2->count() == 0)
        return;
    const QString file = currentText(w.lstDownloaded);
    if (!Paths::isFile(file))
        throw Failure{QStringLiteral("the saved movie %1 is missing").arg(file)};
    if (Paths::fileSize(file) < MovieList::kMinimumSize) {
        countError();
        // Too small to be a movie: the run drops it, and it never reaches the player.
        w.indSecureDownloadError = 1;
        throw End{false};
    }
    checked();
    const bool found = MovieList::exists();
    if (!found || point == HandOff::C) {
        // The pace of a rewrite stays; the list itself goes in whole after it, so a player
        // reading meanwhile sees the old list or the new one, never an empty file.
        Pause(300);
        if (!w.loaded())
            throw End{false};
    }
    if (!MovieList::write(MovieList::entries(w.lstDownloaded2)))
        throw Failure{QStringLiteral("the movie list cannot be written")};
    if (!found)
        return;
    w.lblMovie->setText(QStringLiteral("Playing Movie File!"));
    w.lblMovie->show();
    w.timerLblMovie->setEnabled(true);
    if (!LaunchMessages::startOrSay(LaunchMessages::Program::MoviePlayer, &w,
                                    QStringLiteral("Movie Player Load Error 3456")))
        throw End{false};
}

void clsDownload::courseA(const QString& url, const QString& save, bool movie)
{
    QListWidget* list = w.lstDownloaded;
    Controls::setListIndex(list, list->count() == 1 ? 0 : list->count() - 1);
    if (list->count() > 1 && list->isEnabled()) {
        w.indTimerShow = 1;
        w.subCheckTimer();
        w.timerShow->setEnabled(true);
    }
    cancelTest();
    m_transfer = 1;
    transfer(url, save);
    if (webShowOn()) {
        w.subTrunk();
        m_display = 1;
        if (!movie)
            savedPictureLoad();
        else if (Paths::fileSize(save) >= MovieList::kMinimumSize)
            checked();
        w.indDownloadCount = int16_t(list->count());
        w.txtDownloadCount->setText(QString::number(w.indDownloadCount));
        setCaption(QStringLiteral("File Saved!"));
        Pause(1500);
        cancelTest();
        setCaption(QStringLiteral("Web Show On - Delay Time: ") + w.txtDuration->text() + QStringLiteral(" sec."));
        m_display = 0;
        delayWait(true);
        if (w.indCancel == 1 || Controls::value(w.chkSlideshow) == 0 || !list->isEnabled())
            throw End{false};
    }
    m_transfer = 0;
    w.indDownloadCount = int16_t(list->count());
    w.txtDownloadCount->setText(QString::number(w.indDownloadCount));
    if (w.indDE == 1) {
        w.indDE = 0;
        setCaption(QStringLiteral("Error Downloading!"));
        Pause(2000);
    } else {
        setCaption(QStringLiteral("File Saved!"));
        Pause(1500);
    }
    cancelTest();
    if (list->count() == 1)
        w.indTimerShow = 1;
    courseDisplay(movie);
}

void clsDownload::courseDisplay(bool movie)
{
    const bool pending = w.indTimerShow == 1;
    if (pending) {
        cancelTest();
        w.subCheckTimer();
        showStepWait();
    }
    cancelTest();
    m_display = 1;
    cancelTest();
    cancelTest();
    if (movie) {
        movieHandOff(pending ? HandOff::B : HandOff::A);
    } else {
        pauseTest();
        savedPictureLoad();
        w.subTrunk();
    }
    m_display = 0;
    if (pending)
        throw End{false};
    cancelTest();
    cancelTest();
}

void clsDownload::courseB(const QString& url, const QString& save, bool movie)
{
    QListWidget* list = w.lstDownloaded;
    cancelTest();
    if (list->count() == 1)
        Controls::setListIndex(list, 0);
    else if (list->currentRow() != list->count() - 1)
        Controls::setListIndex(list, list->currentRow() + 1);
    cancelTest();
    m_transfer = 1;
    transfer(url, save);
    m_transfer = 0;
    cancelTest();
    cancelTest();
    m_display = 1;
    cancelTest();
    cancelTest();
    if (movie) {
        movieHandOff(HandOff::C);
    } else {
        pauseTest();
        savedPictureLoad();
    }
    m_display = 0;
    setCaption(QStringLiteral("File Saved!"));
    Pause(500);
    cancelTest();
    w.subTrunk();
    cancelTest();
    ++w.indDownloadCount;
    w.txtDownloadCount->setText(QString::number(w.indDownloadCount));
    // Numbered by the file's place in the run: a file dropped before this one moves neither the
    // next file's number nor the last file's finish.
    const int total = w.txtTotalImages->text().toInt();
    if (w.runFileNumber != total) {
        if (w.indCancel != 1) {
            setCaption(QStringLiteral("Saving %1 Of %2").arg(w.runFileNumber + 1).arg(w.txtTotalImages->text()));
            Pause(500);
        }
        return;
    }
    finishBlock();
    if (webShowOn() && !delayWait(false))
        throw End{false};
}

// ---- Failures ---------------------------------------------------------------------------

namespace {
// The save folder itself refuses the file: no right to write there, a read-only disk, no room,
// a quota or a file-size limit, or the folder is no longer there (removed, renamed, covered by
// another file system). Every further file of the run would fail the same way.
bool saveFolderRefuses(int error)
{
    switch (error) {
    case EACCES: case EPERM: case EROFS: case ENOSPC: case EDQUOT: case EFBIG: case ENOENT: case ENOTDIR:
        return true;
    default:
        return false;
    }
}

// The system's reason and the file, on a line of their own under the prompt.
QString withLocalReason(const QString& prompt, int error, const QString& file)
{
    if (error == 0)
        return prompt;
    return prompt + QStringLiteral("\n\n") + QString::fromLocal8Bit(std::strerror(error)) + QStringLiteral(": ")
        + QDir::toNativeSeparators(file);
}
} // namespace

void clsDownload::countError()
{
    w.indDE = 1;
    ++w.varDownloadErrors;
    w.lblError->setText(QStringLiteral("Download Errors: %1").arg(w.varDownloadErrors));
    w.lblError->show();
}

bool clsDownload::handleFailure(const Failure& f)
{
    if (!w.loaded())
        return false;
    frmSkin2& main = frmSkin2::instance();
    if (main.indCancel == 1) {
        w.indCC = 1;
        w.unload();
        frmDownload::release();
        return false;
    }
    w.timerShow->setEnabled(false);
    if (saveFolderRefuses(f.localError))
        return saveFolderStop(f);
    if (w.strThumbLink_temp != AddressDisplay::address(w.txtFrom)) {
        Get_File();
        if (!w.strThumbLink.isEmpty()) {
            // A first attempt that stopped before its list entry leaves the second attempt
            // to rename and list the file like a first one.
            if (w.stepTrace.addedEntry.isEmpty())
                w.indDtext = false;
            AddressDisplay::setAddress(w.txtFrom, w.strThumbLink);
            w.subDownload();
            if (!w.loaded())
                return false;
            return w.lstDownloaded->currentRow() != w.txtTotalImages->text().toInt() - 1;
        }
    }
    countError();
    if (m_transfer == 1) {
        w.pbDownload2->setValue(100);
        w.Timer2->setEnabled(false);
        return question(false, f);
    }
    if (m_display == 1) {
        m_display = 0;
        w.timerShow->setEnabled(false);
        w.ImageErrorTrap2->show();
        w.imgDownload->hide();
        setCaption(QStringLiteral("Download Error!"));
        Pause(300);
        if (!w.loaded())
            return false;
        w.pbDownload2->setValue(100);
        w.Timer2->setEnabled(false);
        return question(true, f);
    }
    // Outside the three phases (a save name that cannot be made, a counter that holds no
    // number): told and dropped like a failed transfer, never only counted.
    w.pbDownload2->setValue(100);
    w.Timer2->setEnabled(false);
    return question(false, f);
}


void clsDownload::stopRun(bool afterDisplay)
{
    w.indSecureDownloadError = 1;
    w.indNo = 1;
    frmSkin2::instance().setWindowTitle(QStringLiteral("Web Tarvek - Download Error"));
    if (w.lstDownloaded->count() > 0) {
        for (QWidget* c : {static_cast<QWidget*>(w.cmdBack), static_cast<QWidget*>(w.cmdBack2),
                           static_cast<QWidget*>(w.cmdPause), static_cast<QWidget*>(w.cmdPause2),
                           static_cast<QWidget*>(w.cmdForward), static_cast<QWidget*>(w.cmdForward2),
                           static_cast<QWidget*>(w.lstDownloaded), static_cast<QWidget*>(w.cmdSize),
                           static_cast<QWidget*>(w.cmdSize2)})
            c->setEnabled(true);
    }
    if (afterDisplay)
        w.subCancel();
}

bool clsDownload::saveFolderStop(const Failure& f)
{
    // Not the web site's failure: counted, told once in a box of its own, Ignore Errors or
    // not; the run then stops as a Cancel stops it.
    countError();
    w.pbDownload2->setValue(100);
    w.Timer2->setEnabled(false);
    const QString folder = f.file.isEmpty() ? w.varDestinationPath : QFileInfo(f.file).absolutePath();
    const QString prompt = QStringLiteral("Cannot save files into the folder %1! The download has been stopped.")
                               .arg(QDir::toNativeSeparators(folder));
    MsgBox(withLocalReason(prompt, f.localError, f.file), Mb::OKOnly | Mb::Exclamation,
           QStringLiteral("Save Folder Error"), &w);
    if (!w.loaded())
        return false;
    w.stepTrace.folderRefused = true;
    return false;
}

bool clsDownload::question(bool afterDisplay, const Failure& f)
{
    frmSkin2& main = frmSkin2::instance();
    const bool several = w.lstDownloaded->count() > 1;
    const QString title = several ? QStringLiteral("Download Picture Error")
                                  : QStringLiteral("Web Site Security Features Might Be ON");
    const QString prompt = several
        ? QStringLiteral("Error downloading, loading or playing file! This could be caused by a communication "
                         "problem with the server on the target web site! Do you want to keep trying to "
                         "download the rest of the pictures?")
        : QStringLiteral("Error downloading, loading or playing file! Security features might be in place on "
                         "the target web site or there could be a communication problem with the server! Do "
                         "you want to keep trying to download the rest of the pictures?");
    if (main.varKeepProcessing) {
        w.indSecureDownloadError = 1;
        return true;
    }
    bool checked = false;
    const int answer = MsgBoxEx(withLocalReason(prompt, f.localError, f.file), Mb::YesNo | Mb::Question, title, -1, -1, -1,
                                QStringLiteral("Dont Show Errors         "), checked, 2,
                                QStringLiteral("&Yes,&No"), QStringLiteral("&Yes,&No"), QPixmap(),
                                QString(), QString());
    if (!w.loaded())
        return false;
    main.varKeepProcessing = checked;
    Controls::setValue(w.chkErrors, checked ? 1 : 0);
    KeyTable::writeBool(QStringLiteral("IgnoreErrors"), checked);
    w.indSecureDownloadError = 1;
    if (answer == Mb::Yes) {
        w.indNo = 0;
        return true;
    }
    stopRun(afterDisplay);
    return false;
}

void clsDownload::Get_File()
{
    w.indDtext = false;
    w.strThumbLink.clear();
    const QString file = Paths::dataFile(QStringLiteral("download.txt"));
    if (!Paths::isFile(file))
        return;
    const auto lines = TextFiles::readLines(file);
    if (!lines)
        return;
    if (const auto thumb = LinkFile::thumbnailFor(*lines, AddressDisplay::address(w.txtFrom))) {
        w.strThumbLink = *thumb;
        w.strThumbLink_temp = *thumb;
        w.indDtext = true;
    }
}
