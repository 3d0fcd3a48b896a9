#pragma once
// The processes below the test, read from /proc: what a program the test started leaves running
// after its end. With adoptOrphans() the test takes in every process whose parent ends before it
// (the system would give it to init), so a helper that a program left behind stays in sight.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <functional>
#include <string>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ProcessTree {

struct Process {
    pid_t pid = 0;
    pid_t parent = 0;
    char state = '?';    // as /proc has it: 'Z' for one that ended and was not waited for yet
    QString exe;         // the program file it runs ("" when the system does not say)
    QByteArray command;  // its arguments, separated by blanks
};

// From now on, a process below this one whose parent ends is given to this process.
inline bool adoptOrphans() { return ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0; }

// Every process the system lists now (one that ends while it is read is left out).
inline std::vector<Process> all()
{
    std::vector<Process> list;
    const QStringList names = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        bool number = false;
        const pid_t pid = pid_t(name.toInt(&number));
        if (!number)
            continue;
        const QString dir = QStringLiteral("/proc/") + name;
        QFile stat(dir + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state parent ...": the name may hold blanks and parentheses.
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (close < 0 || fields.size() < 2)
            continue;
        Process p;
        p.pid = pid;
        p.state = fields[0].isEmpty() ? '?' : fields[0][0];
        p.parent = pid_t(fields[1].toInt());
        p.exe = QFileInfo(dir + QStringLiteral("/exe")).symLinkTarget();
        QFile command(dir + QStringLiteral("/cmdline"));
        if (command.open(QIODevice::ReadOnly))
            p.command = command.readAll().replace('\0', ' ').trimmed();
        list.push_back(p);
    }
    return list;
}

// The processes below `root`, its children first; a process for which `pass` holds is left out
// with everything below it.
inline std::vector<Process> below(pid_t root, const std::function<bool(const Process&)>& pass = {})
{
    const std::vector<Process> everyone = all();
    std::vector<Process> found;
    std::vector<pid_t> parents{root};
    while (!parents.empty()) {
        const pid_t parent = parents.back();
        parents.pop_back();
        for (const Process& p : everyone)
            if (p.parent == parent && !(pass && pass(p))) {
                found.push_back(p);
                parents.push_back(p.pid);
            }
    }
    return found;
}

// One line for each process: its number, state and program with its arguments.
inline std::string describe(const std::vector<Process>& list)
{
    std::string text;
    for (const Process& p : list)
        text += std::to_string(p.pid) + " [" + p.state + "] " + (p.command.isEmpty() ? p.exe.toStdString() : p.command.toStdString())
                + "\n";
    return text;
}

// The processes below `root` that run, as below() finds them: one that has ended, and that this
// process adopted, is waited for and left out.
inline std::vector<Process> running(pid_t root, const std::function<bool(const Process&)>& pass = {})
{
    std::vector<Process> found = below(root, pass);
    std::erase_if(found, [](const Process& p) { return p.state == 'Z' && ::waitpid(p.pid, nullptr, WNOHANG) == p.pid; });
    return found;
}

} // namespace ProcessTree
