/*
 * Holds the table of picture types that both uses share: matchCount() tests a file name against
 * each row's raw extension text, and openFilters() turns the same text into dialog patterns. A
 * changed row therefore alters which files a show plays as well as what the dialog offers.
 */
#include "engines/show/PictureTypes.h"

#include <QStringList>

namespace PictureTypes {

const QVector<PictureType>& rows()
{
    static const QVector<PictureType> table = {
        {QStringLiteral("All Images"), QStringLiteral(".bmp;*.emf;*.gif;*.ico;*.jpg;*.wmf")},
        {QStringLiteral("BMP Image"), QStringLiteral(".bmp")},
        {QStringLiteral("Enhanced Metafile"), QStringLiteral(".emf")},
        {QStringLiteral("GIF Image"), QStringLiteral(".gif")},
        {QStringLiteral("Icon"), QStringLiteral(".ico")},
        {QStringLiteral("JPG Image"), QStringLiteral(".jpg")},
        {QStringLiteral("Windows Metafile"), QStringLiteral(".wmf")},
    };
    return table;
}

int matchCount(const QString& fileName)
{
    int n = 0;
    for (const PictureType& row : rows())
        if (fileName.contains(row.Extension, Qt::CaseInsensitive)) ++n;
    return n;
}

QStringList openFilters()
{
    QStringList out;
    for (const PictureType& row : rows()) {
        // The stored text lacks only its first asterisk, so ".bmp;*.emf" becomes "*.bmp;*.emf" and
        // splits cleanly at the semicolons. For the BMP row the finished entry reads "BMP Image
        // (*.bmp) (*.bmp *.BMP)".
        const QString visible = QLatin1Char('*') + row.Extension;
        // The dialog reads the patterns from the last parentheses: "*.bmp *.emf ...".
        // Each pattern in small and capital letters: the dialog matches case-sensitively here.
        QStringList patterns;
        for (const QString& p : visible.split(QLatin1Char(';')))
            patterns << p.toLower() << p.toUpper();
        QString entry = row.Description + QStringLiteral(" (") + visible + QLatin1Char(')');
        entry += QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
        out << entry;
    }
    return out;
}
}
