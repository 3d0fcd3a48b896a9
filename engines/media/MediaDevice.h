#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <memory>

// What a media device reports at one moment.
struct MediaStatus {
    enum class Mode { NotReady, Stopped, Playing, Paused };
    Mode mode = Mode::NotReady;
    int64_t positionMs = 0;     // equals lengthMs once the medium has played to its end
    int64_t lengthMs = 0;
    int speed = 1000;           // 1000 = normal speed
    bool ready = false;         // a medium is open
    bool hasVideo = false;      // the medium has a picture track (cover art does not count)
    bool atEnd = false;         // played to its end (not while repeating)
    bool operator==(const MediaStatus&) const = default;
};

// The result of every command.
enum class MediaOutcome {
    Done,
    NotOpen,     // the command needs an open medium
    Refused,     // a path that is no existing local file, or one holding a line break
    Failed,      // the player could not load or do it
};

// Where a device sends its picture and sound.
struct MediaOutputs {
    // Video output: "null" shows nothing, "" the player's choice; a chain "a,b" is tried in
    // order once per process, and what it gave is kept for every later load and device. A
    // medium with a picture for which no output can be made fails to open.
    QString video = QStringLiteral("null");
    // Audio output driver: "null" is silent, "" the player's choice. One that cannot be opened
    // (no sound card, a sound server away for a moment) costs no time: the medium plays into
    // silence, and the output is tried again with the next medium opened after a close.
    QString audio = QStringLiteral("null");
    // Native window to draw into (0: none). The player makes a window of its own inside it
    // and takes a showing of this window for one of its own, so it must not be shown between
    // an open and the first picture: one that stays shown inside its host (DrawingSurface) is.
    quintptr window = 0;
    // How long a device waits for the player to load a file, and to answer what it always
    // answers (a seek, a request, a close), before it gives up: only a player that never
    // answers reaches them.
    int openTimeoutMs = 8000;
    int answerTimeoutMs = 20000;
};

// One medium at a time: open, play, pause, stop, seek, speed, volume, close. A path is
// always its own argument, never spliced into command text. An open returns with the length
// known, and a close once the player has let the medium's file go. The other calls and the
// status never wait for a playing player, which a sound output that takes its sound slowly holds
// up: they return once the player is asked, each taking effect after the calls before it, and the
// status tells what they asked for until the player tells otherwise (a seek's target until the
// medium plays from there). The medium plays on by itself. A device takes one call at a time, from
// whichever thread makes it (a caller may hand an open or a close to a thread of its own).
class MediaDevice {
public:
    virtual ~MediaDevice() = default;

    virtual MediaOutcome open(const QString& path) = 0;
    // An audio disc in an optical drive (device path such as /dev/sr0).
    virtual MediaOutcome openDisc(const QString& device) = 0;
    // From the current position; repeat plays the medium over and over. At its end the
    // medium starts again from its beginning.
    virtual MediaOutcome play(bool repeat) = 0;
    virtual MediaOutcome pause() = 0;
    // Stopped at the current position.
    virtual MediaOutcome stop() = 0;
    // Stopped at ms (kept within the medium).
    virtual MediaOutcome seek(int64_t ms) = 0;
    virtual MediaOutcome setSpeed(int perMille) = 0;   // 10..2000 (lower values play at 10)
    virtual MediaOutcome setVolume(int percent) = 0;   // 0..100
    // Lets the medium and its file go: the video output draws nothing of it again, while the
    // sound output stays open for the next medium (one that fell to silence is let go, to be
    // tried again).
    virtual MediaOutcome close() = 0;
    // While held, a medium played stands on its picture, and status tells it playing; released,
    // it plays on. For a window that comes on screen: what the player drew in it while it was
    // off screen is lost, and the player draws its picture there again only while it stands.
    virtual void holdPicture(bool held) { Q_UNUSED(held) }
    // Runs `ready` once, on the thread that opens, as soon as the next open has set up the
    // medium's picture (its output made for it), before that open ends, which waits for the
    // sound as well: a window shown then gets the first picture as the player draws it.
    virtual void whenPictureReady(std::function<void()> ready) { Q_UNUSED(ready) }
    virtual MediaStatus status() = 0;

    // Disc only: number of tracks and each track's start in ms from the disc's start.
    virtual int trackCount() = 0;
    virtual int64_t trackStartMs(int track) = 0;       // 1-based; -1 when there is no such track
    virtual int currentTrack() = 0;                     // 1-based; 0 when none
};

// The libmpv device.
std::unique_ptr<MediaDevice> makeMpvDevice(const MediaOutputs& outputs);

// The video output this process chose from a chain ("" until a medium with a picture was
// shown through one).
QString chosenVideoOutput();

// The player options every libmpv device starts with for these outputs (name, value), in
// order; a bare libmpv program given the same options opens media the same way.
QList<QPair<QByteArray, QByteArray>> mpvOptions(const MediaOutputs& outputs);
