#include "shared/clsOpenWith.h"

#include "platform/OpenWithDialog.h"

void clsOpenWith::OpenDialog(QString StrFileName)
{
    if (StrFileName.isEmpty()) return; // nothing to open
    try {
        auto* dialog = new OpenWithDialog(StrFileName);
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
    } catch (...) {
    }
}
