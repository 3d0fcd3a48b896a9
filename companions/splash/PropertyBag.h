#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// The stored properties of a drawn control: keyed values, keys matched without regard to
// case, kept in the order they were written. A value equal to its default is not stored;
// a read of a missing key gives the default.
class PropertyBag {
public:
    PropertyBag() = default;
    // A bag with stored values (keys in any case), as a window's design holds them.
    PropertyBag(std::initializer_list<QPair<QString, QVariant>> items);

    QVariant read(const QString& key, const QVariant& def) const;
    // Stores value under key unless it equals def (a stored value of that key is removed).
    void write(const QString& key, const QVariant& value, const QVariant& def);
    // Stores value unconditionally.
    void set(const QString& key, const QVariant& value);

    bool contains(const QString& key) const;
    QStringList keys() const;   // in the order stored
    int size() const { return int(m_items.size()); }

    // Typed reads with the conversions the controls use.
    bool readBool(const QString& key, bool def) const;
    int readInt(const QString& key, int def) const;
    double readDouble(const QString& key, double def) const;
    uint32_t readColor(const QString& key, uint32_t def) const;
    QString readString(const QString& key, const QString& def) const;

    // Equality as the bag compares a value with its default (numbers by value).
    static bool same(const QVariant& a, const QVariant& b);

private:
    int indexOf(const QString& key) const;
    QList<QPair<QString, QVariant>> m_items;
};
