// The tests' side of OutsidePrograms: a program that cannot be found fails the test that asks.
#include "tests/support/OutsidePrograms.h"

#include <gtest/gtest.h>

namespace OutsidePrograms {

QString path(const QString& name)
{
    const Found found = find(name);
    if (found.path.isEmpty())
        ADD_FAILURE() << found.problem.toStdString();
    return found.path;
}

} // namespace OutsidePrograms
