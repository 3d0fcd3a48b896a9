#pragma once
#include "engines/scan/PageSnapshot.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>

// What a scan looks for.
struct FindOptions {
    bool junkImages = false;     // every picture of the page
    bool fullSizeImages = true;  // pictures that links point to
    bool movies = true;          // links to movie files
    // The quick rescan after a stop: no table pass (no link file), the page test looks only
    // for ".htm" and there is no "javascript" test.
    bool afterStop = false;
    bool operator==(const FindOptions&) const = default;
};

enum class FileKind { Image, FullSizeImage, Movie };

struct FoundFile {
    QUrl address;
    FileKind kind = FileKind::Image;
    QUrl thumbnail;   // the picture that a table pairs with this link; empty when none
    bool operator==(const FoundFile&) const = default;
};

// Picture of a tree node (index into the tree's image list).
enum class NodePicture { Entry = 2, Table = 5, Detail = 10, Root = 12 };

// One node of the found-files tree. Nodes come in the order they are added; a node's
// parent comes before it.
struct TreeNode {
    int parent = -1;          // index of the parent node; -1 for the top level
    QString key;              // "" for none; keys are unique within one result
    QString text;
    NodePicture picture = NodePicture::Entry;
    bool operator==(const TreeNode&) const = default;
};

// A line of the link file: a link in a table and the picture right after it.
struct LinkPair {
    QUrl link;
    QUrl thumbnail;
    // "link thumbnail", both percent-encoded.
    QString line() const;
    bool operator==(const LinkPair&) const = default;
};

struct ScanResult {
    // False for the browser's "Cannot find server" page, which is not scanned.
    bool scanned = false;
    QVector<TreeNode> nodes;
    QVector<FoundFile> files;          // the download list, in order
    QStringList fileLines;             // the same, percent-encoded: the list's lines
    bool linkFileWritten = false;      // the table pass ran (the link file is rewritten)
    QVector<LinkPair> linkPairs;
    int imagesSeen = 0;
    int pictureLinksSeen = 0;
    int movieLinksSeen = 0;
    int picturesListed = 0;            // images and picture links in `files`
    int moviesListed = 0;

    // The link file's lines.
    QStringList linkFileLines() const;
    bool operator==(const ScanResult&) const = default;
};

// The found-files scan of one page, in one pass over the snapshot.
//
// Images: every image is a tree entry and counted as seen; its address is listed when junk
// images are sought. Picture links and movie links: a link is skipped when its address is
// not http or https, begins with "javascript", holds none of the kind's extensions (".jpg",
// ".JPG", ".gif", ".GIF", ".bmp", ".BMP" / ".avi", ".AVI", ".mpg", ".MPG", ".mpeg", ".MPEG",
// ".wmv", ".WMV"; the tests are case-sensitive), names a page (".htm", ".shtml", ".html") or
// equals the last link that passed these tests; the others are entries, counted, and listed
// when their kind is sought. Tables: a link inside a table followed directly by a picture
// (rows and cells between them do not count) makes a link-file line, up to as many lines as
// pictures were listed before the table pass.
namespace PageScan {
ScanResult scan(const PageSnapshot& page, const FindOptions& options);
// Whether an address may be listed or written to the link file: http or https only.
bool mayList(const QUrl& address);
// A text as a window shows it in one line: one longer than `max` characters keeps its
// beginning and its end around an ellipsis (an inline picture's address is megabytes long).
QString shortened(const QString& text, qsizetype max = 160);
}
