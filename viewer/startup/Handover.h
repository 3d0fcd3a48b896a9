#pragma once
#include <QString>
#include <QVector>

// The viewer's start: which hand-over code the settings hold, what it opens, and what is
// written back. At most one code is acted on per start: TarvekViewer first ("1", "11", "12"),
// then TarvekViewer2 ("1" to "10"). Without a code the start is a normal one.
namespace Handover {

struct Stored {
    QString tarvekViewer = QStringLiteral("0");
    QString tarvekViewer2 = QStringLiteral("0");
    QString filePath;
    QString destination;
    QString downloadList = QStringLiteral("False");
};

enum class Action {
    NormalStart,          // no code: splash, start-up wait, command line
    GeneralFavourites,    // show of the favourites root
    SaveFolderShow,       // show of `path` (the save folder), in list mode when `listMode`
    OpenPicture,          // picture window on `path`
    CategoryShow,         // show of category `category`
    Message,              // `message` / `title`, critical icon; nothing opens
    NoShow,               // a code that starts nothing
};

struct Write {
    QString key;
    QString value;
    bool operator==(const Write&) const = default;
};

struct Decision {
    Action action = Action::NormalStart;
    QString path;
    int category = 0;
    bool listMode = false;
    QString message;
    QString title;
    QVector<Write> writes;     // in this order, before anything opens
    bool operator==(const Decision&) const = default;
};

Decision decide(const Stored& stored);

// Reads the hand-over settings as they are now.
Stored read();

// The command-line argument of a normal start.
struct ArgumentAction {
    // Missing: no file or folder of that name (the picture window says so).
    enum class Kind { Nothing, OpenPicture, PlayFolder, Missing } kind = Kind::Nothing;
    QString path;
    bool operator==(const ArgumentAction&) const = default;
};
ArgumentAction decideArgument(const QString& argument);

// A folder path with its trailing separator, as the shows take it.
QString withSlash(const QString& folder);
}
