/*
 * Holds a control's properties as a list of key and value pairs searched from the front. Lookups
 * go through indexOf(), so reading, replacing and removing agree on which entry a key means. The
 * typed readers build on read() and turn the stored variant into the type the control wants,
 * mostly falling back to the default when it does not convert.
 */
#include "companions/splash/PropertyBag.h"
#include <QFont>
#include <QImage>
#include <QPixmap>

PropertyBag::PropertyBag(std::initializer_list<QPair<QString, QVariant>> items)
{
    for (const auto& it : items)
        set(it.first, it.second);
}

// A linear search. set() appends only when this finds nothing, so keys stay unique and the first
// match is the only one.
int PropertyBag::indexOf(const QString& key) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].first.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool PropertyBag::contains(const QString& key) const { return indexOf(key) >= 0; }

QStringList PropertyBag::keys() const
{
    QStringList out;
    for (const auto& it : m_items)
        out << it.first;
    return out;
}

QVariant PropertyBag::read(const QString& key, const QVariant& def) const
{
    const int i = indexOf(key);
    return i >= 0 ? m_items[i].second : def;
}

// A replaced value keeps its place in the list and the spelling its key was first stored with.
void PropertyBag::set(const QString& key, const QVariant& value)
{
    const int i = indexOf(key);
    if (i >= 0)
        m_items[i].second = value;
    else
        m_items.append({key, value});
}

// Removing the old entry matters: without it, a property set back to its default would still read
// as its former value.
void PropertyBag::write(const QString& key, const QVariant& value, const QVariant& def)
{
    if (same(value, def)) {
        const int i = indexOf(key);
        if (i >= 0)
            m_items.removeAt(i);
        return;
    }
    set(key, value);
}

static bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// Two invalid values are equal, an invalid and a valid one are not. Numbers compare as doubles, so
// true equals 1 and int 5 equals 5.0.
bool PropertyBag::same(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    if (a.typeId() == QMetaType::QFont && b.typeId() == QMetaType::QFont)
        return a.value<QFont>() == b.value<QFont>();
    if (a.typeId() == QMetaType::QImage || a.typeId() == QMetaType::QPixmap
        || b.typeId() == QMetaType::QImage || b.typeId() == QMetaType::QPixmap) {
        const QImage ia = a.typeId() == QMetaType::QPixmap ? a.value<QPixmap>().toImage() : a.value<QImage>();
        const QImage ib = b.typeId() == QMetaType::QPixmap ? b.value<QPixmap>().toImage() : b.value<QImage>();
        // Two null pictures count as equal, whichever of the two picture types held them.
        return ia.isNull() && ib.isNull() ? true : ia == ib;
    }
    return a == b;
}

bool PropertyBag::readBool(const QString& key, bool def) const
{
    const QVariant v = read(key, def);
    if (v.typeId() == QMetaType::QString) {
        // Text is parsed here because QVariant takes nearly all non-empty text as true. " False "
        // gives false, "-1" true, "0.0" false, and "abc" the default.
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok ? d != 0 : def;
    }
    return v.toBool();
}

int PropertyBag::readInt(const QString& key, int def) const
{
    bool ok = false;
    const double d = read(key, def).toDouble(&ok);
    // d != d holds only for NaN.
    if (!ok || d != d)
        return def;
    // Checked before the cast, since converting a double outside int's range is undefined. 2.9
    // becomes 2, and 3000000000 gives the default.
    if (d > 2147483647.0 || d < -2147483648.0)
        return def;
    return int(d);
}

double PropertyBag::readDouble(const QString& key, double def) const
{
    bool ok = false;
    const double d = read(key, def).toDouble(&ok);
    return ok ? d : def;
}

uint32_t PropertyBag::readColor(const QString& key, uint32_t def) const
{
    const QVariant v = read(key, def);
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok)
        return def;
    // For example, -2147483630 comes back as 0x80000012.
    return uint32_t(n);   // a negative stored value is the same 32 bits
}

QString PropertyBag::readString(const QString& key, const QString& def) const
{
    return read(key, def).toString();
}
