#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <QHash>
#include <QProcessEnvironment>
#include <functional>

class QProcess;

// Starts programs with an argument list, never through a shell.
class Launcher {
public:
    // Window state requested of a started program; travels as TARVEK_SHOW.
    enum class Show { Default, Normal, Minimized, Maximized, Hidden };

    virtual ~Launcher() = default;
    // A program of the suite, by name, from Paths::programDir(). False when it is missing,
    // not executable or could not be started.
    virtual bool start(const QString& name, const QStringList& args = {}, Show show = Show::Default) = 0;
    // Any program: an absolute path, or a name looked up on PATH, with startEnvironment().
    // False when not found.
    virtual bool startExternal(const QString& program, const QStringList& args) = 0;
    // Whether an outside program exists on PATH (or at an absolute path).
    virtual bool available(const QString& program) const = 0;
    // How a watched outside program ended: its exit status (-1 when a signal ended it) and the
    // end of what it wrote on its error output (at most kKeptErrorBytes).
    struct Ending {
        int status = 0;
        QByteArray errorOutput;
    };
    static constexpr int kKeptErrorBytes = 4096;
    // Starts an outside program as startExternal does (it outlives this program) and, once it
    // has ended, runs `ended` on this thread with how; never when the start failed (false).
    // The program's error output is kept for `ended` alone, which says what of it is logged: it
    // may name what the program was given (an address with its login), and never reaches this
    // program's error output; its standard output, which may name it too, goes nowhere. This base
    // starts it with startExternal and never reports.
    virtual bool startWatched(const QString& program, const QStringList& args, std::function<void(const Ending&)> ended);

    static Launcher& instance();
    static void setInstance(Launcher* l); // not owned; nullptr restores the real one

    // The environment the program was started with, kept before the program adds its own
    // variables (display platform, graphics stack, browser engine flags): every program it starts
    // gets this one, never what the program set for itself, so a program started by another of
    // the suite hands its own outside programs the same. Until kept, the current environment.
    static void keepStartEnvironment();
    static QProcessEnvironment startEnvironment();
    // Where no session bus ran at the start, outside programs are told there is none, as the
    // program itself is (AppStart): what they start asks for none and launches none, which would
    // stay after every program of the suite. A desktop's bus is passed on as it is.
    static constexpr const char* kNoSessionBus = "disabled:";
    static void keepNoSessionBus();
    // What an outside program gets: the start environment without the window state asked of
    // this program, and the word that no session bus runs where none ran.
    static QProcessEnvironment outsideEnvironment();
    // The signal dispositions (ignored or not) and the signal mask the program was started
    // with, kept before the program changes its own (AppStart: SIGXFSZ ignored, the quit
    // signals caught; the browser engine ignores SIGPIPE).
    static void keepStartSignals();
    // Sets `process` up to run the program at `path` with `args` and `env` as their bytes (a
    // name or value that is not UTF-8 stays as it is). Like every process the suite starts, it
    // gets the start's signals back between its fork and its exec, so what a program of the
    // suite does with signals for itself is never passed on (until they are kept, it gets what
    // this one has), and it inherits no descriptor of this program but the standard three.
    static void setUpByBytes(QProcess& process, const QString& path, const QStringList& args,
                             const QProcessEnvironment& env);

    static QString showName(Show s);
    // What the current process was asked for (TARVEK_SHOW).
    static Show requestedShow();
};

class ProcessLauncher : public Launcher {
public:
    bool start(const QString& name, const QStringList& args, Show show) override;
    bool startExternal(const QString& program, const QStringList& args) override;
    bool available(const QString& program) const override;
    bool startWatched(const QString& program, const QStringList& args, std::function<void(const Ending&)> ended) override;
};

// Test double: records calls; answers per program (default: started).
class FakeLauncher : public Launcher {
public:
    struct Call { QString program; QStringList args; Show show; bool external; };
    FakeLauncher() { Launcher::setInstance(this); }
    ~FakeLauncher() override { Launcher::setInstance(nullptr); }
    bool start(const QString& name, const QStringList& args, Show show) override;
    bool startExternal(const QString& program, const QStringList& args) override;
    bool available(const QString& program) const override;

    QVector<Call> calls;
    QHash<QString, bool> answers;        // program -> started?
    QHash<QString, bool> onPath;         // outside program -> available? (default false)
    int count(const QString& program) const;
};
