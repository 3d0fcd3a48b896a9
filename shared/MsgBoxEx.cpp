/*
 * Shows a message box with optional extras such as a timeout, other captions, a check box and a
 * sound. msgBoxExRequest() only packs the arguments into a MessageRequest; MsgBoxEx() then starts
 * the sound, hands the request to Dialogs and passes the answer back.
 */
#include "shared/MsgBoxEx.h"

#include "platform/SoundPlayer.h"

#include <algorithm>

namespace {

QStringList splitCaptions(const QString& s)
{
    return s.split(QLatin1Char(','), Qt::KeepEmptyParts);
}

} // namespace

MessageRequest msgBoxExRequest(const QString& Prompt, int Buttons, const QString& Title,
                               int TimeOutSeconds, int X, int Y, const QString& CheckCaption,
                               int CheckMode, const QString& NewCaptions,
                               const QString& OldCaptions, const QPixmap& hIcon,
                               const QString& CursorFile, const QString& SoundFile)
{
    MessageRequest r;
    r.text = Prompt;
    r.title = Title;
    r.style = Buttons;
    // 5 seconds give 5000, 60 give 32000, and zero or less gives 0. The cap comes before the
    // multiplication, so a huge value cannot overflow.
    r.timeoutMs = TimeOutSeconds > 0 ? std::min(TimeOutSeconds, 32) * 1000 : 0;
    r.timeoutMode = CheckMode;
    r.position = QPoint(X, Y);
    // Captions are used only when both lists are given. Empty entries are kept so that later ones
    // hold their position: "A,,B" gives three.
    if (!NewCaptions.isEmpty() && !OldCaptions.isEmpty()) {
        r.newCaptions = splitCaptions(NewCaptions);
        r.oldCaptions = splitCaptions(OldCaptions);
    }
    r.checkCaption = CheckCaption;
    r.checkState = false;
    r.icon = hIcon;
    r.cursorFile = CursorFile;
    r.soundFile = SoundFile;
    return r;
}

int MsgBoxEx(const QString& Prompt, int Buttons, const QString& Title, int TimeOutSeconds,
             int X, int Y, const QString& CheckCaption, bool& CheckValue, int CheckMode,
             const QString& NewCaptions, const QString& OldCaptions, const QPixmap& hIcon,
             const QString& CursorFile, const QString& SoundFile)
{
    MessageRequest r = msgBoxExRequest(Prompt, Buttons, Title, TimeOutSeconds, X, Y,
                                       CheckCaption, CheckMode, NewCaptions, OldCaptions,
                                       hIcon, CursorFile, SoundFile);
    // The sound starts as the box opens and plays on by itself. A sound other than an mp3
    // that cannot be played gives the system's default sound.
    if (!SoundFile.isEmpty() && !SoundPlayer::instance().play(SoundFile)
        && !SoundFile.endsWith(QLatin1String(".mp3")))
        Beep();

    MessageAnswer a;
    try {
        a = Dialogs::instance().message(r);
    } catch (...) {
        // An exception from the dialog ends here, and the caller gets the values of a default
        // MessageAnswer.
        a = {};
    }
    // Without a check caption the caller's CheckValue stays untouched.
    if (!CheckCaption.isEmpty()) CheckValue = a.checked;
    return a.result;
}
