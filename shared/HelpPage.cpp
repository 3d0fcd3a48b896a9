/*
 * Opens a help page with the desktop's opener and prepares one box for both an immediate and a
 * later failure.
 */
#include "shared/HelpPage.h"
#include "platform/DesktopOpener.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"

namespace HelpPage {

void open(const QString& page, QWidget* owner)
{
    if (!Paths::exists(page))
        return;
    const DesktopOpener::FailureBox box{QStringLiteral("The help file is corrupt or not in the correct location!"),
                                        QStringLiteral("File Read Error 2"), Mb::OKOnly | Mb::Critical, owner};
    // The callback holds its own copy of box, as it may run after this function has returned.
    if (!DesktopOpener::open(page, [box](const QString& reason) { DesktopOpener::tell(box, reason); }))
        DesktopOpener::tell(box);
}

} // namespace HelpPage
