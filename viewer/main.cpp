#include "viewer/Scenes.h"
#include "viewer/mainwindow/frm_main.h"
#include "viewer/startup/frmStartup.h"

#include "engines/show/LocalNames.h"
#include "platform/AppStart.h"
#include "platform/ProgramEnd.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    auto app = AppStart::create(argc, argv, QStringLiteral("tarvekviewer"));
    registerViewerScenes();
    if (!AppStart::screenshotFolder().isEmpty()) return AppStart::exec();
    // Each argument by its bytes: a path that is not valid UTF-8 still names its file.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << LocalNames::decode(QByteArray(argv[i]));
    AppStart::setQuit([] {
        if (frm_main::exists())
            frm_main::instance()->MDIForm_Unload();
        else
            ProgramEnd::endProgram();
    });
    frmStartup::Main(arguments);
    return AppStart::exec();
}
