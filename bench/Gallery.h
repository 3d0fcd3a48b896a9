#pragma once
#include <QByteArray>

// A gallery of about `elements` elements: a table of linked thumbnails, some plain
// pictures, picture and movie links outside the table. With `files`, the number of files a
// scan for every picture and every movie finds on it: each row's thumbnail and the picture it
// links to, and every tenth row's movie.
inline QByteArray gallery(int elements, int* files = nullptr)
{
    QByteArray html = "<html><head><title>Gallery</title></head><body><table>";
    int made = 6;
    int n = 0;
    while (made < elements) {
        const QByteArray i = QByteArray::number(n++);
        html += "<tr><td><a href=\"big/p" + i + ".jpg\"><img src=\"thumbs/p" + i + ".jpg\" alt=\"Picture " + i
            + "\"></a></td><td><span>Picture " + i + "</span></td></tr>";
        made += 6;
        if (n % 10 == 0) {
            html += "<tr><td><a href=\"movies/m" + i + ".mpg\">Movie " + i + "</a> <a href=\"page" + i
                + ".html\">more</a></td></tr>";
            made += 4;
        }
    }
    html += "</table></body></html>";
    if (files)
        *files = 2 * n + n / 10;
    return html;
}
