/*
 * Starts a program by its row in one table, which also supplies the text, title and style of the
 * box shown when the start fails. startOrSay() asks the Launcher first and builds the box only
 * after a failure. Opening a picture goes another way, through WebOpener with a fixed box and an
 * optional callback, for which takeBackOpening() makes a suitable one.
 */
#include "shared/LaunchMessages.h"

#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/WebOpener.h"
#include "shared/SuiteInfo.h"

#include <QLabel>
#include <QPointer>

namespace LaunchMessages {

namespace {
// A row fills either phrase or fixedText and leaves the other "". fixedText must not be null,
// because text() reads its first character to choose between them.
struct Row {
    Program program;
    const char* file;
    const char* phrase;   // opening text before the program's path; "" for a fixed text
    const char* fixedText;
    const char* title;
    int style;
};

const Row kRows[] = {
    {Program::Tarvekon, "tarvekon", "The Web Tarvek program is not installed, corrupt or not in the correct location! The program location should be: (", "", "Program Launch Error 12", Mb::Critical},
    {Program::Viewer, "tarvekviewer", "The Web Tarvek Viewer program is not installed, corrupt or not in the correct location! The program location should be: (", "", "Program Launch Error 12", Mb::Critical},
    {Program::Lupeon, "lupeon", "The Web Tarvek Lupeon program is not installed, corrupt or not in the correct location! The program location should be: (", "", "Program Launch Error 12", Mb::Critical},
    {Program::Assistant, "tarvekassistant", "The Web Tarvek Assistant program is not installed, corrupt or not in the correct location! The program location should be: (", "", "Program Launch Error 129", Mb::Critical},
    {Program::MoviePlayer, "cinvor", "", "Error opening the tarvek movie player. Please check the location of the file 'cinvor' to make sure it is in the same folder as the Web Tarvek program. Try running the setup program again if the movie player can not be found!", "Movie Player Load Error 3458", Mb::Exclamation},
};

// A program without a row gets the first one, so the reference is valid in every case. A new
// Program value therefore needs its own row, or the first row's file is started in its place.
const Row& row(Program p)
{
    for (const Row& r : kRows)
        if (r.program == p)
            return r;
    return kRows[0];
}
} // namespace

QString text(Program p)
{
    const Row& r = row(p);
    if (*r.fixedText)
        return QString::fromLatin1(r.fixedText);
    // The phrase ends with an open bracket and the text after the path closes it, so a new phrase
    // must end the same way.
    return QString::fromLatin1(r.phrase) + Paths::program(QString::fromLatin1(r.file))
        + QStringLiteral(") If the viewer program is missing then you need to install the Web Tarvek program again. You can visit our web site ")
        + SuiteInfo::helpAddress() + QStringLiteral(" for downloads along with helpful tips and hints.");
}

QString title(Program p) { return QString::fromLatin1(row(p).title); }

int style(Program p) { return row(p).style; }

bool startOrSay(Program p, QWidget* owner, const QString& ownTitle)
{
    if (Launcher::instance().start(QString::fromLatin1(row(p).file), {}, Launcher::Show::Normal))
        return true;
    // ownTitle replaces only the title; text and style still come from the program's row.
    MsgBox(text(p), style(p) | Mb::OKOnly, ownTitle.isEmpty() ? title(p) : ownTitle, owner);
    return false;
}

std::function<void()> takeBackOpening(QLabel* status)
{
    // The label may be gone by the time the callback runs, and the QPointer is then null.
    // Comparing the text keeps a newer status message from being hidden. isHidden() is true only
    // for a label that is itself hidden, so one inside a window not yet on screen is still dealt
    // with.
    return [status = QPointer<QLabel>(status)] {
        if (status && !status->isHidden() && status->text() == QLatin1String("Open Using IE"))
            status->hide();
    };
}

bool openPictureInBrowser(const QString& path, QWidget* owner, std::function<void()> takeBack)
{
    const DesktopOpener::FailureBox box{
        QStringLiteral("Error opening the picture using IE Browser. The path to the picture or the browser can not be "
                       "found. Try using file explorer to locate the files!"),
        QStringLiteral("Information About Files Not Found"), Mb::Critical, owner};
    return WebOpener::succeeded(WebOpener::openOrTell(path, box, false, std::move(takeBack)));
}

} // namespace LaunchMessages
