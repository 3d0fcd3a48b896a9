#include "platform/Settings.h"
#include "platform/Paths.h"

#include <QFile>
#include <QSettings>
#include <cmath>

namespace {
// Keys and sections are written as given; QSettings would read '/' as a group separator.
QString keyPath(const QString& section, const QString& key)
{
    QString k = key;
    k.replace(QLatin1Char('/'), QLatin1Char('_'));
    return section + QLatin1Char('/') + k;
}

QSettings open(const QString& app)
{
    return QSettings(Settings::fileOf(app), QSettings::IniFormat);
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
    QSettings s = open(app);
    s.sync(); // see what other programs wrote since this process last looked
    const QVariant v = s.value(keyPath(section, key));
    if (!v.isValid())
        return def;
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

void Settings::write(const QString& app, const QString& section, const QString& key, const QString& value)
{
    QSettings s = open(app);
    s.setValue(keyPath(section, key), value);
    s.sync(); // locks the file, merges other writers' keys, writes
    QFile::setPermissions(fileOf(app), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void Settings::remove(const QString& app, const QString& section, const QString& key)
{
    QSettings s = open(app);
    s.remove(keyPath(section, key));
    s.sync();
}

bool Settings::contains(const QString& app, const QString& section, const QString& key)
{
    QSettings s = open(app);
    s.sync();
    return s.contains(keyPath(section, key));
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
