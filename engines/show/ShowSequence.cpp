/*
 * Searches on a local index, so the show's position moves only when an entry is accepted; an empty
 * list gives nullopt.
 */
#include "engines/show/ShowSequence.h"

std::optional<int> ShowSequence::findShowable(const std::function<bool(const QString&)>& showable)
{
    int i = m_index;
    for (int tries = 0; tries < count(); ++tries) {
        if (showable(m_names.at(i))) {
            m_index = i;
            return i;
        }
        i = (i >= lastIndex()) ? 0 : i + 1;
    }
    return std::nullopt;
}
