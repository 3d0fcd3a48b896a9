// The document scan: a completed page becomes the found-files tree, the download list, the
// counters and the link file; then the end of search. Also the stop and its rescan, and the
// browser events the scan depends on.
#include "main/mainwindow/frmSkin2.h"
#include "main/mainwindow/FormParts.h"
#include "main/mainwindow/TwipsGeometry.h"
#include "shared/ScriptErrorHook.h"
#include "engines/scan/PageScan.h"

#include "platform/AddressDisplay.h"
#include "platform/AddressPrivacy.h"
#include "platform/BrowserView.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/TextFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QDebug>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <limits>

namespace {

const char* const kWhyTail =
    " when I see lots of thumbnail pictures? The thumbnails might be linked to other web pages and "
    "not linked directly to full size pictures. The thumbnails might be linked to unsupported "
    "picture types. Hold your mouse pointer over a picture and check if the thumbnail picture goes "
    "to another picture or to a HTM or HTML web page. To download all of the thumbnail pictures on "
    "the web page turn ON the 'Find Junk Images' option.";

// The window caption at the end of a search.
QString searchCaption(bool pictures, bool movies, int files, int picturesListed, int moviesListed)
{
    const QString head = QStringLiteral("Web Picture Tarvek Revize - ");
    if (pictures && movies)
        return head + QString::number(picturesListed) + QLatin1String(" Pictures Found - ")
            + QString::number(moviesListed) + QLatin1String(" Movies Found");
    if (pictures)
        return head + QString::number(files) + QLatin1String(" Pictures Found");
    if (movies)
        return head + QString::number(files) + QLatin1String(" Movies Found");
    return head + QLatin1String("No Files Found");
}

int16_t clamp16(qsizetype n)
{
    return static_cast<int16_t>(qMin<qsizetype>(n, std::numeric_limits<int16_t>::max()));
}

} // namespace

QString frmSkin2::linkFilePath() { return Paths::dataFile(QStringLiteral("download.txt")); }

void frmSkin2::web_BeforeNavigate2(const QString& /*url*/, bool mainFrame, bool byPage)
{
    // A frame that loads something else leaves the page, and what was found on it, as it is.
    if (!mainFrame)
        return;
    if (indScript)
        InstallScriptErrorHook();
    ++m_navigations;
    // A page the user opens is scanned when it completes; the page on show reloading itself, or
    // moving on by a script, is not.
    if (!byPage) {
        ++m_openedNavigations;
        m_pageAwaited = true;
    }
    // The result on show stays whole, whoever leads the page elsewhere (the page by itself, the
    // user in the pane, the pane's buttons): its list, tree, counts, caption and Tarvek go
    // together, and only the reset or the hand-off ends them. The page reached is not scanned
    // meanwhile (web_DocumentComplete).
    if (Controls::isShown(imgNew))
        return;
    subClearFoundFiles();
}

void frmSkin2::web_NavigateError(const QString& url, int status, LoadEnd end)
{
    if (indScript)
        RemoveScriptErrorHook();
    // Only the page a search awaits ends it; a stop has ended it already.
    if (end == LoadEnd::Stopped || indUnloading == -1 || !flag || !m_pageAwaited || Controls::isShown(imgNew))
        return;
    // The page will not come: the search ends with nothing found, told once, and is idle
    // again when the box is answered. Whatever the view still shows (the page before, the
    // browser's own error page) is not scanned.
    searchFailed(LoadEnds::failedText(AddressDisplay::shown(url), end, status));
}

void frmSkin2::searchFailed(const QString& why)
{
    m_pageAwaited = false;
    Timer1->setEnabled(false);
    timerCheckSearch->setEnabled(false);
    indTimeOutDue = 0;
    // Nothing of the page is wanted any more.
    web->leave();
    MsgBox(why, Mb::Exclamation, QStringLiteral("Web Search Error"), this);
    if (indUnloading == -1)
        return;
    imgStop->hide();
    imgNew_Click();
}

void frmSkin2::web_DocumentComplete(const QString& /*url*/)
{
    if (indUnloading == -1)
        return;
    if (Controls::isShown(imgNew)) {
        // Ignored while a result is shown: the page awaited has come, and passed.
        m_pageAwaited = false;
        return;
    }
    if (indScript)
        RemoveScriptErrorHook();
    // No page is awaited: the one on show ended its search (and may have been handed off since),
    // and reloaded or reported again it starts nothing.
    if (flag && !m_pageAwaited)
        return;
    requestScan(false);
}

void frmSkin2::requestScan(bool afterStop)
{
    indPictureInList = indMovieInList = 0;
    varPicturesListed = varMoviesListed = 0;
    readFindTypesForScan();
    if (!flag) {
        addressFollowUp();
        closingStep();
        return;
    }
    const uint64_t navigation = m_navigations;
    const uint64_t opened = m_openedNavigations;
    const uint64_t search = m_searches;
    web->snapshot([this, navigation, opened, search, afterStop](const PageSnapshot& page) {
        // The document is read asynchronously: a reply for a search that was reset or followed
        // by another, or of a page left for one opened meanwhile, is not scanned. A page that
        // began to reload or move on by itself meanwhile (one that refreshes at once can do so
        // before every reply) is scanned when the walk read the page asked of, loaded whole,
        // and not the next document half loaded. A full scan tests its guards again.
        if (search != m_searches || opened != m_openedNavigations)
            return;
        if (navigation != m_navigations && !page.loadedDocument)
            return;
        if (!afterStop && (indUnloading == -1 || Controls::isShown(imgNew) || !m_pageAwaited))
            return;
        scanDocument(page, afterStop);
    });
}

void frmSkin2::addressFollowUp()
{
    const QString location = web->address();
    if (!location.isEmpty() && location != QLatin1String("http:///")) {
        const QString shown = PageScan::shortened(AddressDisplay::shown(location));
        lblURL->setText(shown);
        lblURL->setToolTip(shown);
        AddressDisplay::setAddress(txtAddress, location);
        txtAddress->setToolTip(shown);
    }
    stopLocator();
    AddressDisplay::setAddress(txtUrl, AddressDisplay::address(txtAddress));
}

void frmSkin2::closingStep()
{
    indQclick = false;
    subImgQ();
}

void frmSkin2::scanDocument(const PageSnapshot& page, bool afterStop)
{
    // A page that could not be read at all is no page without files: the search ends with a box
    // that says why.
    if (!page.notRead.isEmpty()) {
        searchFailed(QStringLiteral("The web page %1 could not be read: %2.")
                         .arg(AddressDisplay::shown(page.address.toString()), page.notRead));
        return;
    }
    FindOptions options;
    options.junkImages = indFindJunk == 1;
    options.fullSizeImages = indFindFullSize == 1;
    options.movies = indFindMovies == 1;
    options.afterStop = afterStop;
    const ScanResult r = PageScan::scan(page, options);
    if (!r.scanned) {
        // The browser's own error page: the search display goes on.
        closingStep();
        return;
    }
    // The page is taken: its search ends here, once.
    m_pageAwaited = false;
    const QString location = page.address.toString();
    const QString shown = PageScan::shortened(AddressDisplay::shown(location));
    lblURL->setText(shown);
    lblURL->setToolTip(shown);
    AddressDisplay::setAddress(txtAddress, location);
    txtAddress->setToolTip(shown);
    indFoundFiles = 0;
    subClearFoundFiles();
    showScanResult(r);
    if (r.linkFileWritten && !TextFiles::writeLines(linkFilePath(), r.linkFileLines()))
        qWarning() << "link file not written:" << linkFilePath();
    const uint64_t search = m_searches;
    endOfSearch(afterStop);
    // A page read only in part ends the search all the same; the status line says why,
    // unless the result was reset meanwhile (the end of search can wait on the user).
    if (!page.incomplete.isEmpty() && search == m_searches && Controls::isShown(imgNew)) {
        lblSearching->setText(page.incomplete);
        lblSearching->show();
    }
}

void frmSkin2::showScanResult(const ScanResult& r)
{
    const QIcon icons[] = {il.value(QStringLiteral("File")), il.value(QStringLiteral("File2")),
                           il.value(QStringLiteral("lt")), QIcon(FormParts::artwork(QStringLiteral("folder")))};
    auto iconOf = [&icons](NodePicture p) {
        switch (p) {
        case NodePicture::Entry: return icons[0];
        case NodePicture::Table: return icons[1];
        case NodePicture::Detail: return icons[2];
        case NodePicture::Root: break;
        }
        return icons[3];
    };
    QVector<QTreeWidgetItem*> items;
    items.reserve(r.nodes.size());
    QList<QTreeWidgetItem*> topLevel;
    for (qsizetype i = 0; i < r.nodes.size(); ++i) {
        const TreeNode& node = r.nodes[i];
        // Long addresses (inline pictures) are shown shortened, and addresses without their user
        // part: the full text is the data.
        auto* item = new QTreeWidgetItem(QStringList{PageScan::shortened(AddressPrivacy::inText(node.text))});
        if (item->text(0) != node.text)
            item->setData(0, kNodeFullTextRole, node.text);
        item->setIcon(0, iconOf(node.picture));
        item->setData(0, kNodeIndexRole, static_cast<int>(i + 1));
        item->setData(0, kNodeKeyRole, node.key);
        if (node.parent < 0)
            topLevel.push_back(item);
        else
            items[node.parent]->addChild(item);
        items.push_back(item);
    }
    trv->addTopLevelItems(topLevel);

    lstFoundFiles->addItems(r.fileLines);
    indFoundFiles = clamp16(r.files.size());
    varPicturesListed = clamp16(r.picturesListed);
    varMoviesListed = clamp16(r.moviesListed);
    indPictureInList = r.picturesListed > 0 ? -1 : 0;
    indMovieInList = r.moviesListed > 0 ? -1 : 0;
    if (indFoundFiles > 0)
        txtImagesFound->setText(QString::number(indFoundFiles));
    // Each scan counts its own page.
    varJunkFound = r.imagesSeen;
    varThumbsFound = r.pictureLinksSeen;
    varMoviesFound = r.movieLinksSeen;
    txtJunkFound->setText(QString::number(varJunkFound));
    txtImagesFound2->setText(QString::number(varThumbsFound));
    txtMoviesFound->setText(QString::number(varMoviesFound));
}

void frmSkin2::endOfSearch(bool afterStop)
{
    // The page's files are taken: nothing of it is awaited any more.
    web->leave();
    Timer1->setEnabled(false);
    timerCheckSearch->setEnabled(false);
    imgNew->show();
    imgStop->hide();
    setWindowTitle(searchCaption(indPictureInList != 0, indMovieInList != 0, indFoundFiles,
                                 varPicturesListed, varMoviesListed));
    pbDownload1->setMaximum(100);
    pbDownload1->setValue(100);
    pbDownload1->hide();
    lblSearching->hide();
    if (!afterStop && indCancel == 1) {
        indCancel = 0;
        cmdLoad->setEnabled(false);
        cmdLoad->setText(QStringLiteral("&Tarvek"));
        txtImagesFound->setText(QStringLiteral("0"));
        return;
    }
    lstWindows3->setEnabled(true);
    if (lstFoundFiles->count() >= 1) {
        cmdLoad->setText(QStringLiteral("&Tarvek"));
        cmdLoad->setEnabled(true);
        for (QWidget* w : {static_cast<QWidget*>(pbDownload1), static_cast<QWidget*>(lblSearching),
                           static_cast<QWidget*>(imgOneFound), static_cast<QWidget*>(imgNotFound)})
            w->hide();
        Timer1->setEnabled(false);
        timerCheckSearch->setEnabled(false);
        imgLoad->show();
        txtUrl->setReadOnly(true);
        mnuTarvek->setEnabled(true);
        mnuTarvek3->setEnabled(true);
        if (indQclick) {
            frameQ->show();
            lblFrameQ->show();
            lblFrame2->show();
            subColorQueCaption();
        } else {
            frameQ->hide();
            mnuQueList->setEnabled(true);
        }
        framelstwindows3->hide();
        lblSites2->hide();
        imgClear2->hide();
        mnuOpenWebSites->setEnabled(true);
        const int lists = varFormHeight + TwipsGeometry::height(cmdHI2);
        if (Height() == lists || Height() == lists + TwipsGeometry::height(cmdHI3))
            imgOpenQ2->show();
        if (indQclick) {
            indQclick = false;
        } else {
            cmdQ->show();
            for (QAction* a : {mnuAddQueList, mnuAddQue2, mnuAddQue3})
                a->setEnabled(true);
        }
        strQ = AddressDisplay::address(txtUrl);
        subCheckWebSize();
        if (Controls::value(chkAutoTarvek) == 1)
            cmdLoad_Click();
    }
    if (indCancel == 1)
        return;
    if (lstFoundFiles->count() == 0) {
        cmdLoad->setEnabled(false);
        const QString location = web->address();
        const bool single = location.contains(QLatin1String(".jpg")) || location.contains(QLatin1String(".bmp"))
            || location.contains(QLatin1String(".gif"));
        cmdLoad->setText(single ? QStringLiteral("Single Image Found") : QStringLiteral("No Images Found"));
        imgNew->show();
        imgStop->hide();
        pbDownload1->hide();
        lblSearching->hide();
        Timer1->setEnabled(false);
        timerCheckSearch->setEnabled(false);
        (single ? imgOneFound : imgNotFound)->show();
        txtUrl->setReadOnly(true);
        if (single) {
            mnuTarvek->setEnabled(true);
            mnuTarvek3->setEnabled(true);
        }
        Pause(300);
        int16_t& shown = single ? indOneFoundMsgShown : indNoneFoundMsgShown;
        if (shown == 0) {
            Pause(1000);
            shown = -1;
            MsgBox(QLatin1String(single ? "Why does it say one images found" : "Why does it say no images found")
                       + QLatin1String(kWhyTail),
                   Mb::Information | Mb::OKOnly, QStringLiteral("Web Search Information"), this);
        }
    }
    closingStep();
}

void frmSkin2::imgStop_Click()
{
    indTimeOutDue = 0;
    timerCheckSearch->setEnabled(false);
    indCancel = 1;
    // The stop ends the search: the page, should it complete after all, is not awaited.
    m_pageAwaited = false;
    Timer1->setEnabled(false);
    pbDownload1->setMaximum(100);
    pbDownload1->setValue(100);
    lblSearching->setText(QStringLiteral("Search Stopped"));
    if (indScript)
        RemoveScriptErrorHook();
    web->stop();
    Image1->hide();
    imgNew->show();
    imgStop->hide();
    cmdLoad->setEnabled(false);
    cmdLoad->setText(QStringLiteral("&Tarvek"));
    txtImagesFound->setText(QStringLiteral("0"));
    setWindowTitle(QStringLiteral("Web Picture Tarvek Revize"));
    subScanAfterStop();
}

void frmSkin2::subScanAfterStop() { requestScan(true); }
