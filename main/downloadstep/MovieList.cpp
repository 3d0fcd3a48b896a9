#include "main/downloadstep/MovieList.h"

#include "platform/Paths.h"
#include "platform/TextFiles.h"
#include "shared/HandoverLists.h"

#include <QListWidget>

#include <algorithm>

namespace MovieList {

QString path() { return HandoverLists::movieListFile(); }

bool exists()
{
    return Paths::isFile(path());
}

bool write(const QStringList& paths)
{
    // The run's list holds every movie of the run or is not written: a path that cannot be one
    // line fails the write instead of being left out.
    if (!std::all_of(paths.cbegin(), paths.cend(), TextFiles::lineIsSafe))
        return false;
    return HandoverLists::writeMovieList({0, paths});
}

QStringList entries(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace MovieList
