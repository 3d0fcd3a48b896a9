#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVector>
#include <span>

// What the scan reads of a loaded page: its images, its links and its tables, taken once
// from the document's HTML. Addresses are absolute (resolved against the page, or against
// its <base href> when it has one); an attribute that is missing or does not resolve gives
// an empty QUrl. A source index is the element's 0-based place among the document's
// elements in document order.
struct SnapshotImage {
    QUrl src;
    QString alt;
    QString innerText;
    int sourceIndex = 0;
    bool operator==(const SnapshotImage&) const = default;
};

// An `a` or `area` element that has an href.
struct SnapshotLink {
    QUrl href;
    QString innerText;
    int sourceIndex = 0;
    bool operator==(const SnapshotLink&) const = default;
};

// One element inside a table: its lower-case tag, and its src (img) or href (a); `image`
// and `link` are its index in PageSnapshot::images / links when it is one, else -1.
struct SnapshotElement {
    QString tag;
    QUrl src;
    QUrl href;
    int image = -1;
    int link = -1;
    bool operator==(const SnapshotElement&) const = default;
};

// A table: its elements are `count` entries of PageSnapshot::tableElements from `first`
// (all its descendants in document order, nested tables' elements included).
struct SnapshotTable {
    int sourceIndex = 0;
    int first = 0;
    int count = 0;
    bool operator==(const SnapshotTable&) const = default;
};

struct PageSnapshot {
    QUrl address;
    QString title;
    // Why the document was read only in part ("" when it was read whole): the walk met one
    // of its caps, or the page could not be read at all. The lists hold what was read.
    QString incomplete;
    // Why the page could not be read at all, in plain words for a box ("the browser's page process
    // ended"); "" when it was read, whole or in part.
    QString notRead;
    // Whether what was read is a document that had finished loading, at the address asked for
    // (its fragment aside). A live walk that ran in a document still loading, or in one at
    // another address, says no; so does a page not read.
    bool loadedDocument = true;
    QVector<SnapshotImage> images;
    QVector<SnapshotLink> links;
    QVector<SnapshotTable> tables;
    // Every element that lies inside at least one table, in document order; each table's
    // elements are one run of it.
    QVector<SnapshotElement> tableElements;

    std::span<const SnapshotElement> elementsOf(const SnapshotTable& t) const
    {
        return std::span<const SnapshotElement>(tableElements.constData() + t.first,
                                                static_cast<size_t>(t.count));
    }

    // Parses UTF-8 HTML (as the browser serialises its document) loaded from `address`.
    // Any text parses; a document without elements gives empty lists.
    static PageSnapshot fromHtml(const QByteArray& html, const QUrl& address);

    // The live document as the browser holds it: `walkScript()` runs in the page (in a
    // world of its own) and answers with the JSON text that `fromWalk` reads, `address` being
    // the address of the page it was asked of. Addresses are
    // the browser's own resolution of src and href. Elements inside <noscript> are not
    // read. The walk stops at the first element deeper than kMaxDepth, past kMaxElements
    // elements, or after kMaxWalkMillis, and says so.
    static constexpr int kMaxDepth = 1000;
    static constexpr int kMaxElements = 300000;
    static constexpr int kMaxWalkMillis = 3000;
    static constexpr int kMaxText = 4096;   // characters of a link's inner text
    static const QString& walkScript();
    // A reply that is no walk's (not JSON of the expected shape) gives an empty snapshot
    // marked unreadable.
    static PageSnapshot fromWalk(const QByteArray& json, const QUrl& address);
    // The snapshot of a page the browser could not read: empty, marked with `why`, and `words`
    // for a box.
    static PageSnapshot unreadable(const QUrl& address, const QString& why,
                                   const QString& words = QStringLiteral("the browser could not read it"));

    bool operator==(const PageSnapshot&) const = default;
};
