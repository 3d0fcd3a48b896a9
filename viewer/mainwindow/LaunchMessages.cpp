/*
 * Keeps, for each program that can be asked for, its executable name and the texts of its error
 * box in one table. startOrSay finds the program's row, hands the file name to Launcher and, when
 * the start fails, builds the box from that same row.
 */
#include "viewer/mainwindow/LaunchMessages.h"

#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "shared/SuiteInfo.h"

namespace LaunchMessages {

namespace {
struct Row {
    Program program;
    const char* file;
    // Ends in an open bracket: startOrSay adds the program's path and then the text that closes
    // it.
    const char* phrase;
    const char* title;
};

const Row kRows[] = {
    {Program::Tarvekon, "tarvekon", "The Web Tarvek program is not installed, corrupt or not in the correct location! The program location should be: (", "Program Launch Error 12"},
    {Program::Lupeon, "lupeon", "The Web Tarvek Lupeon program is not installed, corrupt or not in the correct location! The program location should be: (", "Program Launch Error 12"},
    {Program::Assistant, "tarvekassistant", "The Web Tarvek Assistant program is not installed, corrupt or not in the correct location! The program location should be: (", "Program Launch Error 129"},
};
}

bool startOrSay(Program p, QWidget* owner)
{
    for (const Row& r : kRows) {
        if (r.program != p) continue;
        const QString file = QString::fromLatin1(r.file);
        if (Launcher::instance().start(file, {}, Launcher::Show::Normal)) return true;
        MsgBox(QString::fromLatin1(r.phrase) + Paths::program(file) +
                   QStringLiteral(") If the viewer program is missing then you need to install the Web Tarvek program again. You can visit our web site ") +
                   SuiteInfo::helpAddress() + QStringLiteral(" for downloads along with helpful tips and hints."),
               Mb::Critical, QString::fromLatin1(r.title), owner);
        return false;
    }
    // Reached only by a value with no row in kRows: nothing is started and no box appears, so a
    // new Program needs a row too.
    return false;
}
}
