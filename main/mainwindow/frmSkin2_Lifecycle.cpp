// The main window's load, grow-in, close question, unload and exit command.
#include "main/mainwindow/frmSkin2.h"
#include "platform/Dialogs.h"
#include "platform/ScriptErrorGuard.h"
#include "shared/BrowseForFolder.h"
#include "shared/OnTop.h"
#include "shared/FavouritesSetUp.h"
#include "shared/ScriptErrorHook.h"
#include "shared/mdXpThemeSupport.h"
#include "main/mainwindow/TwipsGeometry.h"
#include "main/browser/QueueLinkFiles.h"
#include "main/browser/frmIEspy.h"
#include "main/startup/KeyTable.h"
#include "platform/ProgramEnd.h"
#include "main/startup/frmGetSettings.h"

#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Changes the text colour alone; the rest of the palette is carried over from the widget.
void setForeColor(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

// Shared by the two ways out, Form_QueryUnload and Image7_Click, so both ask the same thing.
const char* const kCloseQuestion =
    "The Download Que still has web sites remaining on the list! The list you have made of "
    "web sites waiting to be downloaded will be lost if you shut down! Are you sure you want "
    "to close the program?";

} // namespace

// Names the full path that was expected, so the user can see where the program has to be.
QString frmSkin2::assistantLaunchError()
{
    return QStringLiteral("The Web Tarvek Assistant program is not installed, corrupt or not in "
                          "the correct location! The program location should be: (")
        + Paths::program(QStringLiteral("tarvekassistant"))
        + QStringLiteral(") Please install the program again.");
}

// Restores the stored options at compact height, records that height, then shows the window ten
// units wide and leaves the rest to timerLF_Timer, which widens it and picks the view.
void frmSkin2::Form_Load()
{
    // timerLF_Timer gives up its later steps when this is false, so it has to be set before the
    // timer starts.
    m_loaded = true;
    FixThemeSupport(this);
    KeyTable::write(QStringLiteral("DownloadList"), QStringLiteral("False"));
    subLoadFindTypes();

    FavouritesSetUp::setUpDefaultRoot();

    indNoTimeOutQuestion = 0;
    // Sets the compact height. It must still hold when varFormHeight is taken from Height()
    // further down.
    setHeight(TwipsGeometry::height(cmdHI));
    trv->raise();
    varP = 0;
    // Link lines of an earlier run's queue would head this run's queue.
    QueueLinkFiles::discard();
    indFQ = indQclick = indQNT = indQequals = indQLoad = indRD = indR = false;
    indAutoTarvekMsgShown = indFindAllMsgShown = indTipsRunning = 0;
    indQMoving = indOneFoundMsgShown = indNoneFoundMsgShown = 0;
    KeyTable::write(QStringLiteral("Skins2"), QStringLiteral("0"));
    KeyTable::write(QStringLiteral("Splash"), QStringLiteral("0"));

    frmGetSettings::instance().Form_Load();

    KeyTable::loadInt(indViewLights, QStringLiteral("Lights"));
    subApplyLightsAtLoad();

    KeyTable::loadInt(indLabelColor, QStringLiteral("LabelColor"));
    // A value outside 1 to 4 runs no colour handler and leaves the labels as they are.
    switch (indLabelColor) {
    case 1: mnuBlack_Click(); break;
    case 2: mnuBlue_Click(); break;
    case 3: mnuGreen_Click(); break;
    case 4: mnuRed_Click(); break;
    default: break;
    }

    Frame2->show();
    subColorFilesCaption();
    KeyTable::loadInt(indPosition, QStringLiteral("Position"));
    KeyTable::write(QStringLiteral("Destination"), txtToFolder->text());
    if (indFirstLoad == 0)
        moveTo(0, 0);

    KeyTable::loadBool(varKeepProcessing, QStringLiteral("IgnoreErrors"));
    if (varKeepProcessing)
        mnuIgnore->setChecked(true);

    subCheckFindAll();
    subColorFindLabels();
    // Read after the colour handlers above have run, so the four captions get the colour Label1[0]
    // has by then.
    const QColor labelColour = Label1[0]->palette().color(QPalette::WindowText);
    for (QWidget* w : {static_cast<QWidget*>(lblFrame2), static_cast<QWidget*>(lblframelstwindows3),
                       static_cast<QWidget*>(lblFrameQ), static_cast<QWidget*>(lblBrowser)})
        setForeColor(w, labelColour);

    subUpdateMenu();

    if (indOnTop == 1) {
        Controls::setValue(chkOnTop, 1);
        MakeTopMost(this);
    }

    indQ = false;
    // Every view height is built on this value and compared with it, so the window must be at its
    // compact height here. The member is 16 bits wide, which limits the height to 32767.
    varFormHeight = static_cast<int16_t>(Height());

    KeyTable::loadInt(indIELP, QStringLiteral("DisableIELP"));
    mnuIELPDisable->setChecked(indIELP == 1);
    imgRedOff3->setHidden(indViewLights == 0);
    imgGreenOn3->setHidden(indViewLights == 0);

    frmIEspy::instance().Form_Load();

    // A timer that is already running is growing the window, so the width is not thrown back to
    // 10.
    if (timerLF->enabled())
        return;
    setWidth(10);
    show();
    timerLF->setEnabled(true);
}

void frmSkin2::timerLF_Timer()
{
    // An exception from any step ends this tick and goes no further than the handler.
    try {
        if (isHidden())
            show();
        // Adds 100 a tick: 10, 110, 210 and so on, until kFullWidth is reached or passed.
        setWidth(Width() + 100);
        if (Width() < kFullWidth)
            return;
        // Stop the timer before the steps that wait, so no second tick runs inside them.
        timerLF->setEnabled(false);
        // Takes back any overshoot. subCheckSize tests for exactly kFullWidth and would otherwise
        // choose the narrow sizes.
        setWidth(kFullWidth);
        subColorFindLabels();
        const QColor labelColour = Label1[0]->palette().color(QPalette::WindowText);
        for (QWidget* w : {static_cast<QWidget*>(lblFrame2), static_cast<QWidget*>(lblframelstwindows3),
                           static_cast<QWidget*>(lblFrameQ), static_cast<QWidget*>(lblBrowser)})
            setForeColor(w, labelColour);

        if (indRD) {
            indRD = false;
            // Grown in again after the download window: the search is idle, and the close's
            // cancel request must not swallow the next page's result.
            indCancel = 0;
        } else if (indFirstLoad == 0) {
            // Position 1 makes the call below take the step from compact to lists, which is the
            // view shown when indFirstLoad is 0.
            indPosition = 1;
            Image2_Click();
        } else if (indPosition == 0) {
            // The window has been grown at its compact height, so the position is made to agree
            // and the next step opens the lists.
            indPosition = 1;
        } else if (indPosition == 2) {
            Image2_Click();
        }
        // The window may have been unloaded during the steps above, and then nothing more may be
        // started for it.
        if (!m_loaded)
            return;

        if (indTipsRunning == 0) {
            // Set before the launch, so a failed start is reported once and not tried again when
            // the window grows in a second time. Form_Load resets it.
            indTipsRunning = 1;
            // With indTips other than 0 the launch is not tried, so there is no message either.
            if (indTips == 0
                && !Launcher::instance().start(QStringLiteral("tarvekassistant"), {},
                                               Launcher::Show::Normal)) {
                MsgBox(assistantLaunchError(), Mb::Critical | Mb::OKOnly,
                                      QStringLiteral("Program Launch Error 129"), this);
            }
        }
        // Tested again because the message box waits for the user, and the window can be unloaded
        // meanwhile. A non-zero indIELP leaves the frmIEspy timer unstarted.
        if (!m_loaded || indIELP != 0)
            return;
        frmIEspy& spy = frmIEspy::instance();
        spy.indTimer1 = false;
        spy.cmdTimer2->show();
        spy.cmdTimer_Click();
    } catch (...) {
    }
}

void frmSkin2::Form_LostFocus()
{
    if (!isHidden())
        update();
}

// An empty queue closes without a question. cancel is only ever set to true here, so a refusal
// made elsewhere is kept.
void frmSkin2::Form_QueryUnload(bool& cancel, int /*unloadMode*/)
{
    if (lstQ->count() < 1)
        return;
    const int answer = MsgBox(QString::fromLatin1(kCloseQuestion),
                                             Mb::Question | Mb::YesNo,
                                             QStringLiteral("Confirm Close Program"), this);
    if (answer != Mb::Yes)
        cancel = true;
}

// Judges by what is on screen, since subCloseOpen changes the view without updating indPosition.
// The results use the numbering of Image2_Click: 1 compact, 2 lists, 0 browser.
int frmSkin2::workOutPosition() const
{
    if (Height() == varFormHeight)
        return 1;
    return lblBrowser->isHidden() ? 2 : 0;
}

void frmSkin2::Form_Unload()
{
    // Lets the unload run once. Image7_Click sets the same flag, so an unload that follows the
    // exit command does nothing.
    if (m_unloading)
        return;
    m_unloading = true;
    indUnloading = -1;
    KeyTable::write(QStringLiteral("Running"), QStringLiteral("0"));
    KeyTable::write(QStringLiteral("Skins2"), QStringLiteral("0"));
    if (indScript)
        RemoveScriptErrorHook();
    // Has to be worked out before anything is torn down, as it reads the height and lblBrowser.
    indPosition = static_cast<int16_t>(workOutPosition());
    KeyTable::writeInt(QStringLiteral("Position"), indPosition);
    frmGetSettings::instance().subSaveSettings2();
    // Cleared before the signal goes out, so a tick of timerLF_Timer that is still waiting stops
    // at its next test.
    m_loaded = false;
    emit unloaded();
    ProgramEnd::endProgram();
}

// Asks about the queue itself and, on any answer but Yes, returns before a single setting has been
// written. An empty queue goes straight to saving.
void frmSkin2::Image7_Click()
{
    if (lstQ->count() > 0) {
        const int answer = MsgBox(QString::fromLatin1(kCloseQuestion),
                                                 Mb::Question | Mb::YesNo,
                                                 QStringLiteral("Confirm Close Program"), this);
        if (answer != Mb::Yes)
            return;
    }
    indPosition = static_cast<int16_t>(workOutPosition());
    KeyTable::writeInt(QStringLiteral("Position"), indPosition);
    frmGetSettings::instance().subSaveSettings2();
    // The program no longer runs, however it ended.
    KeyTable::write(QStringLiteral("Running"), QStringLiteral("0"));
    // Set before the program is ended, so that Form_Unload returns at once if it is reached from
    // there and the settings are not saved twice.
    m_unloading = true;
    m_loaded = false;
    ProgramEnd::endProgram();
}

void frmSkin2::mnuExit_Click() { Image7_Click(); }
