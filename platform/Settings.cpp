#include "platform/Settings.h"
#include "platform/Paths.h"

#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QVector>
#include <algorithm>

// The store is a small INI file per application, read whole on every read and rewritten whole
// (under a lock, through a file renamed over the old one) on every write. Files are tiny, and
// this way no process ever works from a stale copy. Sections and keys match without regard to
// letter case, as the registry they stand in for did; they keep the case they were first written in.

namespace {
struct Entry { QString key; QString value; };
struct Section { QString name; QVector<Entry> entries; };
using Store = QVector<Section>;

QString escapeValue(const QString& v)
{
    QString out;
    out.reserve(v.size());
    for (QChar c : v) {
        if (c == QLatin1Char('\\')) out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n')) out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r')) out += QStringLiteral("\\r");
        else if (c.unicode() == 0) out += QStringLiteral("\\0");
        else out += c;
    }
    return out;
}

QString unescapeValue(const QString& v)
{
    QString out;
    out.reserve(v.size());
    for (int i = 0; i < v.size(); ++i) {
        if (v[i] == QLatin1Char('\\') && i + 1 < v.size()) {
            const QChar n = v[++i];
            if (n == QLatin1Char('n')) out += QLatin1Char('\n');
            else if (n == QLatin1Char('r')) out += QLatin1Char('\r');
            else if (n == QLatin1Char('0')) out += QChar(0);
            else out += n;
        } else {
            out += v[i];
        }
    }
    return out;
}

// Keys and section names: '=', '[', ']', '%' and line ends are percent-encoded.
QString escapeName(const QString& k)
{
    QString out;
    for (QChar c : k) {
        if (c == QLatin1Char('=') || c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('%')
            || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char(';') || c.unicode() == 0)
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString unescapeName(const QString& k)
{
    QString out;
    for (int i = 0; i < k.size(); ++i) {
        bool ok = false;
        if (k[i] == QLatin1Char('%') && i + 2 < k.size()) {
            const int code = k.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 2;
                continue;
            }
        }
        out += k[i];
    }
    return out;
}

Store parse(const QByteArray& data)
{
    Store store;
    const QStringList lines = QString::fromUtf8(data).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            store.push_back({unescapeName(line.mid(1, line.size() - 2)), {}});
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || store.isEmpty())
            continue;
        store.last().entries.push_back({unescapeName(line.left(eq)), unescapeValue(line.mid(eq + 1))});
    }
    return store;
}

QByteArray serialise(const Store& store)
{
    QString out;
    for (const Section& s : store) {
        if (s.entries.isEmpty())
            continue;
        out += QLatin1Char('[') + escapeName(s.name) + QStringLiteral("]\n");
        for (const Entry& e : s.entries)
            out += escapeName(e.key) + QLatin1Char('=') + escapeValue(e.value) + QLatin1Char('\n');
        out += QLatin1Char('\n');
    }
    return out.toUtf8();
}

Store load(const QString& app)
{
    QFile f(Settings::fileOf(app));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return parse(f.readAll());
}

Section* findSection(Store& store, const QString& name)
{
    for (Section& s : store)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

Entry* findEntry(Section* s, const QString& key)
{
    if (!s)
        return nullptr;
    for (Entry& e : s->entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

// Read-modify-write under the application's lock file.
template <typename Fn>
void modify(const QString& app, Fn change)
{
    const QString path = Settings::fileOf(app);
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(10000))
        return; // another writer hung for 10 s: give up this write rather than freeze the window
    Store store = load(app);
    if (!change(store))
        return;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(serialise(store));
    f.commit();
}
} // namespace

QString Settings::fileOf(const QString& app)
{
    QString name = app;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return Paths::join(Paths::configDir(), name + QStringLiteral(".ini"));
}

QString Settings::read(const QString& app, const QString& section, const QString& key, const QString& def)
{
    Store store = load(app);
    const Entry* e = findEntry(findSection(store, section), key);
    return e ? e->value : def;
}

bool Settings::contains(const QString& app, const QString& section, const QString& key)
{
    Store store = load(app);
    return findEntry(findSection(store, section), key) != nullptr;
}

void Settings::write(const QString& app, const QString& section, const QString& key, const QString& value)
{
    modify(app, [&](Store& store) {
        Section* s = findSection(store, section);
        if (!s) {
            store.push_back({section, {}});
            s = &store.last();
        }
        if (Entry* e = findEntry(s, key)) {
            if (e->value == value)
                return false;
            e->value = value;
        } else {
            s->entries.push_back({key, value});
        }
        return true;
    });
}

void Settings::remove(const QString& app, const QString& section, const QString& key)
{
    modify(app, [&](Store& store) {
        Section* s = findSection(store, section);
        if (!findEntry(s, key))
            return false;
        s->entries.erase(std::remove_if(s->entries.begin(), s->entries.end(),
                                        [&](const Entry& e) { return e.key.compare(key, Qt::CaseInsensitive) == 0; }),
                         s->entries.end());
        return true;
    });
}

QString Settings::get(const QString& key, const QString& def) { return read(kSuiteApp, kSuiteSection, key, def); }

void Settings::set(const QString& key, const QString& value) { write(kSuiteApp, kSuiteSection, key, value); }

std::optional<int16_t> Settings::toInt16(const QString& text)
{
    const QString t = text.trimmed();
    int i = 0;
    const int n = t.size();
    bool negative = false;
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    const int intStart = i;
    while (i < n && t[i].isDigit() && t[i].unicode() < 128)
        ++i;
    const int intDigits = i - intStart;
    int fracDigits = 0;
    QString frac;
    if (i < n && t[i] == QLatin1Char('.')) {
        ++i;
        const int fracStart = i;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128)
            ++i;
        fracDigits = i - fracStart;
        frac = t.mid(fracStart, fracDigits);
    }
    if (i != n || (intDigits == 0 && fracDigits == 0))
        return std::nullopt;

    // Whole part, capped early so long digit strings cannot overflow.
    long long whole = 0;
    for (int k = intStart; k < intStart + intDigits; ++k) {
        whole = whole * 10 + (t[k].unicode() - '0');
        if (whole > 100000)
            return std::nullopt;
    }
    // Round half to even on the decimal part, compared exactly as text.
    if (fracDigits > 0) {
        const QChar first = frac[0];
        bool restNonZero = false;
        for (int k = 1; k < frac.size(); ++k)
            restNonZero = restNonZero || frac[k] != QLatin1Char('0');
        if (first > QLatin1Char('5') || (first == QLatin1Char('5') && restNonZero))
            ++whole;
        else if (first == QLatin1Char('5') && !restNonZero && (whole % 2) == 1)
            ++whole;
    }
    const long long value = negative ? -whole : whole;
    if (value < -32768 || value > 32767)
        return std::nullopt;
    return static_cast<int16_t>(value);
}

std::optional<bool> Settings::toBool(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}
