// frmMoviePlayer: start-up, the four options and shut-down.
#include "player/window/frmMoviePlayer.h"

#include "player/manifest/Manifest.h"
#include "player/mci/MciService.h"
#include "player/mci/MediaCommands.h"
#include "player/window/MediaTypes.h"
#include "player/window/MovieList.h"
#include "player/window/PlayerSettings.h"
#include "player/window/WindowRoutines.h"
#include "platform/Controls.h"
#include "platform/FormTimer.h"
#include "platform/Geometry.h"
#include "platform/Paths.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"
#include "platform/Window.h"
#include "shared/OnTop.h"
#include "shared/FavouritesSetUp.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>

namespace {

// A position stored as the text of a number of twips.
int storedTwips(const PlayerSettings::Key& k)
{
    bool ok = false;
    const double v = PlayerSettings::read(k).trimmed().toDouble(&ok);
    return ok && std::isfinite(v) && std::fabs(v) < 1e7 ? int(std::lround(v)) : 0;
}
} // namespace

void frmMoviePlayer::Form_Initialize()
{
    Manifest::WriteManifest();
}

void frmMoviePlayer::prepareFirstMovie()
{
    // The load opens entry 0 of the list read from this file, when the load step would hand
    // it to the device at all.
    const QString first = MovieList::firstEntry(MovieList::file());
    const QString type = MediaTypes::typeFor(first);
    if (loadableFile(first) && !type.isEmpty() && type != QLatin1String("MIDI"))
        MciService::instance().prepareOpen(kAlias, first, WindowRoutines::CenterWindowOnScreen);
}

void frmMoviePlayer::Form_Load()
{
    m_unloaded = false;
    MciService::instance().setEnding(false);
    indSkipListClick = 0;
    indR = 0;
    varFNN = 0;
    subGetSettings();
    Window::placeFrame(this, QPoint(tw(storedTwips(PlayerSettings::Left)), tw(storedTwips(PlayerSettings::Top))));
    WindowRoutines::SetWindowAlpha(this, 255);
    Controls::setValue(HScroll3, 255);
    Controls::setValue(HScroll4, 255);
    Controls::setValue(HScroll5, 255);
    show();
    if (PlayerSettings::readInt(PlayerSettings::KeepOnTop) != 0)
        MakeTopMost(this);
    else
        Controls::setValue(chkKeepOnTop, 0);
    if (PlayerSettings::readInt(PlayerSettings::Loop) == 0)
        Controls::setValue(chkLoop, 0);
    if (PlayerSettings::readInt(PlayerSettings::Repeat) == 1)
        Controls::setValue(chkRepeat, 1);
    if (PlayerSettings::readInt(PlayerSettings::AutoPlay) == 0)
        Controls::setValue(chkAuto, 0);

    strPlayListFile = MovieList::file();
    if (Paths::exists(strPlayListFile)) {
        LoadPlayList();
        playFirstEntry();
    }
    cmdSize_Click();
    cmdOpen->setFocus();

    FavouritesSetUp::setUpDefaultRoot();
}

void frmMoviePlayer::chkAuto_Click()
{
    if (Controls::value(chkAuto) == 1)
        Controls::setValue(chkRepeat, 0);
    PlayerSettings::write(PlayerSettings::AutoPlay, QString::number(Controls::value(chkAuto)));
}

void frmMoviePlayer::chkRepeat_Click()
{
    if (Controls::value(chkRepeat) == 1)
        Controls::setValue(chkAuto, 0);
    PlayerSettings::write(PlayerSettings::Repeat, QString::number(Controls::value(chkRepeat)));
}

void frmMoviePlayer::chkLoop_Click()
{
    PlayerSettings::write(PlayerSettings::Loop, QString::number(Controls::value(chkLoop)));
}

void frmMoviePlayer::chkKeepOnTop_Click()
{
    if (Controls::value(chkKeepOnTop) == 1)
        MakeTopMost(this);
    else
        MakeNotTopMost(this);
    PlayerSettings::write(PlayerSettings::KeepOnTop, QString::number(Controls::value(chkKeepOnTop)));
}

void frmMoviePlayer::cmdExit_Click() { Form_Unload(); }

void frmMoviePlayer::Form_Unload()
{
    m_unloaded = true;
    // A quit does not wait for the media library: an open under way (the first movie's, in the
    // program's first second) is left to it, and the program ends at once.
    MciService::instance().setEnding(true);
    // A place brought onto a small screen keeps the one asked for, as long as nobody moved it.
    const QPoint place = Window::askedFrame(this).value_or(frameGeometry()).topLeft();
    PlayerSettings::write(PlayerSettings::Top, QString::number(toTwips(place.y())));
    PlayerSettings::write(PlayerSettings::Left, QString::number(toTwips(place.x())));
    CloseMedia(kAlias);
    ProgramEnd::endProgram();
}
