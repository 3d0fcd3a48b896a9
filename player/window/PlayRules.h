#pragma once

// The rules of the play lists: the end-of-media decision and the Next / Back moves.
namespace PlayRules {

enum class EndAction {
    None,          // the device repeats by itself
    Replay,        // load and play the same entry again (now with the device's repeat)
    Close,         // close the device; the selection stays
    StopAtEnd,     // last entry without Loop: the medium stays open at its end
    Advance,       // select `index`, load and play it
};

struct EndDecision {
    EndAction action = EndAction::None;
    int index = -1;
    bool operator==(const EndDecision&) const = default;
};

struct Options {
    bool repeat = false;
    bool deviceRepeats = false;   // the medium was started with the device's repeat
    bool autoPlay = true;
    bool loop = true;
};

// What happens when the medium of entry `index` of a list of `count` has ended.
EndDecision atEnd(const Options& o, int index, int count);

// Next and Back on a list: the index to select, or -1 when nothing moves.
int next(int index, int count);
int previous(int index, int count);

// The seek bar's range in whole seconds from the device's replies in ms (halves to even).
int wholeSeconds(double ms);
}
