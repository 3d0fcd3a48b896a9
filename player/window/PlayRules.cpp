/*
 * Decides by index arithmetic alone which list entry follows; nothing is stored between calls, so
 * the caller keeps the index and the options.
 */
#include "player/window/PlayRules.h"
#include "platform/Geometry.h"

namespace PlayRules {

EndDecision atEnd(const Options& o, int index, int count)
{
    if (o.repeat)
        return {o.deviceRepeats ? EndAction::None : EndAction::Replay, index};
    if (!o.autoPlay)
        return {EndAction::Close, index};
    // With three entries, index 2 is the last: Loop sends it to 0, otherwise playing stops there.
    if (index >= count - 1) {
        if (!o.loop)
            return {EndAction::StopAtEnd, index};
        return {EndAction::Advance, 0};
    }
    return {EndAction::Advance, index + 1};
}

int next(int index, int count)
{
    if (count < 2)
        return -1;
    return index == count - 1 ? 0 : index + 1;
}

int previous(int index, int count)
{
    if (count < 2 || index < 0)
        return -1;
    return index == 0 ? count - 1 : index - 1;
}

int wholeSeconds(double ms) { return int(roundHalfEven(ms / 1000.0)); }

} // namespace PlayRules
