/*
 * Turns how a navigation ended into English: words() gives a bare clause, which failedText() sets
 * behind the address in a full sentence.
 */
#include "platform/LoadEnd.h"

QString LoadEnds::words(LoadEnd end, int code)
{
    switch (end) {
    case LoadEnd::Refused: return QStringLiteral("the server refused the connection");
    case LoadEnd::NoSuchHost: return QStringLiteral("no server by that name was found");
    case LoadEnd::Cut: return QStringLiteral("the server cut the connection off");
    case LoadEnd::TimedOut: return QStringLiteral("the server did not answer in time");
    case LoadEnd::Untrusted: return QStringLiteral("the web site's security certificate is not trusted");
    case LoadEnd::LoginNeeded: return QStringLiteral("the web page needs a user name and password");
    case LoadEnd::Download: return QStringLiteral("the address is a file to download, not a web page");
    case LoadEnd::ProcessEnded: return QStringLiteral("the browser's page process ended");
    case LoadEnd::NotAnswering: return QStringLiteral("the browser's page process stopped answering");
    case LoadEnd::NotStarted: return QStringLiteral("the browser did not start to load it");
    case LoadEnd::Shown:
    case LoadEnd::Stopped:
    case LoadEnd::Failed:
        break;
    }
    // The sign tells the two kinds of number apart: 404 reads as the server's status, -7 or the
    // default 0 as the browser's own error.
    return code > 0 ? QStringLiteral("the server answered with error %1").arg(code)
                    : QStringLiteral("the browser could not load it (error %1)").arg(code);
}

QString LoadEnds::failedText(const QString& shownAddress, LoadEnd end, int code)
{
    // Both markers are filled in one pass, so a percent escape such as %2F within the address is
    // not taken for a marker.
    return QStringLiteral("The web page %1 could not be opened: %2.").arg(shownAddress, words(end, code));
}
