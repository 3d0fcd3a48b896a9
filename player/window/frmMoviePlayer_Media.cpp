// frmMoviePlayer: opening and loading media, transport, sliders, window size, the position
// ticks with the end-of-media advance, the button states and the status frame.
#include "player/window/frmMoviePlayer.h"

#include "player/mci/MciService.h"
#include "player/mci/MediaCommands.h"
#include "player/window/MediaTypes.h"
#include "player/window/PlayRules.h"
#include "player/window/WindowRoutines.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/FormTimer.h"
#include "platform/ImageButton.h"
#include "platform/Paths.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

namespace {
const QString kLoadError = QStringLiteral("File Load Error");

double statusNumber(const QString& item)
{
    return leadingNumber(MciService::instance().send(QStringLiteral("status zelvideo ") + item, 256));
}

int fitsBar(int v) { return std::clamp(v, -32768, 32767); }
} // namespace

// Type and captions; false when the type is unknown (nothing opened).
bool frmMoviePlayer::stepA(const QString& path, bool enablePlay)
{
    const QString type = MediaTypes::typeFor(path);
    const QString ext = MediaTypes::key(path).toUpper();
    if (type.isEmpty()) {
        MsgBox(QStringLiteral("FileType ") + QChar(34) + ext + QChar(34) + QStringLiteral(" Unreconized"), Mb::OKOnly,
               QStringLiteral("Sorry,"), this);
        return false;
    }
    OpenMedia(path, kAlias, type, long(winId()));
    Command3->setText(QStringLiteral("Play ") + ext);
    Command1->setText(QStringLiteral("Stop ") + ext);
    Command6->setText(QStringLiteral("Pause ") + ext);
    if (enablePlay)
        Command3->setEnabled(true);
    return true;
}

// The speed bar from the device; a device without a speed (nothing open) ends the step.
void frmMoviePlayer::stepB(bool withPlay)
{
    bool ok = false;
    const double speed = leadingNumber(GetMediaSpeed(kAlias), &ok);
    if (!ok)
        return;
    if (speed == 0)
        Controls::setValue(HScroll1, HScroll1->minimum());
    else if (speed >= 1 && speed <= 2000)
        Controls::setValue(HScroll1, int(speed));
    else
        return;
    if (withPlay)
        playLoaded();
}

// The seek bar's range in whole seconds (its minimum too, so Stop seeks to minimum x 1000).
void frmMoviePlayer::stepC()
{
    const int min = fitsBar(PlayRules::wholeSeconds(statusNumber(QStringLiteral("start position"))));
    const int max = fitsBar(PlayRules::wholeSeconds(statusNumber(QStringLiteral("length"))));
    HScroll2->setRange(min, std::max(min, max));
}

void frmMoviePlayer::cmdOpen_Click()
{
    if (panelOpen())
        return;
    const QString path = Dialogs::instance().pickFile(QString(), QString(), MediaTypes::openFilter(), this);
    if (path.isEmpty()) {
        stepC();
        return;
    }
    MciService::instance().userAsks(kAlias);
    Timer1->setEnabled(false);
    setListHeightTwips(List1, 1620);
    {
        const QSignalBlocker quiet(listOpen);
        listOpen->addItem(path);
    }
    strCurrentFile = path;
    lblPlay->clear();
    lblPlay->hide();
    lblPlaying->hide();
    Label2->setText(QStringLiteral("Opened: %1").arg(listOpen->count()));
    selectByCode(listOpen, listOpen->count() - 1);
    indList1Active = 0;
    CloseMedia(kAlias);
    const bool known = stepA(path, true);
    if (known)
        stepB(true);
    stepC();
    const bool loaded = IsMediaPresent(kAlias);
    noteLoad(loaded);
    if (known && !loaded)
        showLoadError(false);
}

void frmMoviePlayer::Command5_Click()
{
    QListWidget* source = activeList();
    const QListWidgetItem* item = source->currentRow() >= 0 ? source->item(source->currentRow()) : nullptr;
    const QString text = item ? item->text() : QString();
    if (!loadableFile(text)) {
        showLoadError(source == List1);
        noteLoad(false);
        return;
    }
    lblPlay->clear();
    if (source == List1)
        Frame2->setTitle(QString());
    lblPlay->hide();
    lblPlaying->hide();
    strCurrentFile = text;
    const bool known = stepA(strCurrentFile, false);
    if (known)
        stepB(false);
    stepC();
    const bool loaded = IsMediaPresent(kAlias);
    noteLoad(loaded);
    if (known && !loaded) {
        // The device could not open the file: told as every failed load is, so Play does
        // nothing. The list's position tick still runs once and its end-of-media rules decide
        // what follows: the next entry, a stop on this one, or the box of a list that fails whole.
        showLoadError(source == List1);
        paceTicks(true);
        (source == List1 ? Timer1 : timerListOpen)->setEnabled(true);
    }
    Timer2->setEnabled(true);
}

// An entry the load hands to the device: an existing file of at least 256 bytes.
bool frmMoviePlayer::loadableFile(const QString& path)
{
    return Paths::fileSize(path) >= 256;
}

// The load-error marker: Play does nothing while it stands.
void frmMoviePlayer::showLoadError(bool downloadedList)
{
    lblPlay->setText(kLoadError);
    lblPlaying->show();
    lblPlay->show();
    if (downloadedList)
        Frame2->setTitle(kLoadError);
}

bool frmMoviePlayer::loadErrorShown() const { return lblPlay->text() == kLoadError; }

void frmMoviePlayer::noteLoad(bool loaded) { m_failedLoads = loaded ? 0 : m_failedLoads + 1; }

void frmMoviePlayer::Command3_Click()
{
    MciService::instance().userAsks(kAlias);
    playLoaded();
}

// Play, as the program plays what it has just loaded (a change of movie, an advance, a start): a
// movie's window the user closed meanwhile stays closed.
void frmMoviePlayer::playLoaded()
{
    if (panelOpen() || loadErrorShown())
        return;
    for (QPushButton* b : {Command1, Command6, cmdNext, cmdPrevious})
        b->setEnabled(true);
    Controls::setValue(HScroll3, 255);
    WindowRoutines::CenterWindowOnScreen(MciService::instance().window(GetMediaWindow(kAlias)));
    PlayMedia(kAlias, Controls::value(chkRepeat) == 1, indR);
    tickSoon();
    ShowPlayingCount();
    Timer2->setEnabled(true);
}

void frmMoviePlayer::Command6_Click()
{
    if (panelOpen())
        return;
    MciService::instance().userAsks(kAlias);
    paceTicks(!TogglePause(kAlias));
    Timer2->setEnabled(true);
}

void frmMoviePlayer::Command1_Click()
{
    if (panelOpen())
        return;
    StopMedia(kAlias, int64_t(HScroll2->minimum()) * 1000);
    paceTicks(false);
    Controls::setValue(HScroll2, 0);
    Timer2->setEnabled(true);
}

// Next and Back move the movie list; its Click handler loads and plays the entry.
void frmMoviePlayer::moveList1(int (*rule)(int, int))
{
    if (panelOpen())
        return;
    const int index = rule(List1->currentRow(), List1->count());
    if (index >= 0)
        Controls::setListIndex(List1, index);
}

void frmMoviePlayer::cmdNext_Click() { moveList1(PlayRules::next); }
void frmMoviePlayer::cmdPrevious_Click() { moveList1(PlayRules::previous); }

void frmMoviePlayer::Command4_Click()
{
    SetMediaSpeed(kAlias, 1000);
    Controls::setValue(HScroll1, 1000);
}

void frmMoviePlayer::HScroll1_Scroll() { SetMediaSpeed(kAlias, HScroll1->value()); }

void frmMoviePlayer::HScroll2_Scroll()
{
    const int64_t position = int64_t(HScroll2->value()) * 1000;
    SeekMedia(kAlias, position);
    MciService::instance().execute(QStringLiteral("play zelvideo from ") + QString::number(position));
    Command6_Click();
}

void frmMoviePlayer::HScroll3_Change()
{
    QWidget* video = MciService::instance().window(GetMediaWindow(kAlias));
    if (video && video->isVisible())
        WindowRoutines::SetWindowAlpha(video, HScroll3->value());
}

void frmMoviePlayer::HScroll4_Change() { WindowRoutines::SetWindowAlpha(this, HScroll4->value()); }

void frmMoviePlayer::cmdSize_Click()
{
    if (cmdSize->text() == QLatin1String(">")) {
        cmdSize->setText(QStringLiteral("<"));
        setWidthTwips(5835);
    } else {
        cmdSize->setText(QStringLiteral(">"));
        setWidthTwips(3015);
    }
    if (Command3->isEnabled())
        Command3->setFocus();
}

void frmMoviePlayer::Picture1_Click()
{
    const bool grow = m_heightTw == 5205;
    setHeightTwips(grow ? 7485 : 5205);
    // The picture beside the program, else the one the program carries.
    const QString name = grow ? QStringLiteral("button_down") : QStringLiteral("button_up");
    const QString file = Paths::join(Paths::programDir(), name + QStringLiteral(".bmp"));
    Picture1->setPicture(Paths::exists(file) ? file : QStringLiteral(":/player/") + name + QStringLiteral(".svg"));
}

void frmMoviePlayer::Timer1_Timer() { positionTick(true); }
void frmMoviePlayer::timerListOpen_Timer() { positionTick(false); }

void frmMoviePlayer::positionTick(bool downloadedList)
{
    const double position = statusNumber(QStringLiteral("position"));
    const int elapsed = PlayRules::wholeSeconds(position);
    const bool playing = IsPlayingMedia(kAlias);
    if (playing && elapsed <= 32767)
        Controls::setValue(HScroll2, elapsed);
    paceTicks(playing);
    const double length = statusNumber(QStringLiteral("length"));
    const QString times = FormatSeconds(elapsed) + QStringLiteral(" - ") + FormatSeconds(PlayRules::wholeSeconds(length));
    if (Label1->text() != times)   // a standing medium repaints nothing
        Label1->setText(times);
    ShowPlayingCount();
    // The end is where the device says it is: the position has reached the length.
    if (position < length)
        return;
    endOfMedia(downloadedList);
}

void frmMoviePlayer::endOfMedia(bool downloadedList)
{
    QListWidget* list = downloadedList ? List1 : listOpen;
    FormTimer* own = downloadedList ? Timer1 : timerListOpen;
    PlayRules::Options o;
    o.repeat = Controls::value(chkRepeat) == 1;
    o.deviceRepeats = indR != 0;
    o.autoPlay = Controls::value(chkAuto) == 1;
    o.loop = Controls::value(chkLoop) == 1;
    const PlayRules::EndDecision d = PlayRules::atEnd(o, list->currentRow(), list->count());
    // A movie list emptied meanwhile is taken in before the advance, which would play nothing of it.
    if (downloadedList && d.action == PlayRules::EndAction::Advance && (List1->count() == 0 || list1FileEmptied())) {
        own->setEnabled(false);
        rereadList1();
        return;
    }
    // Loading again what failed in this pass would fail again: a list whose every entry
    // failed (or a repeat of one that did) stops here and says so once.
    if (m_failedLoads > 0
        && ((d.action == PlayRules::EndAction::Advance && m_failedLoads >= list->count())
            || d.action == PlayRules::EndAction::Replay)) {
        own->setEnabled(false);
        stopFailedList(list, d.action == PlayRules::EndAction::Replay || list->count() == 1);
        return;
    }
    switch (d.action) {
    case PlayRules::EndAction::None:
        return;
    case PlayRules::EndAction::Replay:
        own->setEnabled(false);
        CloseMedia(kAlias);
        Command5_Click();
        playLoaded();
        return;
    case PlayRules::EndAction::Close:
        own->setEnabled(false);
        CloseMedia(kAlias);
        return;
    case PlayRules::EndAction::StopAtEnd:
        own->setEnabled(false);
        Timer1->setEnabled(false);
        Command5->setEnabled(true);
        return;
    case PlayRules::EndAction::Advance:
        break;
    }
    own->setEnabled(false);
    selectByCode(list, d.index);
    Command5->setEnabled(true);
    Command3->setEnabled(true);
    Timer1->setEnabled(false);
    timerListOpen->setEnabled(false);
    CloseMedia(kAlias);
    Command5_Click();
    playLoaded();
    if (downloadedList)
        rereadList1();
}

// Nothing of an empty movie list plays: the player stands as a start leaves it under one, the
// device closed (its window goes), no counter and no time shown, Load enabled, and the transport
// as Timer2 sets it with nothing loaded.
void frmMoviePlayer::stopUnderEmptyList()
{
    Timer1->setEnabled(false);
    timerListOpen->setEnabled(false);
    CloseMedia(kAlias);
    strCurrentFile.clear();
    m_failedLoads = 0;
    lblPlay->clear();
    lblPlay->hide();
    lblPlaying->hide();
    Frame2->setTitle(QString());
    Label1->setText(QStringLiteral("00:00 - 00:00"));
    stepC();
    Command5->setEnabled(true);
    Timer2->setEnabled(true);
}

void frmMoviePlayer::stopFailedList(QListWidget* list, bool oneEntry)
{
    m_failedLoads = 0;
    Timer1->setEnabled(false);
    timerListOpen->setEnabled(false);
    CloseMedia(kAlias);
    showLoadError(list == List1);
    Command5->setEnabled(true);
    Timer2->setEnabled(true);
    MsgBox(oneEntry ? QStringLiteral("The movie could not be played, so playback has stopped.\n\n") + strCurrentFile
                    : QStringLiteral("None of the %1 movies in the list could be played, so playback has stopped.")
                          .arg(list->count()),
           Mb::OKOnly | Mb::Exclamation, QStringLiteral("Playback Stopped"), this);
}

// Ticks at the pace the display needs: quick enough to find the end while a medium plays,
// once a second while it stands.
void frmMoviePlayer::paceTicks(bool playing)
{
    const int ms = playing ? kTickMs : kIdleTickMs;
    for (FormTimer* t : {Timer1, timerListOpen})
        if (t->interval() != ms)
            t->setInterval(ms);
}

// The first tick after a play comes at once, as the timers' design interval has it: the time
// shown is the new medium's from its start, not the last one's until a tick at the pace comes.
// That tick sets the pace again.
void frmMoviePlayer::tickSoon()
{
    for (FormTimer* t : {Timer1, timerListOpen})
        t->setInterval(1);
}

void frmMoviePlayer::Timer2_Timer()
{
    Timer2->setEnabled(false);
    if (IsMediaPresent(kAlias)) {
        Command1->setEnabled(true);
        Command4->setEnabled(true);
        if (activeList()->count() > 0) {
            for (QPushButton* b : {Command3, Command6, Command1, cmdNext, cmdPrevious})
                b->setEnabled(true);
        } else {
            for (QPushButton* b : {Command3, Command1, cmdNext, cmdPrevious})
                b->setEnabled(false);
        }
        return;
    }
    for (QPushButton* b : {Command1, Command3, Command4, Command6, cmdNext, cmdPrevious})
        b->setEnabled(false);
}

void frmMoviePlayer::timerOperation_Timer()
{
    timerOperation->setEnabled(false);
    frameView->hide();
    lblInfo2->hide();
    Frame2->update();
}

void frmMoviePlayer::showStatus(const QString& text)
{
    frameView->show();
    frameView->raise();
    lblInfo2->setText(text);
    lblInfo2->show();
    // The text stays its full time after the last handler that showed one.
    timerOperation->setEnabled(false);
    timerOperation->setEnabled(true);
}

void frmMoviePlayer::showPressed(QWidget* twin)
{
    twin->raise();
    ImageButton::showPressed(twin, 300);
}
