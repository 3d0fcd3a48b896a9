#pragma once
#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <optional>

// Separators of the numeric test: the locale's decimal point and thousands separator.
struct NumberFormat {
    QChar decimal = QLatin1Char('.');
    QChar group = QLatin1Char(',');
    static NumberFormat of(const QLocale& locale);
};

// Whether a text is a number as a whole, and its value: surrounding blanks, a leading sign,
// digits with the decimal and group separators, an exponent (E or D). Empty text, a lone
// sign or separator, and values beyond a double's range are not numbers.
std::optional<double> numericValue(QStringView text, const NumberFormat& fmt);

// The general number format of the finder's result: whole numbers below 1E+15 as plain
// digits, others with up to 15 significant digits, exponent form from 1E+15 on.
QString formatGeneralNumber(double v, const NumberFormat& fmt);

// The leading number of a text read with '.' as the decimal point whatever the locale
// (blanks inside are skipped; reading stops at the first other character; 0 when none).
double readNumberInvariant(const QString& text);

// The highest number that the file names matched by `pattern` (a folder followed by "/*.*"
// or "\*.*") begin with before a "_", or end with in their first 8 characters, plus one,
// followed by `name`. Names without "." are passed over. A scan that fails shows "Error
// Finding Highest Number" and still returns a number. The download window's cancel flag
// stops the scan. The separators follow QLocale() (the default locale).
QString NextNumberedName(const QString& name, const QString& pattern);

// The run numbers of the numbered save names stay below this: plain digits, exact in a double.
constexpr qint64 kMaxRunNumber = 999'999'999'999'999;

// The run number for the numbered save names: one more than the highest whole part of the
// numbers that NextNumberedName reads from the names matched by `pattern` (so "1.5_a.jpg",
// "1e0_a.jpg" and "1_a.jpg" each count as 1, and the result is always above every one of
// them). A number whose next one would reach kMaxRunNumber is passed over, never wrapped.
// A scan that fails shows "Error Finding Highest Number" and still returns a number.
qint64 nextRunNumber(const QString& pattern);
