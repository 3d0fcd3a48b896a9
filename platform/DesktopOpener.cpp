/*
 * Starts the desktop's opener for a path or an address and turns a failure into a message. A
 * failure can come at two times: at once, as a false return, or later, through the callback given
 * to the launcher when the opener ends. openOrTell() joins both into one box, while openAddress()
 * watches for no ending.
 */
#include "platform/DesktopOpener.h"
#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace DesktopOpener {

namespace {
const QString kOpener = QStringLiteral("xdg-open");
constexpr int kReasonLines = 3;
constexpr int kReasonChars = 600;

// A line the opener's shell writes for each program it tried that is not installed ("/usr/bin/
// xdg-open: 882: lynx: not found", bash's "line 882: lynx: command not found"): how it looked,
// not why it failed.
bool isShellTry(const QString& line)
{
    static const QRegularExpression tried(QStringLiteral("^\\S+: (line )?\\d+: \\S+: (command )?not found$"));
    return tried.match(line).hasMatch();
}
} // namespace

QString reasonOf(const QString& opener, int status, const QByteArray& errorOutput)
{
    QStringList lines;
    for (QString line : QString::fromLocal8Bit(errorOutput).split(QLatin1Char('\n'))) {
        // Escape codes and carriage returns would otherwise reach the box and the log.
        line.removeIf([](QChar c) { return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format; });
        line = line.trimmed();
        if (!line.isEmpty() && !isShellTry(line))
            lines << line;
    }
    // Keeps the end of the output: of five lines the last three, then at most the last 600
    // characters of those.
    QString reason = lines.mid(qMax(0, lines.size() - kReasonLines)).join(QLatin1Char('\n')).right(kReasonChars);
    // A negative status stands for an ending by signal.
    if (reason.isEmpty())
        reason = status < 0 ? QStringLiteral("%1 was ended by a signal.").arg(opener)
                            : QStringLiteral("%1 ended with status %2.").arg(opener).arg(status);
    return reason;
}

bool open(const QString& path, std::function<void(const QString& reason)> failed)
{
    if (!Paths::exists(path))
        return false;
    Launcher& l = Launcher::instance();
    const QString target = QFileInfo(path).absoluteFilePath();
    // A false here means `failed` will not run, so a caller handles that case itself.
    return l.available(kOpener)
        && l.startWatched(kOpener, {target}, [target, failed = std::move(failed)](const Launcher::Ending& e) {
               if (e.status == 0)
                   return;
               const QString reason = reasonOf(kOpener, e.status, e.errorOutput);
               qWarning("%s could not be opened: %s", qPrintable(target), qPrintable(reason));
               if (failed)
                   failed(reason);
           });
}

void tell(const FailureBox& box, const QString& reason)
{
    // The owner is a QPointer, so it reads as null if the window went away before a late failure
    // arrives.
    if (reason.isEmpty())
        MsgBox(box.text, box.style, box.title, box.owner);
    else
        MsgBoxNoWait(box.text + QStringLiteral("\n\n") + reason, box.style, box.title, {}, box.owner);
}

bool openOrTell(const QString& path, const FailureBox& box, std::function<void()> takeBack)
{
    // Box and takeBack are captured by copy, since the opener may end long after this call has
    // returned.
    if (open(path, [box, takeBack](const QString& reason) {
            if (takeBack)
                takeBack();
            tell(box, reason);
        }))
        return true;
    // Nothing was started, so there is nothing to take back and takeBack does not run.
    tell(box);
    return false;
}

bool openAddress(const QString& address)
{
    if (address.isEmpty())
        return false;
    Launcher& l = Launcher::instance();
    return l.available(kOpener) && l.startExternal(kOpener, {address});
}

} // namespace DesktopOpener
