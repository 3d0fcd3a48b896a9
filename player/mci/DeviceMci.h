#pragma once
#include "player/mci/MciService.h"
#include "engines/media/MediaDevice.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class VideoWindow;

// The command interface over media devices: parses each command (verb, alias, keywords, at
// most one double-quoted path token) and drives the alias's device. Paths go to the device
// as arguments of their own; a command whose quoting is broken is refused. Types: no type,
// "MPEGVideo" and "AVIVIDEO" play files, "cdaudio" a disc in a drive; "sequencer" (MIDI) is
// not available here and fails. A medium with a picture plays in a window of its own; a change
// of movie (a close, then an open and a play in the same handler) keeps that window shown,
// black from the close until the first picture of the movie played next (one opened and closed
// again meanwhile never shows); a window shown again after a step that played nothing in it is
// black from its first moment on screen until its movie's first picture, and in both cases the
// movie stands on that picture until the player has drawn it there. A movie's window the user
// closes goes from the screen and its movie stops where it stands, as the movie is the window's,
// whenever the user closes it, also while the next movie is being opened: a play or a resume goes
// on in the window shown again, as does the next movie, once the user asks for one (userAsks).
// A command that waits for the player (an open, a close) hands the device to a thread of its own
// and waits in the event loop: the windows repaint, a quit signal is taken, the controls named by
// setInputWhileWaiting take their clicks, and every other input and form timer tick waits for the
// command's end. Meanwhile the device's other commands fail ("busy"), so no two run at once.
class DeviceMci final : public MciService {
public:
    // Makes a device drawing into `window` (0: none).
    using Factory = std::function<std::unique_ptr<MediaDevice>(quintptr window)>;
    explicit DeviceMci(Factory factory = {}, bool videoWindows = true);
    ~DeviceMci() override;

    QString send(const QString& command, int bufLen) override;
    void execute(const QString& command) override;
    QWidget* window(long handle) override;
    // Makes the alias's device (and its hidden video window) and opens the file on another
    // thread at once; the open command for that file takes the result.
    void prepareOpen(const QString& alias, const QString& path, std::function<void(QWidget*)> place = {}) override;
    void setInputWhileWaiting(const QList<QWidget*>& through) override;
    // While the program ends, a command that waits for the player gives the wait up at once (it
    // fails, and tells nothing) and the rest fail without a box; once the process ends
    // (ProgramEnd), shutdown() leaves a device whose player is still busy with a command, or with
    // an open begun ahead, to end with the process.
    void setEnding(bool ending) override;
    void userAsks(const QString& alias) override;
    // Ends every device and removes the video windows (before the application goes); outside the
    // program's end, a command given up is waited for first.
    void shutdown();
    // Some device of the process was left to its player at the program's end: the process ends
    // at once, without ending what the toolkit made (the windows the player draws in).
    static bool playersLeftRunning();

    struct Reply {
        bool ok = false;
        QString text;
        QString error;   // why it failed, in words
        QString file;    // the file it failed on, when there is one
    };
    // One command, its whole reply.
    Reply run(const QString& command);
    // The real devices: libmpv, drawing into the video window where the display allows it.
    static Factory mpvFactory();
    // The outputs those devices are made with for the video window `window` (0: none), on a
    // display that can (gpu) or cannot draw on the hardware, waiting kPlayerHangMs at most for
    // the player to open a medium or answer.
    static MediaOutputs mpvOutputs(quintptr window, bool gpu);
    static constexpr int kPlayerHangMs = 60000;

private:
    struct Alias;
    Alias* find(const QString& alias);
    Reply status(Alias& a, const QStringList& words);
    Reply openCommand(const QStringList& words, int quotedAt);
    quintptr videoWindow(const std::shared_ptr<Alias>& a, bool disc);
    static void showVideo(const std::shared_ptr<Alias>& a);
    static void videoClosed(const std::shared_ptr<Alias>& a);
    MediaOutcome awaitPlayer(const std::shared_ptr<Alias>& a, const std::function<MediaOutcome()>& call);
    static void hideVideo(Alias& a);
    static void hideUnlessPlayedAgain(const std::shared_ptr<Alias>& a);
    static void checkHideSoon(const std::shared_ptr<Alias>& a);
    static void showAhead(const std::weak_ptr<Alias>& weak, const std::function<void(QWidget*)>& place);
    static QString openAlias(const QStringList& words);
    Factory m_factory;
    bool m_videoWindows;
    QList<QPointer<QWidget>> m_inputWhileWaiting;
    QHash<QString, std::shared_ptr<Alias>> m_aliases;   // by alias in lower case
    long m_nextHandle = 1001;
    bool m_ending = false;                             // setEnding
    std::vector<std::thread> m_leftRunning;            // the commands whose wait was given up
    std::vector<std::shared_ptr<Alias>> m_abandoned;   // and their devices
    static bool s_playersLeft;
};

// Splits a command into words; a double-quoted word keeps its blanks. nullopt-like: empty
// list when the quoting is broken or more than one word is quoted. quotedAt: index of the
// quoted word, -1 when none.
QStringList splitCommand(const QString& command, int* quotedAt);
