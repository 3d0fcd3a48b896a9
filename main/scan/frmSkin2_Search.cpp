// The page search: the search start with its checks, the activity bar, the time-out
// question, the address box and the search menu items; and the wiring of the page
// search's handlers.
#include "main/mainwindow/frmSkin2.h"
#include "engines/scan/PageScan.h"
#include "main/browser/EventHook.h"
#include "main/browser/frmIEspy.h"
#include "main/mainwindow/FormParts.h"
#include "main/mainwindow/TwipsGeometry.h"
#include "main/startup/KeyTable.h"
#include "shared/MsgBoxEx.h"

#include "platform/AddressDisplay.h"
#include "platform/BrowserView.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString kCaption = QStringLiteral("Web Picture Tarvek Revize");

// Runs a handler that takes arguments; a failure ends that handler only.
template <typename F>
void guardedCall(const F& f)
{
    // An exception must not travel up through a Qt slot, so it ends here; whatever the handler
    // changed before it threw stays changed.
    try {
        f();
    } catch (...) {
        qWarning("frmSkin2: a handler failed");
    }
}

} // namespace

// Meant to run once, after the controls, menu items and timers exist: the connect calls are plain,
// so a second call would run those handlers twice per event. Labels and menu items are paired with
// their handlers in two tables, so a new one needs just a row.
void frmSkin2::connectScanHandlers()
{
    using FormParts::guarded;
    const std::pair<ClickLabel*, void (frmSkin2::*)()> clicks[] = {
        {Image1, &frmSkin2::Image1_Click},
        {imgStop, &frmSkin2::imgStop_Click},
        {imgNew, &frmSkin2::imgNew_Click},
        {imgLoad, &frmSkin2::imgLoad_Click},
        {imgNotFound, &frmSkin2::imgNotFound_Click},
        {imgOneFound, &frmSkin2::imgOneFound_Click},
        {lblJunkFound, &frmSkin2::mnuSaveJunkGraphics_Click},
        {lblImagesFound2, &frmSkin2::mnuSaveImages_Click},
        {lblMoviesFound, &frmSkin2::mnuSaveMovies_Click},
        {lblSaveJunkTop, &frmSkin2::mnuSaveJunk_Click},
        {lblImagesFound, &frmSkin2::lblImagesFound_Click},
        {Label8, &frmSkin2::mnuAutoTarvek_Click},
    };
    for (const auto& [control, fn] : clicks)
        connect(control, &ClickLabel::clicked, this, guarded(this, fn));

    using Controls::onChange;
    onChange(chkJunkFound, this, guarded(this, &frmSkin2::chkJunkFound_Click));
    onChange(chkImagesFound2, this, guarded(this, &frmSkin2::chkImagesFound2_Click));
    onChange(chkMoviesFound, this, guarded(this, &frmSkin2::chkMoviesFound_Click));
    onChange(txtUrl, this, guarded(this, &frmSkin2::txtUrl_Change));
    FormParts::onKeyPress(txtUrl, [this](int16_t& key) { txtUrl_KeyPress(key); });
    FormParts::onClick(txtUrl, [this] { txtUrl_Click(); });
    connect(cmdLoad, &QPushButton::clicked, this, guarded(this, &frmSkin2::cmdLoad_Click));

    const std::pair<QAction*, void (frmSkin2::*)()> commands[] = {
        {mnuSearch, &frmSkin2::mnuSearch_Click},
        {mnuSearch2, &frmSkin2::mnuSearch2_Click},
        {mnuSearch3, &frmSkin2::mnuSearch3_Click},
        {mnuTarvek, &frmSkin2::mnuTarvek_Click},
        {mnuTarvek2, &frmSkin2::mnuTarvek2_Click},
        {mnuTarvek3, &frmSkin2::mnuTarvek3_Click},
        {mnuStop4, &frmSkin2::mnuStop4_Click},
        {mnuSaveJunkGraphics, &frmSkin2::mnuSaveJunkGraphics_Click},
        {mnuSaveImages, &frmSkin2::mnuSaveImages_Click},
        {mnuSaveMovies, &frmSkin2::mnuSaveMovies_Click},
        {mnuSaveJunk, &frmSkin2::mnuSaveJunk_Click},
        {mnuAutoTarvek, &frmSkin2::mnuAutoTarvek_Click},
    };
    for (const auto& [item, fn] : commands)
        FormParts::onCommand(item, this, guarded(this, fn));

    connect(Timer1, &FormTimer::timeout, this, guarded(this, &frmSkin2::Timer1_Timer));
    connect(timerCheckSearch, &FormTimer::timeout, this, guarded(this, &frmSkin2::timerCheckSearch_Timer));

    EventHook::on(trv->viewport(), QEvent::MouseButtonPress, [this](QEvent* e) {
        const auto* m = static_cast<QMouseEvent*>(e);
        const int button = m->button() == Qt::LeftButton ? 1 : m->button() == Qt::RightButton ? 2 : 4;
        const QPoint p = m->position().toPoint();
        guardedCall([&] { trv_MouseDown(button, 0, p.x(), p.y()); });
    });
    connect(trv, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { guardedCall([&] { trv_NodeClick(item); }); });

    connect(web, &BrowserView::beforeNavigate, this, [this](const QString& url, bool mainFrame, bool byPage) {
        guardedCall([&] { web_BeforeNavigate2(url, mainFrame, byPage); });
    });
    connect(web, &BrowserView::documentComplete, this,
            [this](const QString& url) { guardedCall([&] { web_DocumentComplete(url); }); });
    connect(web, &BrowserView::navigateError, this, [this](const QString& url, int status, LoadEnd end) {
        guardedCall([&] { web_NavigateError(url, status, end); });
    });
}

// The flag, the light and the menu's check mark change together, so they agree after this call. A
// search start and a click in the address box both come through here.
void frmSkin2::stopLocator()
{
    frmIEspy::instance().indTimer1 = false;
    imgGreenOn3->hide();
    mnuIEProcessor->setChecked(false);
}

void frmSkin2::subClearFoundFiles()
{
    // Clearing the tree deletes its items, so a QTreeWidgetItem pointer kept from an earlier
    // search is invalid after this.
    trv->clear();
    lstFoundFiles->clear();
    trv->show();
    trv->update();
}

// Works in two stages: checks that return at the first problem, then the start itself. No search
// state changes before the last check has passed, so a refused start leaves the earlier results
// and the timers as they were. The menu items and the Enter key call this same method, so the
// checks hold for them too.
void frmSkin2::Image1_Click()
{
    if (txtUrl->text().isEmpty()) {
        MsgBox(QStringLiteral("No web address found to search! Please enter a web page address that "
                              "links to pictures or movies!"),
               Mb::Exclamation | Mb::OKOnly, QStringLiteral("Web Address Error 4790"), this);
        return;
    }
    // An address that is no plain web address (one the browser cannot open, or another scheme's
    // behind the "http://" put in front) is told as such, by its name without the user part, and
    // never searched: nothing is sent.
    const QString typed = AddressDisplay::address(txtUrl);
    const std::optional<QString> page = AddressDisplay::webPage(typed, this);
    if (!page)
        return;
    const QString& searched = *page;
    const QString noFolder = QStringLiteral("Please enter path where you want to save the files!");
    if (txtToFolder->text().isEmpty()) {
        MsgBox(noFolder, Mb::Exclamation | Mb::OKOnly, QStringLiteral("Save Picture Path Error 9563"), this);
        Image19_Click();
        return;
    }
    // This exact text in the folder box counts as no folder. The box is emptied, so if it is still
    // empty at the next start, the check above catches it.
    if (txtToFolder->text() == QLatin1String("Located Web Pages List")) {
        MsgBox(noFolder, Mb::Exclamation | Mb::OKOnly, QStringLiteral("Save Picture Path Error 8563"), this);
        Controls::setText(txtToFolder, QString());
        Image19_Click();
        return;
    }
    if (!mnuSaveJunkGraphics->isChecked() && !mnuSaveImages->isChecked() && !mnuSaveMovies->isChecked()
        && !mnuSaveJunk->isChecked()) {
        MsgBox(QStringLiteral("No search for file type options are selected so no files can be found! "
                              "Click the options menu to select the file type that you want to find "
                              "and try searching again."),
               Mb::Information | Mb::OKOnly, QStringLiteral("No Search File Type Options Selected"), this);
        return;
    }

    // From here on the start is settled. The old results and the locator go first, so nothing from
    // the previous search is left in the tree or the list when the new page begins to load.
    subClearFoundFiles();
    stopLocator();
    indCancel = 0;
    flag = true;
    ++m_searches;
    m_pageAwaited = true;
    imgStop->show();
    lstWindows3->setEnabled(false);
    imgOneFound->hide();
    txtUrl->setReadOnly(false);
    imgNotFound->hide();
    chkAutoTarvek->setEnabled(false);
    setWindowTitle(kCaption);
    if (searched != typed)
        AddressDisplay::rewrite(txtUrl, searched);
    indFoundFiles = 0;
    txtImagesFound->setText(QStringLiteral("0"));
    // Stored now as well as in subSaveSettings2, so the chosen folder is kept even if the run ends
    // without saving its settings.
    KeyTable::write(QStringLiteral("Destination"), txtToFolder->text());
    cmdLoad->setText(QStringLiteral("&Tarvek"));
    cmdLoad->setEnabled(false);
    pbDownload1->show();
    lblSearching->setText(QStringLiteral("Searching..."));
    lblSearching->show();
    Timer1->setEnabled(true);
    const QString address = AddressDisplay::address(txtUrl);
    web->navigate(address);
    lblURL->setText(PageScan::shortened(AddressDisplay::shown(address)));
    AddressDisplay::setAddress(txtAddress, address);
    lblURL->setToolTip(lblURL->text());
    txtAddress->setToolTip(lblURL->toolTip());
    imgLoad->hide();
    for (QAction* a : {mnuTarvek, mnuTarvek3, mnuAddQueList, mnuAddQue2, mnuAddQue3})
        a->setEnabled(false);
    if (Height() == varFormHeight)
        mnuOpenFiles->setEnabled(true);
    else
        mnuOpenFiles->setEnabled(!Controls::isShown(Frame2));
    mnuTarvekQue->setEnabled(false);
    mnuTarvekQ->setEnabled(false);
    // Both counters are cleared before the timer starts: a due mark of -1 left from before would
    // bring the question on the first tick.
    indTimeOutDue = 0;
    varSearchTicks = 0;
    timerCheckSearch->setEnabled(true);
}

// Shows activity, not progress. The value climbs by 10 and wraps after 100: at 100 it becomes 0
// and 10 is added at once, so the bar goes from 100 straight to 10. The wrap tests for exactly
// 100, so varT1 has to stay a multiple of 10 for it to work.
void frmSkin2::Timer1_Timer()
{
    if (varT1 == 100)
        varT1 = 0;
    varT1 = static_cast<int16_t>(varT1 + 10);
    pbDownload1->setMaximum(100);
    pbDownload1->setValue(varT1);
}

// The question comes on the fourth tick after the start: ticks one to three count, the third sets
// indTimeOutDue to -1, and the next one gets past the first test. Nothing here looks at whether
// the page has loaded, so whatever ends the wait has to stop the timer.
void frmSkin2::timerCheckSearch_Timer()
{
    if (indTimeOutDue != -1) {
        ++varSearchTicks;
        if (varSearchTicks == 3) {
            varSearchTicks = 0;
            indTimeOutDue = -1;
        }
        return;
    }
    timerCheckSearch->setEnabled(false);
    indTimeOutDue = 0;
    // With the question switched off, the watch ends quietly and the search itself is left
    // running.
    if (indNoTimeOutQuestion != 0)
        return;
    bool dontAsk = false;
    const int answer = MsgBoxEx(
        QStringLiteral("Web search time out error. An error might have occured while loading web page! "
                       "Security features might be in place like firewalls. There could be a "
                       "communication problem with the server or the target web site! Do you want to "
                       "keep searching for files on this web page?"),
        36, QStringLiteral("Web Search Time Out Error"), -1, -1, -1,
        QStringLiteral("Dont Show Errors") + QString(9, QLatin1Char(' ')), dontAsk, 2, QStringLiteral("&Yes,&No"),
        QStringLiteral("&Yes,&No"), QPixmap(), QString(), QString());
    // The tick box counts with either answer: after Yes with it ticked, the timer runs one more
    // round but ends at the test above, without a question.
    indNoTimeOutQuestion = dontAsk ? -1 : 0;
    if (answer == Mb::Yes) {
        indTimeOutDue = 0;
        timerCheckSearch->setEnabled(true);
        return;
    }
    // Stop comes before reset, and imgNew is tested after imgStop_Click has run, so the test sees
    // what that handler left shown.
    if (Controls::isShown(imgStop))
        imgStop_Click();
    if (Controls::isShown(imgNew))
        imgNew_Click();
}

void frmSkin2::txtUrl_Change()
{
    // An edit resets the search only while imgLoad and imgNew are shown and Image1 is hidden; in
    // other states typing just refreshes the tool tip.
    if (Controls::isShown(imgLoad) && !Controls::isShown(Image1) && Controls::isShown(imgNew))
        imgNew_Click();
    txtUrl->setToolTip(AddressDisplay::shown(txtUrl->text()));
}

void frmSkin2::txtUrl_Click()
{
    if (frmIEspy::instance().indTimer1)
        stopLocator();
    // Clicks alternate: with indURLClicked at 0 a click selects the whole address, the next leaves
    // the caret where it was put, and the one after selects again.
    if (indURLClicked != 0) {
        indURLClicked = 0;
    } else {
        txtUrl->setSelection(0, static_cast<int>(txtUrl->text().size()));
        indURLClicked = 1;
    }
}

void frmSkin2::txtUrl_KeyPress(int16_t& KeyAscii)
{
    // While either image is shown Enter does nothing, so it cannot start a second search over a
    // running one.
    if (Controls::isShown(imgStop) || Controls::isShown(imgNew))
        return;
    if (KeyAscii == 13)
        Image1_Click();
}

// The caption decides the action, and the matching image must also be shown. The comparison is
// exact: a text such as "&Search For Files" would fall through to the reset branch, so code that
// sets the caption must use these same words.
void frmSkin2::mnuSearch_Click()
{
    const QString caption = mnuSearch->text();
    if (caption == QLatin1String("Stop Search")) {
        if (Controls::isShown(imgStop))
            imgStop_Click();
    } else if (caption == QLatin1String("Search For Files")) {
        if (Controls::isShown(Image1))
            Image1_Click();
    } else if (Controls::isShown(imgNew)) {
        imgNew_Click();
    }
}

namespace {
// The queue's and the tree's search items: search or reset by their caption.
void searchOrReset(frmSkin2& f, const QAction* item)
{
    // There is no stop branch here: a caption of "Stop Search" leads to the reset, and only if
    // imgNew is shown.
    if (item->text() == QLatin1String("Search For Files")) {
        if (Controls::isShown(f.Image1))
            f.Image1_Click();
    } else if (Controls::isShown(f.imgNew)) {
        f.imgNew_Click();
    }
}
} // namespace

void frmSkin2::mnuSearch2_Click() { searchOrReset(*this, mnuSearch2); }
void frmSkin2::mnuSearch3_Click() { searchOrReset(*this, mnuSearch3); }
