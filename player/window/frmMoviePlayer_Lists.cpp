// frmMoviePlayer: the two play lists, their clicks, pop-up menus and list commands.
#include "player/window/frmMoviePlayer.h"

#include "player/mci/MciService.h"
#include "player/mci/MediaCommands.h"
#include "player/window/MovieList.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/FormTimer.h"
#include "platform/Geometry.h"
#include "platform/Paths.h"
#include "platform/TextFiles.h"
#include "shared/clsOpenWith.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

void clearList(QListWidget* l)
{
    const QSignalBlocker quiet(l);
    l->clear();
    l->setCurrentRow(-1);
}

QString selectedText(const QListWidget* l)
{
    const QListWidgetItem* it = l->currentRow() >= 0 ? l->item(l->currentRow()) : nullptr;
    return it ? it->text() : QString();
}
} // namespace

QListWidget* frmMoviePlayer::activeList() const { return indList1Active ? List1 : listOpen; }

void frmMoviePlayer::selectByCode(QListWidget* l, int index)
{
    indSkipListClick = -1;
    Controls::setListIndex(l, index);
    indSkipListClick = 0;
}

void frmMoviePlayer::placeCountLabels()
{
    const int left = toTwips(lblList1->x()) + toTwips(lblList1->width()) + MovieList::countOffset(lblList1->text());
    Label5->move(tw(left), Label5->y());
    Label3->move(tw(left + 10), Label3->y());
}

void frmMoviePlayer::LoadPlayList()
{
    indSkipListClick = -1;
    // Taken before the read: a change made while it reads gives the next look another stamp.
    const std::optional<MovieList::Stamp> stamp = MovieList::stamp(strPlayListFile);
    const auto content = MovieList::read(strPlayListFile);
    indSkipListClick = 0;
    if (!content)
        return;   // unreadable: the list keeps what it holds
    const bool whole = List1->count() == 0;
    {
        const QSignalBlocker quiet(List1);
        List1->addItems(content->entries);
    }
    if (whole)
        m_list1Stamp = stamp;
    m_listHeader = content->header;
    lblList1->setText(content->caption);
    lblList1_shadow->setText(content->shadowCaption);
    placeCountLabels();
    Label5->setText(QString::number(List1->count()));
    Label3->setText(QString::number(List1->count()));
}

void frmMoviePlayer::ReloadAndPlay()
{
    MciService::instance().userAsks(kAlias);
    clearList(List1);
    strPlayListFile = MovieList::file();
    const bool found = Paths::exists(strPlayListFile);
    if (found)
        LoadPlayList();
    // A list handed over empty plays nothing: what it played stops.
    if (List1->count() == 0 && indList1Active) {
        stopUnderEmptyList();
        return;
    }
    if (found)
        playFirstEntry();
}

void frmMoviePlayer::anotherStartKeptOut()
{
    // A form timer's tick: never inside the wait of a handler under way.
    FormTimer::singleShot(1, this, [this] { takeHandedList(); });
}

void frmMoviePlayer::takeHandedList()
{
    if (m_unloaded)
        return;
    const QString file = MovieList::file();
    const QString mode = CutAtNul(MciService::instance().send(QStringLiteral("status zelvideo mode"), 16));
    if (indList1Active && List1->count() > 0 && Paths::exists(file)
        && (mode == QLatin1String("playing") || mode == QLatin1String("paused"))) {
        const std::optional<MovieList::Content> handed = MovieList::read(file);
        if (!handed)
            return;   // unreadable: the list keeps what it holds
        const QStringList held = list1Entries();
        if (handed->header == m_listHeader && handed->entries.mid(0, held.size()) == held) {
            rereadList1();
            return;
        }
    }
    ReloadAndPlay();
}

QStringList frmMoviePlayer::list1Entries() const
{
    QStringList entries;
    for (int i = 0; i < List1->count(); ++i)
        entries << List1->item(i)->text();
    return entries;
}

// After a load of the movie list: its first entry is loaded and played; an empty list
// only enables Load.
void frmMoviePlayer::playFirstEntry()
{
    Command5->setEnabled(true);
    if (List1->count() == 0)
        return;
    selectByCode(List1, 0);
    List1->setEnabled(true);
    Command3->setEnabled(true);
    Timer1->setEnabled(false);
    CloseMedia(kAlias);
    Command5_Click();
    playLoaded();
}

void frmMoviePlayer::ShowPlayingCount()
{
    QListWidget* a = activeList();
    Timer1->setEnabled(a == List1);
    timerListOpen->setEnabled(a == listOpen);
    // A list without a selection shows its first entry as current; selecting it never
    // starts playback from here.
    if (a->currentRow() < 0)
        selectByCode(a, 0);
    // A load error stands until the next load: the counter does not cover it.
    const QString counter = QStringLiteral("Playing %1 of %2").arg(a->currentRow() + 1).arg(a->count());
    if (lblPlay->text() != counter && !loadErrorShown())   // a standing medium repaints nothing
        lblPlay->setText(counter);
    lblPlaying->show();
    lblPlay->show();
}

// Takes in the movie list file as it is now; a list left with no entry stands stopped. Its
// callers play from List1.
void frmMoviePlayer::rereadList1()
{
    strPlayListFile = MovieList::file();
    if (!Paths::exists(strPlayListFile)) {
        Command5->setEnabled(true);
    } else if (!m_list1Stamp || MovieList::stamp(strPlayListFile) != m_list1Stamp) {
        // Unchanged, the file would give the same list, captions and selection again.
        const int index = List1->currentRow();
        clearList(List1);
        LoadPlayList();
        if (List1->count() > 0)
            selectByCode(List1, index);
    }
    if (List1->count() == 0)
        stopUnderEmptyList();
}

// The movie list file changed since List1 took it in, and holds no entry now.
bool frmMoviePlayer::list1FileEmptied() const
{
    const QString file = MovieList::file();
    if (m_list1Stamp && MovieList::stamp(file) == m_list1Stamp)
        return false;
    const std::optional<MovieList::Content> now = Paths::exists(file) ? MovieList::read(file) : std::nullopt;
    return now && now->entries.isEmpty();
}

void frmMoviePlayer::List1_Click()
{
    indList1Active = -1;
    timerListOpen->setEnabled(false);
    if (indSkipListClick)
        return;
    MciService::instance().userAsks(kAlias);
    Timer1->setEnabled(false);
    timerListOpen->setEnabled(false);
    // Next and Previous are clicked while the change waits for the player (MciService): a change
    // asked meanwhile replaces the one under way, which goes no further than the step it waits in,
    // so only the last movie asked for is opened and played. A quit ends it there too.
    if (m_changing) {
        m_changeAsked = true;
        return;
    }
    // A list emptied meanwhile has nothing to play.
    if (list1FileEmptied()) {
        rereadList1();
        return;
    }
    m_changing = true;
    MciService::instance().setInputWhileWaiting({cmdNext, cmdPrevious});
    do {
        m_changeAsked = false;
        CloseMedia(kAlias);
        if (m_changeAsked || m_unloaded)
            continue;
        strCurrentFile = selectedText(List1);
        Command5_Click();
        if (m_changeAsked || m_unloaded)
            continue;
        playLoaded();
        rereadList1();
    } while (m_changeAsked && !m_unloaded);
    MciService::instance().setInputWhileWaiting({});
    m_changing = false;
}

void frmMoviePlayer::listOpen_Click()
{
    if (panelOpen())
        return;
    indList1Active = 0;
    Timer1->setEnabled(false);
    if (indSkipListClick)
        return;
    MciService::instance().userAsks(kAlias);
    Timer1->setEnabled(false);
    timerListOpen->setEnabled(false);
    CloseMedia(kAlias);
    strCurrentFile = selectedText(listOpen);
    Command5_Click();
    playLoaded();
}

void frmMoviePlayer::List1_MouseDown(Qt::MouseButton button)
{
    indList1Active = -1;
    if (button != Qt::RightButton)
        return;
    const bool usable = List1->count() > 0 && List1->currentRow() >= 0;
    for (const char* n : {"mnuRemove3", "mnuClear3", "mnuPlay", "mnuPause", "mnuStop", "mnuOpenFolder", "mnuOpenWith"})
        menuItem(QLatin1String(n))->setEnabled(usable);
    for (const char* n : {"mnuNext", "mnuPrevious"})
        menuItem(QLatin1String(n))->setEnabled(usable && List1->count() >= 2);
    popup(mnuPopup);
}

void frmMoviePlayer::listOpen_MouseDown(Qt::MouseButton button)
{
    if (panelOpen())
        return;
    indList1Active = 0;
    if (button != Qt::RightButton)
        return;
    const bool usable = listOpen->count() > 0 && listOpen->currentRow() >= 0;
    for (const char* n : {"mnuRemove2", "mnuClear2", "mnuPlay2", "mnuPause2", "mnuStop2", "mnuOpenWith2"})
        menuItem(QLatin1String(n))->setEnabled(usable);
    for (const char* n : {"mnuNext2", "mnuPrevious2"})
        menuItem(QLatin1String(n))->setEnabled(usable && listOpen->count() >= 2);
    popup(mnuPopup2);
}

void frmMoviePlayer::mnuRemove3_Click()
{
    if (List1->count() > 0 && List1->currentRow() >= 0) {
        {
            const QSignalBlocker quiet(List1);
            delete List1->takeItem(List1->currentRow());
            List1->setCurrentRow(-1);
        }
        if (List1->count() == 0) {
            Label5->clear();
            Label3->clear();
        } else {
            placeCountLabels();
            Label5->setText(QString::number(List1->count()));
            Label3->setText(QString::number(List1->count()));
        }
    }
    strPlayListFile = MovieList::file();
    if (!Paths::exists(strPlayListFile))
        return;
    // The file is rewritten from the list, under the header the list was loaded with.
    if (!MovieList::write(strPlayListFile, m_listHeader, list1Entries()))
        qWarning("cinvor: the movie list file could not be rewritten");
    if (List1->count() > 0)
        selectByCode(List1, List1->count() - 1);
}

void frmMoviePlayer::mnuRemove2_Click()
{
    if (listOpen->count() == 0 || listOpen->currentRow() < 0)
        return;
    {
        const QSignalBlocker quiet(listOpen);
        delete listOpen->takeItem(listOpen->currentRow());
        listOpen->setCurrentRow(-1);
    }
    Label2->setText(listOpen->count() == 0 ? QStringLiteral("Opened: ")
                                           : QStringLiteral("Opened: %1").arg(listOpen->count()));
}

// An empty list beeps; otherwise the user is asked. True when the list is to be cleared.
bool frmMoviePlayer::askToClear(QListWidget* l, const QString& question, const QString& title)
{
    if (l->count() == 0) {
        Beep();
        return false;
    }
    if (MsgBox(question, Mb::YesNo | Mb::Question, title, this) != Mb::Yes)
        return false;
    clearList(l);
    return true;
}

void frmMoviePlayer::mnuClear3_Click()
{
    if (!askToClear(List1, QStringLiteral("Are you sure you want to clear the downloaded files list?"),
                    QStringLiteral("Clear Downloaded Files List?")))
        return;
    Label5->clear();
    Label3->clear();
    strPlayListFile = MovieList::file();
    if (Paths::exists(strPlayListFile) && !TextFiles::writeLines(strPlayListFile, {}))
        qWarning("cinvor: the movie list file could not be emptied");
}

void frmMoviePlayer::mnuClear2_Click()
{
    if (askToClear(listOpen, QStringLiteral("Are you sure you want to clear the opened files list?"),
                   QStringLiteral("Clear Opened Files List?")))
        Label2->setText(QStringLiteral("Opened: "));
}

namespace {
void chooseProgram(QListWidget* l)
{
    if (l->count() == 0 || l->selectedItems().isEmpty()) {
        Beep();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    clsOpenWith().OpenDialog(selectedText(l));
    QApplication::restoreOverrideCursor();
}
} // namespace

void frmMoviePlayer::mnuChoose_Click() { chooseProgram(List1); }
void frmMoviePlayer::mnuChoose2_Click() { chooseProgram(listOpen); }
