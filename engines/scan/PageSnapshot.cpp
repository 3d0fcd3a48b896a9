#include "engines/scan/PageSnapshot.h"

#include <gumbo.h>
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

// What the walk collects before the base address is known.
struct RawTableElement {
    QString tag;
    int image = -1;     // index into images when the element is one
    int link = -1;      // index into links when the element is one
};

} // namespace

PageSnapshot PageSnapshot::fromHtml(const QByteArray& html, const QUrl& address)
{
    PageSnapshot s;
    s.address = address;

    GumboOutput* out = gumbo_parse_with_options(&kGumboDefaultOptions, html.constData(),
                                                static_cast<size_t>(html.size()));
    if (!out)
        return s;

    QStringList rawSrc;      // per image; a null text for a missing src
    QStringList rawHref;     // per link
    std::vector<RawTableElement> rawElements;
    QString baseHref;
    bool haveBase = false;
    bool haveTitle = false;

    // Pre-order walk with an explicit stack: deep documents cannot exhaust the call stack.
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
        // Template contents are no part of the document's element lists.
        const bool walkChildren = n->type == GUMBO_NODE_ELEMENT || n->type == GUMBO_NODE_DOCUMENT;
        const GumboVector* children = n->type == GUMBO_NODE_DOCUMENT ? &n->v.document.children
                                                                      : &n->v.element.children;
        if (walkChildren && f.next < children->length) {
            const auto* child = static_cast<const GumboNode*>(children->data[f.next++]);
            if (child->type == GUMBO_NODE_ELEMENT || child->type == GUMBO_NODE_TEMPLATE)
                stack.push_back({child, 0, enter(child)});
            continue;
        }
        if (f.table >= 0) {
            SnapshotTable& t = s.tables[f.table];
            t.count = static_cast<int>(rawElements.size()) - t.first;
            --openTables;
        }
        stack.pop_back();
    }
    gumbo_destroy_output(&kGumboDefaultOptions, out);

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
        if (raw.image >= 0)
            e.src = s.images[raw.image].src;
        if (raw.link >= 0)
            e.href = s.links[raw.link].href;
        s.tableElements.push_back(std::move(e));
    }
    return s;
}
