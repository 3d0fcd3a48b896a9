#pragma once
#include "engines/media/mpv/SoundOutput.h"

#include <QObject>
#include <QString>
#include <cstdint>

// Plays one sound file at a time through libmpv (audio only). A new sound ends the one
// still playing; the sound plays on by itself, nobody waits for it. The file is handed to
// the player as one argument of a command array, never inside command text. A sound output
// that cannot be opened plays the sound into silence and is tried again with the next sound,
// as every player of the process does (SoundOutput).
class SoundPlayer : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SoundPlayer)
public:
    static SoundPlayer& instance();

    // Audio output driver ("null" in tests); TARVEK_AUDIO_OUTPUT sets it for a process.
    // Takes effect for the next player created.
    static void setAudioOutput(const QString& ao);

    // Starts the file; false when it is missing or the player cannot be made.
    bool play(const QString& path);
    void stop();
    // The file the player holds now ("" when idle): from play() until the player reports it let
    // it go, or could not load it (events are read on this object's thread). Nothing here waits
    // for the player.
    QString currentPath() const;
    bool ready() const { return m_mpv != nullptr; }

private:
    SoundPlayer();
    ~SoundPlayer() override;
    bool ensure();
    void readEvents();
    mpv_handle* m_mpv = nullptr;
    SoundOutput m_sound;
    int m_loads = 0;        // loads not answered yet
    int64_t m_entry = -1;   // the play-list entry of the last sound played, until it ends
    QString m_path;         // its file
};
