#include "engines/scan/PageScan.h"

#include <QHash>
#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <vector>

namespace {

const QString kCannotFindServer = QStringLiteral("Cannot find server");

QString encoded(const QUrl& u) { return u.toString(QUrl::FullyEncoded); }

// The percent-encoded form of a valid absolute address names its scheme in lower case.
bool listable(const QString& encodedAddress)
{
    qsizetype rest = 0;
    if (encodedAddress.startsWith(QLatin1String("http://")))
        rest = 7;
    else if (encodedAddress.startsWith(QLatin1String("https://")))
        rest = 8;
    else
        return false;
    return encodedAddress.size() > rest && encodedAddress.at(rest) != QLatin1Char('/');
}

// Whether `s` holds one of `parts`, each of which begins with a dot: only the few dots of
// an address are looked at.
bool containsAny(const QString& s, std::initializer_list<QLatin1String> parts)
{
    for (qsizetype dot = s.indexOf(QLatin1Char('.')); dot >= 0; dot = s.indexOf(QLatin1Char('.'), dot + 1)) {
        const QStringView rest = QStringView(s).mid(dot);
        for (QLatin1String p : parts) {
            if (rest.startsWith(p))
                return true;
        }
    }
    return false;
}

// The texts are built with one allocation each: a page has thousands of nodes.
void appendNumber(QString& s, qsizetype n)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(n)).ptr;
    s.append(QLatin1String(digits, static_cast<qsizetype>(end - digits)));
}

// "num: 3  |  idx: 17  |  http://host/a.jpg"
QString entryText(qsizetype i, int sourceIndex, const QString& address)
{
    QString s;
    s.reserve(48 + address.size());
    s.append(QLatin1String("num: "));
    appendNumber(s, i);
    s.append(QLatin1String("  |  idx: "));
    appendNumber(s, sourceIndex);
    s.append(QLatin1String("  |  "));
    s.append(address);
    return s;
}

QString keyOf(QLatin1String prefix, qsizetype n)
{
    QString s;
    s.reserve(prefix.size() + 20);
    s.append(prefix);
    appendNumber(s, n);
    return s;
}

// "InnerText : text"; the bare label (shared, no copy) when the text is empty.
QString detailText(const QString& label, const QString& value)
{
    return value.isEmpty() ? label : label + value;
}

const QString kInnerTextLabel = QStringLiteral("InnerText : ");
const QString kAltLabel = QStringLiteral("Alt : ");

// Builds the result's tree. Keys are unique by construction except a link's detail
// ("lt" & i), which both link passes may add; the second is not added.
class TreeBuilder {
public:
    TreeBuilder(QVector<TreeNode>& nodes, qsizetype links) : m_nodes(nodes), m_linkDetail(links, false) {}
    int add(int parent, const QString& key, const QString& text, NodePicture picture)
    {
        m_nodes.push_back({parent, key, text, picture});
        return static_cast<int>(m_nodes.size()) - 1;
    }
    void addLinkDetail(int parent, qsizetype link, const QString& innerText)
    {
        if (m_linkDetail[link])
            return;
        m_linkDetail[link] = true;
        add(parent, keyOf(QLatin1String("lt"), link), detailText(kInnerTextLabel, innerText), NodePicture::Detail);
    }
private:
    QVector<TreeNode>& m_nodes;
    std::vector<bool> m_linkDetail;
};

// The kinds of link the two link passes look for.
struct LinkKind {
    const char* rootKey;
    const char* rootText;
    std::initializer_list<QLatin1String> extensions;
    FileKind kind;
};

const LinkKind kPictureLinks{"Liens", "Thumbs To Images Found",
                             {QLatin1String(".jpg"), QLatin1String(".JPG"), QLatin1String(".gif"),
                              QLatin1String(".GIF"), QLatin1String(".bmp"), QLatin1String(".BMP")},
                             FileKind::FullSizeImage};
const LinkKind kMovieLinks{"Movies", "Thumbs To Movies Found",
                           {QLatin1String(".avi"), QLatin1String(".AVI"), QLatin1String(".mpg"),
                            QLatin1String(".MPG"), QLatin1String(".mpeg"), QLatin1String(".MPEG"),
                            QLatin1String(".wmv"), QLatin1String(".WMV")},
                           FileKind::Movie};

class Scanner {
public:
    Scanner(const PageSnapshot& page, const FindOptions& options, ScanResult& r)
        : m_page(page), m_options(options), m_r(r), m_tree(r.nodes, page.links.size())
    {
        r.nodes.reserve(4 + page.images.size() * 3 + page.links.size() * 2 + page.tables.size());
        m_imageText.reserve(page.images.size());
        for (const SnapshotImage& img : page.images)
            m_imageText.push_back(encoded(img.src));
        m_linkText.reserve(page.links.size());
        for (const SnapshotLink& link : page.links)
            m_linkText.push_back(encoded(link.href));
    }

    void imagePass()
    {
        const int root = m_tree.add(-1, QStringLiteral("Images"),
                                    QStringLiteral("Junk Web Images Found"), NodePicture::Root);
        for (qsizetype i = 0; i < m_page.images.size(); ++i) {
            const SnapshotImage& img = m_page.images[i];
            const QString& address = m_imageText[i];
            const int entry = m_tree.add(root, QString(), entryText(i, img.sourceIndex, address), NodePicture::Entry);
            if (m_options.junkImages && listable(address)) {
                list(img.src, address, FileKind::Image);
                ++m_r.picturesListed;
            }
            m_tree.add(entry, keyOf(QLatin1String("it"), i), detailText(kInnerTextLabel, img.innerText),
                       NodePicture::Detail);
            m_tree.add(entry, keyOf(QLatin1String("ialt"), i), detailText(kAltLabel, img.alt), NodePicture::Detail);
            ++m_r.imagesSeen;
        }
    }

    void linkPass(const LinkKind& kind, bool listed)
    {
        const int root = m_tree.add(-1, QString::fromLatin1(kind.rootKey),
                                    QString::fromLatin1(kind.rootText), NodePicture::Root);
        QString previous;
        for (qsizetype i = 0; i < m_page.links.size(); ++i) {
            const SnapshotLink& link = m_page.links[i];
            const QString& address = m_linkText[i];
            if (!m_options.afterStop && address.startsWith(QLatin1String("javascript")))
                continue;
            if (!listable(address))
                continue;
            if (!containsAny(address, kind.extensions))
                continue;
            const bool page = m_options.afterStop
                ? address.contains(QLatin1String(".htm"))
                : containsAny(address, {QLatin1String(".htm"), QLatin1String(".shtml"),
                                        QLatin1String(".html")});
            if (page || address == previous)
                continue;
            const int entry = m_tree.add(root, QString(), entryText(i, link.sourceIndex, address),
                                         NodePicture::Entry);
            if (listed) {
                list(link.href, address, kind.kind);
                if (kind.kind == FileKind::Movie)
                    ++m_r.moviesListed;
                else
                    ++m_r.picturesListed;
            }
            m_tree.addLinkDetail(entry, i, link.innerText);
            if (kind.kind == FileKind::Movie)
                ++m_r.movieLinksSeen;
            else
                ++m_r.pictureLinksSeen;
            previous = address;
        }
    }

    // Pairs each link in a table with the picture right after it, rows and cells apart.
    // Each table is walked over all its elements, nested tables' included, so a pair inside
    // an inner table is met once for every table around it; the pairing state carries from
    // one table to the next. Done without walking each table: a picture pairs when the
    // element before it (rows and cells apart) is a qualifying link, so inside a table the
    // pairs are the page's pairs, except at the table's first element, which pairs with what
    // the previous table left pending. Linear in the elements plus the lines written.
    void tablePass()
    {
        m_r.linkFileWritten = true;
        const int root = m_tree.add(-1, QStringLiteral("AllImages"), QStringLiteral("All Images Found"),
                                    NodePicture::Root);
        const qsizetype limit = m_r.files.size();
        const QVector<SnapshotElement>& all = m_page.tableElements;
        const qsizetype count = all.size();
        enum Kind : char { Ignored, Picture, PendingLink, Other };
        std::vector<char> kind(static_cast<size_t>(count));
        for (qsizetype k = 0; k < count; ++k) {
            const SnapshotElement& e = all[k];
            if (e.tag == QLatin1String("tr") || e.tag == QLatin1String("td"))
                kind[k] = Ignored;
            else if (e.tag == QLatin1String("img"))
                kind[k] = Picture;
            else if (e.tag == QLatin1String("a") && e.link >= 0 && qualifies(m_linkText[e.link]))
                kind[k] = PendingLink;
            else
                kind[k] = Other;
        }
        // The nearest element at or after / at or before each place that is no row or cell.
        std::vector<qsizetype> nextOwn(static_cast<size_t>(count) + 1, count);
        for (qsizetype k = count - 1; k >= 0; --k)
            nextOwn[k] = kind[k] != Ignored ? k : nextOwn[k + 1];
        std::vector<qsizetype> lastOwn(static_cast<size_t>(count), -1);
        std::vector<qsizetype> pairs;   // pictures whose element before is a qualifying link
        for (qsizetype k = 0; k < count; ++k) {
            const qsizetype before = k > 0 ? lastOwn[k - 1] : -1;
            lastOwn[k] = kind[k] != Ignored ? k : before;
            if (kind[k] == Picture && before >= 0 && kind[before] == PendingLink)
                pairs.push_back(k);
        }

        qsizetype pending = -1;   // the qualifying link left pending by the previous table
        for (qsizetype n = 0; n < m_page.tables.size(); ++n) {
            const SnapshotTable& table = m_page.tables[n];
            QString text = QStringLiteral("Table : ");
            appendNumber(text, n);
            text.append(QLatin1String(",SourceIndex : "));
            appendNumber(text, table.sourceIndex);
            m_tree.add(root, keyOf(QLatin1String("tt"), n), text, NodePicture::Table);
            const qsizetype first = table.first;
            const qsizetype end = first + table.count;
            const qsizetype own = first < count ? nextOwn[first] : count;
            if (own >= end)
                continue;   // rows and cells only: the state goes on unchanged
            if (kind[own] == Picture && pending >= 0)
                write(pending, own, limit);
            for (auto it = std::upper_bound(pairs.begin(), pairs.end(), own);
                 it != pairs.end() && *it < end && m_r.linkPairs.size() < limit; ++it)
                write(lastOwn[*it - 1], *it, limit);
            const qsizetype last = lastOwn[end - 1];
            pending = kind[last] == PendingLink ? last : -1;
        }
    }

    // A link's thumbnail is the picture of its first line in the link file, as the
    // download step looks it up.
    void fillThumbnails()
    {
        if (m_thumbnails.isEmpty())
            return;
        for (qsizetype k = 0; k < m_r.files.size(); ++k) {
            if (m_r.files[k].kind != FileKind::Image)
                m_r.files[k].thumbnail = m_thumbnails.value(m_r.fileLines[k]);
        }
    }

private:
    // A link-file line for the link and the picture at these places of the table elements.
    void write(qsizetype linkAt, qsizetype pictureAt, qsizetype limit)
    {
        const int href = m_page.tableElements[linkAt].link;
        const int src = m_page.tableElements[pictureAt].image;
        if (m_r.linkPairs.size() >= limit || src < 0 || !listable(m_linkText[href]) || !listable(m_imageText[src]))
            return;
        m_r.linkPairs.push_back({m_page.links[href].href, m_page.images[src].src});
        if (!m_thumbnails.contains(m_linkText[href]))
            m_thumbnails.insert(m_linkText[href], m_page.images[src].src);
    }

    void list(const QUrl& address, const QString& text, FileKind kind)
    {
        m_r.files.push_back({address, kind, QUrl()});
        m_r.fileLines.push_back(text);
    }

    // A link qualifies unless its address ends at the first "/" after the scheme (a site's
    // root page) or is empty.
    static bool qualifies(const QString& href)
    {
        const qsizetype scheme = href.indexOf(QLatin1String("://"));
        const QString rest = scheme >= 0 ? href.mid(scheme + 3) : href.mid(2);
        if (rest.isEmpty())
            return false;
        return rest.indexOf(QLatin1Char('/')) != rest.size() - 1;
    }

    const PageSnapshot& m_page;
    const FindOptions& m_options;
    ScanResult& m_r;
    TreeBuilder m_tree;
    QStringList m_imageText;    // each image's address, percent-encoded
    QStringList m_linkText;     // each link's address, percent-encoded
    QHash<QString, QUrl> m_thumbnails;
};

} // namespace

QString LinkPair::line() const
{
    return encoded(link) + QLatin1Char(' ') + encoded(thumbnail);
}

QStringList ScanResult::linkFileLines() const
{
    QStringList out;
    out.reserve(linkPairs.size());
    for (const LinkPair& p : linkPairs)
        out.push_back(p.line());
    return out;
}

QString PageScan::shortened(const QString& text, qsizetype max)
{
    if (text.size() <= max)
        return text;
    const qsizetype tail = max / 4;
    const qsizetype head = max - tail - 1;
    return text.left(head) + QChar(0x2026) + text.right(tail);
}

bool PageScan::mayList(const QUrl& address) { return address.isValid() && listable(encoded(address)); }

ScanResult PageScan::scan(const PageSnapshot& page, const FindOptions& options)
{
    ScanResult r;
    if (page.title == kCannotFindServer)
        return r;
    r.scanned = true;
    Scanner s(page, options, r);
    s.imagePass();
    s.linkPass(kPictureLinks, options.fullSizeImages);
    if (!options.afterStop)
        s.tablePass();
    s.linkPass(kMovieLinks, options.movies);

    s.fillThumbnails();
    return r;
}
