#include "shared/clsOpenWith.h"

#include "platform/BoxStacking.h"
#include "platform/OpenWithDialog.h"
#include "platform/Paths.h"

#include <exception>

clsOpenWith::Outcome clsOpenWith::OpenDialog(QString StrFileName)
{
    if (StrFileName.isEmpty())
        return {false, QStringLiteral("no file was given")};
    // A path that names no file cannot be opened by any program the chooser offers.
    if (!Paths::isFile(StrFileName))
        return {false, QStringLiteral("%1 is not a file that exists").arg(StrFileName)};
    try {
        auto* dialog = new OpenWithDialog(StrFileName);
        Window::stackAboveProgram(dialog);
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
        return {true, {}};
    } catch (const std::exception& e) {
        return {false, QString::fromLocal8Bit(e.what())};
    }
}
