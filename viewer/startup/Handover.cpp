/*
 * Turns the stored hand-over settings, or one command-line argument, into a plain description of
 * what to open. read() takes a snapshot of the settings and decide() works on that snapshot alone,
 * so it opens nothing and stores nothing: the caller has to apply the listed writes itself.
 * decideArgument() does ask the file system, since a path's kind settles what happens to it.
 */
#include "viewer/startup/Handover.h"
#include "viewer/startup/ViewerKeys.h"

#include "engines/show/LocalNames.h"
#include "engines/show/PictureTypes.h"
#include "platform/Settings.h"

#include <sys/stat.h>

namespace Handover {

namespace {
const QString kZero = QStringLiteral("0");
}

// An empty folder would come out as "/", the root, so both callers here deal with empty text
// first.
QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

Decision decide(const Stored& s)
{
    Decision d;
    const QString code = s.tarvekViewer;
    if (code == QLatin1String("1")) {
        d.writes = {{ViewerKeys::TarvekViewer, kZero}};
        d.action = Action::GeneralFavourites;
        return d;
    }
    if (code == QLatin1String("11")) {
        // The list of just-downloaded pictures belongs to this show alone: read and reset here.
        d.writes = {{ViewerKeys::TarvekViewer, kZero}, {ViewerKeys::DownloadList, QStringLiteral("False")}};
        if (s.destination.isEmpty()) {
            d.action = Action::Message;
            d.message = QStringLiteral("Path to saved files not found! No files have been saved yet or the save to path has not been set.");
            d.title = QStringLiteral("Save To Path Not Found");
        } else {
            d.action = Action::SaveFolderShow;
            d.path = withSlash(s.destination);
            // A text that cannot be read as a yes or no counts as no list mode.
            d.listMode = Settings::toBool(s.downloadList).value_or(false);
        }
        return d;
    }
    if (code == QLatin1String("12")) {
        // The path is cleared with its code in both branches, so it serves one start; the snapshot
        // still holds the value used below.
        d.writes = {{ViewerKeys::TarvekViewer, kZero}, {ViewerKeys::FilePath, QString()}};
        if (s.filePath.isEmpty()) {
            d.action = Action::Message;
            d.message = QStringLiteral("Path to saved file not found! No files have been saved yet or the save to path has not been set.");
            d.title = QStringLiteral("Save To Path Not Found");
        } else {
            d.action = Action::OpenPicture;
            d.path = s.filePath;
        }
        return d;
    }
    const QString code2 = s.tarvekViewer2;
    // Reached for "0" and for other first codes not matched above. With "0" here too, the
    // untouched Decision means a normal start with nothing to write.
    if (code2 == kZero) return d;
    d.writes = {{ViewerKeys::TarvekViewer2, kZero}};
    // Set before the number is checked, so a code out of range is still used up: "7" plays
    // category 7, while "11" is reset and starts nothing.
    d.action = Action::NoShow;
    if (code2 == QLatin1String("1")) {
        d.action = Action::CategoryShow;
        d.category = 1;
    } else if (const auto n = Settings::toInt16(code2); n && *n >= 2 && *n <= 10) {
        d.action = Action::CategoryShow;
        d.category = *n;
    }
    return d;
}

Stored read()
{
    Stored s;
    s.tarvekViewer = Settings::get(ViewerKeys::TarvekViewer, kZero);
    s.tarvekViewer2 = Settings::get(ViewerKeys::TarvekViewer2, kZero);
    s.filePath = Settings::get(ViewerKeys::FilePath);
    s.destination = Settings::get(ViewerKeys::Destination);
    s.downloadList = Settings::get(ViewerKeys::DownloadList, QStringLiteral("False"));
    return s;
}

ArgumentAction decideArgument(const QString& a)
{
    if (a.isEmpty()) return {};
    // Looked up by the name's bytes (LocalNames): a name that is not valid UTF-8 is found too.
    struct stat st {};
    // stat follows links, so a link counts as its target. Whatever makes the call fail, a refused
    // access included, is reported as Missing.
    if (::stat(LocalNames::encode(a).constData(), &st) != 0) return {ArgumentAction::Kind::Missing, a};
    if (S_ISREG(st.st_mode)) {
        if (PictureTypes::isPicture(a)) return {ArgumentAction::Kind::OpenPicture, a};
        return {};   // an existing file is never tried as a folder
    }
    if (S_ISDIR(st.st_mode)) return {ArgumentAction::Kind::PlayFolder, withSlash(a)};
    return {};
}
}
