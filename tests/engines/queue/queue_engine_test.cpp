// The queue's groups of found files.
#include "engines/queue/SiteQueue.h"

#include <gtest/gtest.h>

namespace {
// Three sites of 2, 1 and 4 files, and a site whose group is its end line alone.
const QStringList kThree = {"a1", "a2", "#", "b1", "#", "c1", "c2", "c3", "c4", "#"};
// Read by end lines this is three groups, [a1 #], [#] and [c1 #], so index 1 is the empty one.
const QStringList kWithEmpty = {"a1", "#", "#", "c1", "#"};
} // namespace

TEST(SiteQueueEngine, CountsGroupsAndFiles)
{
    // Ten lines less the three "#" end lines leave seven files.
    EXPECT_EQ(SiteQueue::groupCount(kThree), 3);
    EXPECT_EQ(SiteQueue::fileCount(kThree), 7);
    EXPECT_EQ(SiteQueue::groupCount({}), 0);
    // The end line comes from the call, not from the caller's list, and an empty name keeps its
    // line. Appending no files still adds a group, the lone "#".
    EXPECT_EQ(SiteQueue::appendGroup({"a1", "#"}, {"b1", ""}), (QStringList{"a1", "#", "b1", "", "#"}));
    EXPECT_EQ(SiteQueue::appendGroup({}, {}), QStringList{"#"});
}

TEST(SiteQueueEngine, RemoveTakesExactlyOneGroup)
{
    // Groups count from 0 and go together with their end line; k = 3 is one past the last group of
    // kThree and changes nothing.
    const struct { QStringList in; int k; QStringList out; } cases[] = {
        {kThree, 1, {"a1", "a2", "#", "c1", "c2", "c3", "c4", "#"}},
        {kThree, 0, {"b1", "#", "c1", "c2", "c3", "c4", "#"}},
        {kThree, 2, {"a1", "a2", "#", "b1", "#"}},
        {kThree, 3, kThree},
        {kWithEmpty, 1, {"a1", "#", "c1", "#"}},
        {kWithEmpty, 2, {"a1", "#", "#"}},
        // An empty file line is a line like any other.
        {{"", "#", "b1", "#"}, 1, {"", "#"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.join(',').toStdString() + " k=" + std::to_string(c.k));
        EXPECT_EQ(SiteQueue::removeGroup(c.in, c.k), c.out);
    }
    // Group 1 holds b1 alone, so seven files become six.
    EXPECT_EQ(SiteQueue::fileCount(SiteQueue::removeGroup(kThree, 1)), 6);
}

TEST(SiteQueueEngine, MovesExchangeNeighbouringGroups)
{
    // A step of -1 swaps with the group before, 1 with the one after; a move past either end
    // returns the list as it was. Moving the empty group down gives [a1 #], [c1 #], [#].
    const struct { QStringList in; int k; int step; QStringList out; } cases[] = {
        {kThree, 1, -1, {"b1", "#", "a1", "a2", "#", "c1", "c2", "c3", "c4", "#"}},
        {kThree, 1, 1, {"a1", "a2", "#", "c1", "c2", "c3", "c4", "#", "b1", "#"}},
        {kThree, 0, -1, kThree},
        {kThree, 2, 1, kThree},
        {kWithEmpty, 1, -1, {"#", "a1", "#", "c1", "#"}},
        {kWithEmpty, 1, 1, {"a1", "#", "c1", "#", "#"}},
        {{"", "#", "b1", "#"}, 0, 1, {"b1", "#", "", "#"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.join(',').toStdString() + " k=" + std::to_string(c.k) + " step=" + std::to_string(c.step));
        EXPECT_EQ(SiteQueue::moveGroup(c.in, c.k, c.step), c.out);
    }
}
