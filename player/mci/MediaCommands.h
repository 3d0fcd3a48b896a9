#pragma once
#include <QString>
#include <cstdint>

// The player's media routines: command strings over MciService::instance(), one device
// alias per medium. Paths travel inside one double-quoted token that the service hands to
// the player as an argument of its own; a path holding a double quote, CR or LF is never
// sent (the open fails as the service would fail it).

// Opens path as the named type ("DVD", "AVI", "MIDI" by execute; "WAV", "MPG", "MP3" by send;
// any other type shows the "Sorry," box) and sets the time format to milliseconds.
void OpenMedia(const QString& path, const QString& alias, const QString& typeName, long parentWindow);
// The whole reply of the speed query ("" when nothing is open).
QString GetMediaSpeed(const QString& alias);
void SetMediaSpeed(const QString& alias, int speed);
bool IsMediaPresent(const QString& alias);
// Pauses a playing medium (true), resumes in every other case (false).
bool TogglePause(const QString& alias);
void SeekMedia(const QString& alias, int64_t positionMs);
// Stops, then moves to seekMinMs (the start of the seek bar's range).
void StopMedia(const QString& alias, int64_t seekMinMs);
// Plays when a medium is present; repeat asks the device to play it over and over.
// indR records which of the two was asked (-1 repeat, 0 plain); unchanged when nothing is open.
void PlayMedia(const QString& alias, bool repeat, int16_t& indR);
void CloseMedia(const QString& alias);
bool IsPlayingMedia(const QString& alias);
long GetMediaWindow(const QString& alias);

// "mm:ss" under an hour, "h:mm:ss" from one hour on.
QString FormatSeconds(int seconds);
// "h:mm:ss", "m:ss", or "0:ss".
QString FormatHms(int seconds);
// The text before its first NUL.
QString CutAtNul(const QString& text);
// The leading number of a reply (0 when there is none), as the replies are read.
double leadingNumber(const QString& reply, bool* ok = nullptr);
