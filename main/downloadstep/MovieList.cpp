#include "main/downloadstep/MovieList.h"

#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/TextFiles.h"

#include <QFileInfo>
#include <QListWidget>

namespace MovieList {

QString path() { return Paths::dataFile(QStringLiteral("mplayer.txt")); }

bool exists()
{
    const QFileInfo fi(path());
    return fi.isFile();
}

bool write(const QStringList& paths) { return TextFiles::writeLines(path(), paths); }

QStringList entries(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

bool startPlayer() { return Launcher::instance().start(QStringLiteral("cinvor"), {}, Launcher::Show::Normal); }

} // namespace MovieList
