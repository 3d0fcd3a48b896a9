#pragma once
// The machine's programs that the tests and the benchmarks start (a display server, a window
// manager, a tracer, the movie maker, ...), found through one table that names the Debian
// package holding each. Nothing outside the table is found: a program is added here, with its
// package, and the package to scripts/deps. The test outside_programs_test holds the table
// against what scripts/deps installs and against the packages the machine's programs come from.
#include <QString>
#include <QStringList>
#include <vector>

namespace OutsidePrograms {

// Who starts the program: the tests (scripts/deps installs its package), or only the
// benchmarks (scripts/deps --bench).
enum class Use { Tests, Benchmarks };

struct Program {
    const char* name;    // as it is started
    const char* package; // the Debian package to install for it
    Use use;
};

// Every program of the machine the tests and the benchmarks start.
const std::vector<Program>& table();

// Where `name` is, in the order it is looked for: the folders of PATH, then /usr/sbin and /sbin
// (an ordinary user's PATH lacks the administration folders). Empty for a name not in the table.
QStringList candidates(const QString& name);

struct Found {
    QString path;    // the first candidate; empty when there is none
    QString problem; // when empty: a name not in the table, or not installed (with its package)
};
Found find(const QString& name);

// For the tests: the path of `name`. When there is none, the running test fails with the
// problem (which package to install, or that the name is not in the table), and the path is
// empty.
QString path(const QString& name);

} // namespace OutsidePrograms
