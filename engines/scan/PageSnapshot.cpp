#include "engines/scan/PageSnapshot.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gumbo.h>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Lower-case tag names, made once: the elements of a page share these strings.
QString tagOf(const GumboElement& e)
{
    static const std::vector<QString> names = [] {
        std::vector<QString> v;
        v.reserve(GUMBO_TAG_LAST);
        for (int t = 0; t < GUMBO_TAG_LAST; ++t)
            v.push_back(QString::fromLatin1(gumbo_normalized_tagname(static_cast<GumboTag>(t))));
        return v;
    }();
    if (e.tag != GUMBO_TAG_UNKNOWN && e.tag < GUMBO_TAG_LAST)
        return names[e.tag];
    GumboStringPiece piece = e.original_tag;
    gumbo_tag_from_original_text(&piece);
    return QString::fromUtf8(piece.data, static_cast<qsizetype>(piece.length)).toLower();
}

bool isHtml(const GumboElement& e, GumboTag tag)
{
    return e.tag == tag && e.tag_namespace == GUMBO_NAMESPACE_HTML;
}

// nullptr when the element has no such attribute.
const char* attribute(const GumboElement& e, const char* name)
{
    const GumboAttribute* a = gumbo_get_attribute(&e.attributes, name);
    return a ? a->value : nullptr;
}

QString text(const char* utf8) { return utf8 ? QString::fromUtf8(utf8) : QString(); }

// The text below a node with runs of white space made one blank, as the page shows it
// (scripts and styles are no text).
QString innerText(const GumboNode* root)
{
    QString out;
    static thread_local std::vector<const GumboNode*> todo;
    todo.clear();
    todo.push_back(root);
    while (!todo.empty()) {
        const GumboNode* n = todo.back();
        todo.pop_back();
        switch (n->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            out += QString::fromUtf8(n->v.text.text);
            break;
        case GUMBO_NODE_ELEMENT: {
            const GumboElement& e = n->v.element;
            if (e.tag == GUMBO_TAG_SCRIPT || e.tag == GUMBO_TAG_STYLE)
                break;
            // Children in reverse, so they come off the stack in document order.
            for (unsigned i = e.children.length; i > 0; --i)
                todo.push_back(static_cast<const GumboNode*>(e.children.data[i - 1]));
            break;
        }
        default:
            break;
        }
    }
    return std::move(out).simplified();
}

// Gumbo's tree in one arena: freeing it is one loop over the blocks, where
// gumbo_destroy_output recurses once per level of the tree (a deep page overflows the stack).
class Arena {
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena()
    {
        for (char* b : m_blocks)
            std::free(b);
    }
    static void* allocate(void* self, size_t size) { return static_cast<Arena*>(self)->take(size); }
    static void release(void*, void*) {}
private:
    void* take(size_t size)
    {
        size = (size + 15) & ~size_t(15);
        if (size > kBlock / 4) {
            char* own = static_cast<char*>(std::malloc(size));
            if (!own)
                throw std::bad_alloc();
            m_blocks.push_back(own);
            return own;
        }
        if (m_left < size) {
            m_next = static_cast<char*>(std::malloc(kBlock));
            if (!m_next)
                throw std::bad_alloc();
            m_blocks.push_back(m_next);
            m_left = kBlock;
        }
        void* p = m_next;
        m_next += size;
        m_left -= size;
        return p;
    }
    static constexpr size_t kBlock = size_t(1) << 20;
    std::vector<char*> m_blocks;
    char* m_next = nullptr;
    size_t m_left = 0;
};

QString incompleteText(const QString& stop);

// What the walk collects before the base address is known.
struct RawTableElement {
    QString tag;
    int image = -1;     // index into images when the element is one
    int link = -1;      // index into links when the element is one
};

// A table element carries the address of the image or link it is, as the scan reads it.
SnapshotElement withAddresses(SnapshotElement e, const PageSnapshot& s)
{
    if (e.image >= 0)
        e.src = s.images[e.image].src;
    if (e.link >= 0)
        e.href = s.links[e.link].href;
    return e;
}

} // namespace

PageSnapshot PageSnapshot::fromHtml(const QByteArray& html, const QUrl& address)
{
    PageSnapshot s;
    s.address = address;

    Arena arena;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &Arena::allocate;
    options.deallocator = &Arena::release;
    options.userdata = &arena;
    // Each parse error keeps a copy of the open elements: on a deep page that is quadratic.
    options.max_errors = 0;
    GumboOutput* out = gumbo_parse_with_options(&options, html.constData(), static_cast<size_t>(html.size()));
    if (!out)
        return s;

    QStringList rawSrc;      // per image; a null text for a missing src
    QStringList rawHref;     // per link
    std::vector<RawTableElement> rawElements;
    QString baseHref;
    bool haveBase = false;
    bool haveTitle = false;

    // Pre-order walk with an explicit stack, within the same caps as the live walk.
    struct Frame {
        const GumboNode* node;
        unsigned next;
        int table;          // index into s.tables when the node is a table, else -1
    };
    std::vector<Frame> stack;
    stack.push_back({out->document, 0, -1});
    int sourceIndex = 0;
    int openTables = 0;

    auto enter = [&](const GumboNode* n) -> int {
        const GumboElement& e = n->v.element;
        const int index = sourceIndex++;
        RawTableElement raw;
        if (openTables > 0)
            raw.tag = tagOf(e);
        if (isHtml(e, GUMBO_TAG_IMG)) {
            raw.image = static_cast<int>(s.images.size());
            const char* alt = attribute(e, "alt");
            s.images.push_back({QUrl(), text(alt), QString(), index});
            rawSrc.push_back(text(attribute(e, "src")));
        } else if ((isHtml(e, GUMBO_TAG_A) || isHtml(e, GUMBO_TAG_AREA)) && attribute(e, "href")) {
            raw.link = static_cast<int>(s.links.size());
            s.links.push_back({QUrl(), innerText(n), index});
            rawHref.push_back(text(attribute(e, "href")));
        } else if (isHtml(e, GUMBO_TAG_BASE) && !haveBase && attribute(e, "href")) {
            haveBase = true;
            baseHref = text(attribute(e, "href"));
        } else if (isHtml(e, GUMBO_TAG_TITLE) && !haveTitle) {
            haveTitle = true;
            s.title = innerText(n);
        }
        if (openTables > 0)
            rawElements.push_back(std::move(raw));
        if (!isHtml(e, GUMBO_TAG_TABLE))
            return -1;
        ++openTables;
        s.tables.push_back({index, static_cast<int>(rawElements.size()), 0});
        return static_cast<int>(s.tables.size()) - 1;
    };

    while (!stack.empty()) {
        Frame& f = stack.back();
        const GumboNode* n = f.node;
        // Template contents are no part of the document's element lists; what <noscript>
        // holds is not shown where scripts run.
        const bool walkChildren = (n->type == GUMBO_NODE_ELEMENT && !isHtml(n->v.element, GUMBO_TAG_NOSCRIPT))
            || n->type == GUMBO_NODE_DOCUMENT;
        const GumboVector* children = n->type == GUMBO_NODE_DOCUMENT ? &n->v.document.children
                                                                      : &n->v.element.children;
        if (walkChildren && f.next < children->length && s.incomplete.isEmpty()) {
            const auto* child = static_cast<const GumboNode*>(children->data[f.next++]);
            if (child->type == GUMBO_NODE_ELEMENT || child->type == GUMBO_NODE_TEMPLATE) {
                // The document node is level -1, <html> level 0.
                if (stack.size() > static_cast<size_t>(kMaxDepth) + 1)
                    s.incomplete = incompleteText(QStringLiteral("depth"));
                else if (sourceIndex >= kMaxElements)
                    s.incomplete = incompleteText(QStringLiteral("elements"));
                else
                    stack.push_back({child, 0, enter(child)});
            }
            continue;
        }
        if (f.table >= 0) {
            SnapshotTable& t = s.tables[f.table];
            t.count = static_cast<int>(rawElements.size()) - t.first;
            --openTables;
        }
        stack.pop_back();
    }
    // The arena frees the tree.

    // Addresses resolve against <base href> when the page names one.
    const QUrl base = haveBase ? address.resolved(QUrl(baseHref.trimmed())) : address;
    auto resolve = [&base](const QString& raw) -> QUrl {
        const QUrl relative(raw.trimmed());
        if (!relative.isValid())
            return QUrl();
        const QUrl absolute = base.resolved(relative);
        return absolute.isValid() ? absolute : QUrl();
    };
    for (qsizetype i = 0; i < s.images.size(); ++i) {
        // An image without a source names no file (not the page itself).
        if (!rawSrc[i].trimmed().isEmpty())
            s.images[i].src = resolve(rawSrc[i]);
    }
    for (qsizetype i = 0; i < s.links.size(); ++i)
        s.links[i].href = resolve(rawHref[i]);

    s.tableElements.reserve(static_cast<qsizetype>(rawElements.size()));
    for (RawTableElement& raw : rawElements) {
        SnapshotElement e;
        e.tag = std::move(raw.tag);
        e.image = raw.image;
        e.link = raw.link;
        s.tableElements.push_back(withAddresses(std::move(e), s));
    }
    return s;
}

namespace {

// One walk of the live document in document order, with no recursion: each element's tag,
// its place among the document's elements, and for pictures and links what the browser
// made of src and href. A link's text is its text content, white space made one blank on
// this side: the rendered innerText costs the engine a layout walk per link and grows
// faster than the page (3 times slower at 10,000 elements). The lists are flat: images
// [src, alt, text, index]..., links [href, text, index]..., tables [index, first,
// count]..., table elements [tag, image, link]...; the document's address and its state of
// loading.
const char* const kWalk = R"JS(
(function (maxDepth, maxElements, maxMillis, maxText) {
  'use strict';
  const started = performance.now();
  const HTML = 'http://www.w3.org/1999/xhtml';
  const out = {t: String(document.title || ''), s: '', i: [], l: [], b: [], e: [],
               h: String(document.URL), r: String(document.readyState)};
  const root = document.documentElement;
  const open = [];
  let index = 0;
  let depth = 0;
  let node = root;
  const isTable = (n) => n.namespaceURI === HTML && n.localName === 'table';
  while (node) {
    if (depth > maxDepth) { out.s = 'depth'; break; }
    if (index >= maxElements) { out.s = 'elements'; break; }
    if ((index & 1023) === 0 && performance.now() - started > maxMillis) { out.s = 'time'; break; }
    const own = index++;
    const html = node.namespaceURI === HTML;
    const tag = node.localName;
    let image = -1;
    let link = -1;
    if (html && tag === 'img') {
      image = out.i.length / 4;
      out.i.push(node.src || '', node.getAttribute('alt') || '', '', own);
    } else if (html && (tag === 'a' || tag === 'area') && node.hasAttribute('href')) {
      link = out.l.length / 3;
      out.l.push(node.href, String(node.textContent || '').slice(0, maxText), own);
    }
    if (open.length > 0)
      out.e.push(tag, image, link);
    if (html && tag === 'table') {
      open.push(out.b.length);
      out.b.push(own, out.e.length / 3, 0);
    }
    const child = html && tag === 'noscript' ? null : node.firstElementChild;
    if (child) {
      node = child;
      ++depth;
      continue;
    }
    while (node) {
      if (isTable(node) && open.length > 0) {
        const t = open.pop();
        out.b[t + 2] = out.e.length / 3 - out.b[t + 1];
      }
      if (node === root) { node = null; break; }
      if (node.nextElementSibling) { node = node.nextElementSibling; break; }
      node = node.parentElement;
      --depth;
    }
  }
  while (open.length > 0) {
    const t = open.pop();
    out.b[t + 2] = out.e.length / 3 - out.b[t + 1];
  }
  return JSON.stringify(out);
})
)JS";

QString incompleteText(const QString& stop)
{
    if (stop == QLatin1String("depth"))
        return QStringLiteral("Page Too Deep - Search Ended At %1 Levels").arg(PageSnapshot::kMaxDepth);
    if (stop == QLatin1String("elements"))
        return QStringLiteral("Page Too Large - Search Ended After %1 Elements").arg(PageSnapshot::kMaxElements);
    if (stop == QLatin1String("time"))
        return QStringLiteral("Page Too Slow - Search Ended After %1 Seconds").arg(PageSnapshot::kMaxWalkMillis / 1000);
    return QStringLiteral("Page Not Readable");
}

int number(const QJsonValue& v) { return v.isDouble() ? static_cast<int>(v.toDouble()) : -1; }

// The browser's serialised address. It is already in its canonical form; an address that
// does not parse names nothing.
QUrl engineUrl(const QJsonValue& v)
{
    const QString s = v.toString();
    if (s.isEmpty())
        return QUrl();
    const QUrl u(s);
    return u.isValid() ? u : QUrl();
}

} // namespace

const QString& PageSnapshot::walkScript()
{
    static const QString script = QString::fromLatin1(kWalk).trimmed()
        + QStringLiteral("(%1, %2, %3, %4)").arg(kMaxDepth).arg(kMaxElements).arg(kMaxWalkMillis).arg(kMaxText);
    return script;
}

PageSnapshot PageSnapshot::unreadable(const QUrl& address, const QString& why, const QString& words)
{
    PageSnapshot s;
    s.address = address;
    s.incomplete = why;
    s.notRead = words;
    s.loadedDocument = false;
    return s;
}

PageSnapshot PageSnapshot::fromWalk(const QByteArray& json, const QUrl& address)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return unreadable(address, incompleteText(QString()));
    const QJsonObject o = doc.object();
    const QJsonArray images = o.value(QLatin1String("i")).toArray();
    const QJsonArray links = o.value(QLatin1String("l")).toArray();
    const QJsonArray tables = o.value(QLatin1String("b")).toArray();
    const QJsonArray elements = o.value(QLatin1String("e")).toArray();
    if (images.size() % 4 || links.size() % 3 || tables.size() % 3 || elements.size() % 3)
        return unreadable(address, incompleteText(QString()));

    PageSnapshot s;
    s.address = address;
    s.title = o.value(QLatin1String("t")).toString();
    const QUrl read = engineUrl(o.value(QLatin1String("h")));
    s.loadedDocument = o.value(QLatin1String("r")).toString() == QLatin1String("complete") && !read.isEmpty()
        && read.adjusted(QUrl::RemoveFragment) == address.adjusted(QUrl::RemoveFragment);
    const QString stop = o.value(QLatin1String("s")).toString();
    if (!stop.isEmpty())
        s.incomplete = incompleteText(stop);
    s.images.reserve(images.size() / 4);
    for (qsizetype k = 0; k + 3 < images.size(); k += 4)
        s.images.push_back({engineUrl(images[k]), images[k + 1].toString(),
                            images[k + 2].toString().simplified(), number(images[k + 3])});
    s.links.reserve(links.size() / 3);
    for (qsizetype k = 0; k + 2 < links.size(); k += 3)
        s.links.push_back({engineUrl(links[k]), links[k + 1].toString().simplified(), number(links[k + 2])});

    const int elementCount = static_cast<int>(elements.size() / 3);
    s.tables.reserve(tables.size() / 3);
    for (qsizetype k = 0; k + 2 < tables.size(); k += 3) {
        SnapshotTable t{number(tables[k]), number(tables[k + 1]), number(tables[k + 2])};
        // A run outside the element list would read past it.
        if (t.first < 0 || t.count < 0 || t.first > elementCount || t.count > elementCount - t.first)
            return unreadable(address, incompleteText(QString()));
        s.tables.push_back(t);
    }
    // Tag names repeat: one shared string per name.
    QHash<QString, QString> tags;
    s.tableElements.reserve(elementCount);
    for (qsizetype k = 0; k + 2 < elements.size(); k += 3) {
        SnapshotElement e;
        const QString tag = elements[k].toString();
        auto it = tags.constFind(tag);
        if (it == tags.constEnd())
            it = tags.insert(tag, tag);
        e.tag = it.value();
        e.image = number(elements[k + 1]);
        e.link = number(elements[k + 2]);
        if (e.image >= s.images.size())
            e.image = -1;
        if (e.link >= s.links.size())
            e.link = -1;
        s.tableElements.push_back(withAddresses(std::move(e), s));
    }
    return s;
}
