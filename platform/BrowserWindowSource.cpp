#include "platform/BrowserWindowSource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtDebug>
#include <memory>

// glib names a struct member "signals", which Qt defines as a keyword.
#undef signals
#include <atspi/atspi.h>

namespace {

BrowserWindowSource* g_source = nullptr;

// A browser's chrome is shallow; these bounds keep a poll short even when an application
// exposes a large tree.
constexpr int kMaxDepth = 30;
constexpr int kMaxNodes = 2000;
constexpr int kCallTimeoutMs = 400;
// Each read is a round trip to the application; one poll spends at most this long on them,
// so the window that polls stays responsive.
constexpr qint64 kPollBudgetMs = 250;

struct Unref {
    void operator()(void* p) const { if (p) g_object_unref(p); }
};
template <typename T>
using Ref = std::unique_ptr<T, Unref>;

QString take(gchar* s)
{
    const QString out = s ? QString::fromUtf8(s) : QString();
    g_free(s);
    return out;
}

// Errors only end the read of the one object; the walk goes on.
void drop(GError*& e)
{
    if (e) {
        g_error_free(e);
        e = nullptr;
    }
}

bool hasState(AtspiAccessible* a, AtspiStateType s)
{
    Ref<AtspiStateSet> set(atspi_accessible_get_state_set(a));
    return set && atspi_state_set_contains(set.get(), s);
}

bool isDocument(AtspiRole r)
{
    return r == ATSPI_ROLE_DOCUMENT_WEB || r == ATSPI_ROLE_DOCUMENT_FRAME;
}

// A single-line text field the user can type into; never a password field.
bool isTextEntry(AtspiAccessible* a, AtspiRole r)
{
    if (r == ATSPI_ROLE_ENTRY)
        return hasState(a, ATSPI_STATE_EDITABLE);
    if (r == ATSPI_ROLE_TEXT)
        return hasState(a, ATSPI_STATE_EDITABLE) && !hasState(a, ATSPI_STATE_MULTI_LINE);
    return false;
}

QString documentAddress(AtspiAccessible* doc)
{
    Ref<AtspiDocument> d(atspi_accessible_get_document_iface(doc));
    if (!d)
        return QString();
    for (const char* key : {"DocURL", "URL"}) {
        GError* e = nullptr;
        QString v = take(atspi_document_get_document_attribute_value(d.get(), const_cast<gchar*>(key), &e));
        drop(e);
        if (!v.isEmpty())
            return v;
    }
    return QString();
}

struct Walk {
    explicit Walk(const QElapsedTimer& t) : clock(t) {}
    bool exhausted() const { return nodes > kMaxNodes || clock.hasExpired(kPollBudgetMs); }
    const QElapsedTimer& clock;
    QVector<AtspiAccessible*> entries; // owned refs, released by the caller
    QString pageAddress;
    int nodes = 0;
};

void collect(AtspiAccessible* node, int depth, Walk& w)
{
    ++w.nodes;
    if (depth > kMaxDepth || w.exhausted())
        return;
    GError* e = nullptr;
    const AtspiRole role = atspi_accessible_get_role(node, &e);
    drop(e);
    if (role == ATSPI_ROLE_PASSWORD_TEXT)
        return;
    if (isDocument(role)) {
        // The page itself holds no address box; only its address is read.
        if (w.pageAddress.isEmpty())
            w.pageAddress = documentAddress(node);
        return;
    }
    if (isTextEntry(node, role)) {
        w.entries << static_cast<AtspiAccessible*>(g_object_ref(node));
        return;
    }
    const int n = atspi_accessible_get_child_count(node, &e);
    drop(e);
    for (int i = 0; i < n && !w.exhausted(); ++i) {
        Ref<AtspiAccessible> child(atspi_accessible_get_child_at_index(node, i, &e));
        drop(e);
        if (child)
            collect(child.get(), depth + 1, w);
    }
}

BrowserWindow readWindow(AtspiAccessible* frame, qint64 id, const QString& application, const QElapsedTimer& clock)
{
    BrowserWindow win;
    win.id = id;
    win.application = application;
    GError* e = nullptr;
    win.title = take(atspi_accessible_get_name(frame, &e));
    drop(e);
    Walk w(clock);
    collect(frame, 0, w);
    qint64 boxId = id * 1000;
    for (AtspiAccessible* entry : w.entries) {
        Ref<AtspiAccessible> hold(entry);
        Ref<AtspiText> text(atspi_accessible_get_text_iface(entry));
        if (!text)
            continue;
        AddressBox box;
        box.id = ++boxId;
        box.text = take(atspi_text_get_text(text.get(), 0, -1, &e));
        if (e) { // gone between the listing and the reading
            drop(e);
            continue;
        }
        box.confirmed = !hasState(entry, ATSPI_STATE_FOCUSED)
            || (!w.pageAddress.isEmpty() && box.text == w.pageAddress);
        win.boxes << box;
    }
    return win;
}

} // namespace

const QStringList& BrowserWindowSource::browserApplications()
{
    static const QStringList list = {
        QStringLiteral("navello"),
        QStringLiteral("firefox"), QStringLiteral("firefox esr"), QStringLiteral("firefox-esr"),
        QStringLiteral("chromium"), QStringLiteral("chromium-browser"),
        QStringLiteral("google chrome"), QStringLiteral("google-chrome"),
        QStringLiteral("epiphany"), QStringLiteral("falkon"), QStringLiteral("konqueror"),
        QStringLiteral("midori"), QStringLiteral("qutebrowser"), QStringLiteral("vivaldi"),
        QStringLiteral("brave browser"), QStringLiteral("opera"),
    };
    return list;
}

BrowserWindowSource& BrowserWindowSource::instance()
{
    if (g_source)
        return *g_source;
    static AtspiWindowSource bus;
    return bus;
}

void BrowserWindowSource::setInstance(BrowserWindowSource* source) { g_source = source; }

AtspiWindowSource::AtspiWindowSource(QStringList applications) : m_applications(std::move(applications))
{
    for (QString& a : m_applications)
        a = a.toLower();
}

AtspiWindowSource::~AtspiWindowSource() = default;

bool AtspiWindowSource::ensureBus()
{
    if (m_state != State::Unknown)
        return m_state == State::Ready;
    // Without a session or accessibility bus there is nothing to ask; starting one is not
    // this layer's business.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")
        && qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS")) {
        m_state = State::Absent;
        return false;
    }
    const int rc = atspi_init();
    if (rc != 0 && rc != 1) {
        qWarning() << "accessibility bus not reachable; no browser windows are read";
        m_state = State::Absent;
        return false;
    }
    atspi_set_timeout(kCallTimeoutMs, 2000);
    m_state = State::Ready;
    return true;
}

QVector<BrowserWindow> AtspiWindowSource::windows()
{
    QVector<BrowserWindow> out;
    if (!ensureBus())
        return out;
    Ref<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop)
        return out;
    const guint self = static_cast<guint>(QCoreApplication::applicationPid());
    QElapsedTimer clock;
    clock.start();
    GError* e = nullptr;
    const int apps = atspi_accessible_get_child_count(desktop.get(), &e);
    drop(e);
    for (int a = 0; a < apps && !clock.hasExpired(kPollBudgetMs); ++a) {
        Ref<AtspiAccessible> app(atspi_accessible_get_child_at_index(desktop.get(), a, &e));
        drop(e);
        if (!app)
            continue;
        // Asked of the bus, not the application: safe for our own process too.
        const guint pid = atspi_accessible_get_process_id(app.get(), &e);
        drop(e);
        if (pid == self)
            continue;
        const QString name = take(atspi_accessible_get_name(app.get(), &e));
        drop(e);
        if (!m_applications.contains(name.toLower()))
            continue;
        // Fresh answers every poll: the address changes while the tree does not.
        atspi_accessible_set_cache_mask(app.get(), ATSPI_CACHE_NONE);
        const int frames = atspi_accessible_get_child_count(app.get(), &e);
        drop(e);
        for (int f = 0; f < frames; ++f) {
            Ref<AtspiAccessible> frame(atspi_accessible_get_child_at_index(app.get(), f, &e));
            drop(e);
            if (frame)
                out << readWindow(frame.get(), qint64(pid) * 100 + f, name, clock);
        }
    }
    return out;
}

QVector<BrowserWindow> ScriptedWindowSource::windows()
{
    ++calls;
    if (onCall)
        onCall();
    if (!snapshots.empty()) {
        current = std::move(snapshots.front());
        snapshots.pop_front();
    }
    return current;
}
