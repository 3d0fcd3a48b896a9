#include "shared/NextNumberedName.h"

#include "engines/show/LocalNames.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "shared/DownloadWindowLink.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

NumberFormat NumberFormat::of(const QLocale& locale)
{
    NumberFormat f;
    const QString d = locale.decimalPoint();
    const QString g = locale.groupSeparator();
    if (d.size() == 1) f.decimal = d.at(0);
    if (g.size() == 1) f.group = g.at(0);
    if (f.group == f.decimal) f.group = QChar();
    return f;
}

namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

} // namespace

std::optional<double> numericValue(QStringView text, const NumberFormat& fmt)
{
    int i = 0;
    int end = int(text.size());
    while (i < end && isBlank(text.at(i))) ++i;
    while (end > i && isBlank(text.at(end - 1))) --end;
    if (i == end) return std::nullopt;

    // Build a plain C-locale form while checking the shape.
    char buf[128];
    int n = 0;
    auto put = [&](char c) {
        if (n < int(sizeof buf) - 1) buf[n++] = c;
    };
    const QChar c0 = text.at(i);
    if (c0 == QLatin1Char('+') || c0 == QLatin1Char('-')) {
        put(char(c0.unicode()));
        ++i;
    }
    int mantissaDigits = 0;
    bool seenDecimal = false;
    for (; i < end; ++i) {
        const QChar c = text.at(i);
        if (isDigit(c)) {
            put(char(c.unicode()));
            ++mantissaDigits;
        } else if (c == fmt.decimal && !seenDecimal) {
            seenDecimal = true;
            put('.');
        } else if (!fmt.group.isNull() && c == fmt.group && !seenDecimal && mantissaDigits > 0) {
            // thousands separator: accepted after a digit, carries no value
        } else {
            break;
        }
    }
    if (mantissaDigits == 0) return std::nullopt;
    if (i < end) {
        const QChar e = text.at(i);
        if (e != QLatin1Char('e') && e != QLatin1Char('E') && e != QLatin1Char('d')
            && e != QLatin1Char('D'))
            return std::nullopt;
        put('e');
        ++i;
        if (i < end && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
            put(char(text.at(i).unicode()));
            ++i;
        }
        int expDigits = 0;
        for (; i < end && isDigit(text.at(i)); ++i) {
            put(char(text.at(i).unicode()));
            ++expDigits;
        }
        if (expDigits == 0 || i < end) return std::nullopt;
    }
    buf[n] = '\0';
    const double v = std::strtod(buf, nullptr);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

QString formatGeneralNumber(double v, const NumberFormat& fmt)
{
    QString s;
    if (std::fabs(v) >= 1e15) {
        // d.dddE+x with up to 15 significant digits, trailing zeros dropped
        QString e = QString::number(v, 'E', 14);
        const int ePos = e.indexOf(QLatin1Char('E'));
        QString mant = e.left(ePos);
        if (mant.contains(QLatin1Char('.'))) {
            while (mant.endsWith(QLatin1Char('0'))) mant.chop(1);
            if (mant.endsWith(QLatin1Char('.'))) mant.chop(1);
        }
        const QString expText = e.mid(ePos + 1);
        const QChar sign = expText.at(0);
        const int expValue = expText.mid(1).toInt();
        s = mant + QLatin1Char('E') + sign + QString::number(expValue);
    } else if (v == std::floor(v)) {
        s = QString::number(v, 'f', 0);
    } else {
        s = QString::number(v, 'g', 15);
    }
    if (fmt.decimal != QLatin1Char('.')) s.replace(QLatin1Char('.'), fmt.decimal);
    return s;
}

double readNumberInvariant(const QString& text)
{
    QByteArray plain;
    for (const QChar c : text) {
        if (isBlank(c)) continue;
        plain.append(c.unicode() < 128 ? char(c.unicode()) : '?');
    }
    // Longest prefix of the form [sign]digits[.digits][E[sign]digits].
    int i = 0;
    const int n = plain.size();
    if (i < n && (plain[i] == '+' || plain[i] == '-')) ++i;
    int digits = 0;
    while (i < n && std::isdigit(uchar(plain[i]))) { ++i; ++digits; }
    if (i < n && plain[i] == '.') {
        ++i;
        while (i < n && std::isdigit(uchar(plain[i]))) { ++i; ++digits; }
    }
    if (digits == 0) return 0;
    int keep = i;
    if (i < n && (plain[i] == 'E' || plain[i] == 'e' || plain[i] == 'D' || plain[i] == 'd')) {
        int j = i + 1;
        if (j < n && (plain[j] == '+' || plain[j] == '-')) ++j;
        int expDigits = 0;
        while (j < n && std::isdigit(uchar(plain[j]))) { ++j; ++expDigits; }
        if (expDigits > 0) {
            plain[i] = 'e';
            keep = j;
        }
    }
    const double v = std::strtod(plain.left(keep).constData(), nullptr);
    return std::isfinite(v) ? v : 0;
}

namespace {

struct Listing {
    bool ok = true;
    QStringList names;
};

bool hasWildcard(const QString& s)
{
    return s.contains(QLatin1Char('*')) || s.contains(QLatin1Char('?'));
}

// Normal files of the folder that the pattern names (no folders, hidden or special files), in
// the file system's order: one pass over the folder, with the kind of each entry taken from
// the listing itself where the file system gives it.
Listing listPattern(const QString& pattern)
{
    Listing out;
    if (pattern.isEmpty()) {
        out.ok = false;
        return out;
    }
    int cut = std::max(pattern.lastIndexOf(QLatin1Char('/')), pattern.lastIndexOf(QLatin1Char('\\')));
    QString folder = cut >= 0 ? pattern.left(cut) : QStringLiteral(".");
    QString mask = pattern.mid(cut + 1);
    if (cut == 0) folder = QStringLiteral("/");
    if (folder.isEmpty()) folder = QStringLiteral("/");

    // By the folder's own bytes: a folder named by bytes that are not UTF-8 is listed too.
    const QByteArray native = Paths::native(folder);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0) return out;      // a pattern that matches nothing is no error
    if (!S_ISDIR(info.st_mode) || ::access(native.constData(), R_OK | X_OK) != 0) {
        out.ok = false;
        return out;
    }
    // "*.*" lists every file, names without a dot too.
    std::optional<QRegularExpression> filter;
    if (mask != QLatin1String("*.*") && mask != QLatin1String("*")) {
        if (!hasWildcard(mask)) {
            if (!mask.startsWith(QLatin1Char('.')) && Paths::isFile(Paths::join(folder, mask))) out.names << mask;
            return out;
        }
        filter.emplace(QRegularExpression::wildcardToRegularExpression(mask),
                       QRegularExpression::CaseInsensitiveOption);
    }
    DIR* dir = ::opendir(native.constData());
    if (!dir) {
        out.ok = false;
        return out;
    }
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.') continue; // hidden, "." and ".."
        bool file = e->d_type == DT_REG;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st {};
            file = ::fstatat(::dirfd(dir), e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        if (!file) continue;
        QString name = LocalNames::decode(QByteArray(e->d_name));
        if (filter && !filter->match(LocalNames::text(name)).hasMatch()) continue;
        out.names.append(std::move(name));
    }
    ::closedir(dir);
    return out;
}

// The number a file name contributes: the number before a "_" in the first 8 characters of
// its stem, else the longest number that ends those 8 characters; 0 when none.
double leadingNumber(const QString& file, const NumberFormat& fmt)
{
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return 0; // no extension: passed over
    const QStringView part = QStringView(file).left(std::min(dot, 8));
    const qsizetype underscore = part.indexOf(QLatin1Char('_'));
    if (underscore >= 0) {
        const auto v = numericValue(part.left(underscore), fmt);
        return v ? std::max(*v, 0.0) : 0;
    }
    double highest = 0;
    for (qsizetype pos = part.size(); pos >= 1; --pos) {
        const auto v = numericValue(part.mid(pos - 1), fmt);
        if (!v) break;
        highest = std::max(highest, *v);
    }
    return highest;
}


// The names of the listing that the scan examines: every one, or those before a stop by the
// download window's cancel flag (the cancel flag is read before each file; only a stop needs
// the name order, so only then are the first names picked out, in linear time).
struct Examined {
    bool failed = false;
    bool stopped = false;
    QStringList names;
};

Examined examinedNames(const QString& pattern)
{
    const DownloadWindowLink& dl = DownloadWindowLink::instance();
    Listing listing = listPattern(pattern);
    Examined out;
    out.failed = !listing.ok;
    if (out.failed)
        return out;
    QStringList& names = listing.names;
    qsizetype examined = names.size();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (dl.indCancel() == 1) {
            out.stopped = true;
            examined = i;
            break;
        }
    }
    if (out.stopped && examined > 0)
        std::nth_element(names.begin(), names.begin() + (examined - 1), names.end());
    names.resize(examined);
    out.names = std::move(names);
    return out;
}

} // namespace

QString NextNumberedName(const QString& name, const QString& pattern)
{
    const NumberFormat fmt = NumberFormat::of(QLocale());
    const Examined scan = examinedNames(pattern);
    double highest = 0;
    for (const QString& file : scan.names)
        highest = std::max(highest, leadingNumber(file, fmt));

    if (scan.failed) {
        const QString result =
            formatGeneralNumber(readNumberInvariant(formatGeneralNumber(highest + 1, fmt)), fmt) + name;
        MsgBox(QStringLiteral("Error Finding Highest Number"), Mb::OKOnly, programTitle());
        return result;
    }
    if (!scan.stopped && highest < 1) return QStringLiteral("1") + name;
    return formatGeneralNumber(readNumberInvariant(formatGeneralNumber(highest + 1, fmt)), fmt) + name;
}

qint64 nextRunNumber(const QString& pattern)
{
    const NumberFormat fmt = NumberFormat::of(QLocale());
    const Examined scan = examinedNames(pattern);
    qint64 highest = 0;
    for (const QString& file : scan.names) {
        const double v = std::floor(leadingNumber(file, fmt));
        if (v < double(kMaxRunNumber)) // past it the next number would not fit: passed over
            highest = std::max(highest, qint64(v));
    }
    if (scan.failed)
        MsgBox(QStringLiteral("Error Finding Highest Number"), Mb::OKOnly, programTitle());
    return highest + 1;
}
