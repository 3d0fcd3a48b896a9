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

    bool operator==(const PageSnapshot&) const = default;
};
