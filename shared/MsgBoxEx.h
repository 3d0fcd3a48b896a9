#pragma once
#include "platform/Dialogs.h"
#include "platform/ExtendedMessageBox.h"

#include <QPixmap>
#include <QString>

// The extended message box: time-out, position (topmost), renamed buttons, an extra check
// box whose state is handed back, an icon, a cursor picture and a sound. Returns 1..7 (OK,
// Cancel, Abort, Retry, Ignore, Yes, No), 0 when no box could be shown. CheckValue is
// written only when CheckCaption is not empty. NewCaptions / OldCaptions are lists split
// at ",". TimeOutSeconds above 32 counts as 32; 0 or less: no time-out.
int MsgBoxEx(const QString& Prompt, int Buttons, const QString& Title, int TimeOutSeconds,
             int X, int Y, const QString& CheckCaption, bool& CheckValue, int CheckMode,
             const QString& NewCaptions, const QString& OldCaptions, const QPixmap& hIcon,
             const QString& CursorFile, const QString& SoundFile);

// The request MsgBoxEx hands to the dialogs.
MessageRequest msgBoxExRequest(const QString& Prompt, int Buttons, const QString& Title,
                               int TimeOutSeconds, int X, int Y, const QString& CheckCaption,
                               int CheckMode, const QString& NewCaptions,
                               const QString& OldCaptions, const QPixmap& hIcon,
                               const QString& CursorFile, const QString& SoundFile);
