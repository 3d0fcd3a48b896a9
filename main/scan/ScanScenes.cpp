/*
 * Builds a small gallery page in memory, runs the real PageScan over it and puts the result on the
 * given form, so the picture needs no page load. showScanResult adds to the tree and the list,
 * which is why subClearFoundFiles has to come before it.
 */
#include "main/scan/ScanScenes.h"
#include "main/mainwindow/frmSkin2.h"
#include "engines/scan/PageScan.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QPushButton>
#include <QTreeWidget>

void ScanScenes::showSampleResult(frmSkin2& f)
{
    QByteArray html = "<html><head><title>Gallery</title></head><body><table>";
    for (int i = 1; i <= 6; ++i) {
        const QByteArray n = QByteArray::number(i);
        html += "<tr><td><a href=\"photos/beach" + n + ".jpg\"><img src=\"thumbs/beach" + n
            + ".jpg\" alt=\"Beach " + n + "\"></a></td></tr>";
    }
    html += "</table><a href=\"movies/waves.mpg\">Waves</a></body></html>";
    const PageSnapshot page =
        PageSnapshot::fromHtml(html, QUrl(QStringLiteral("http://www.example.com/gallery/index.html")));
    FindOptions options;
    // The find types as the scan used them, shown without running their handlers.
    for (QCheckBox* box : {f.chkImagesFound2, f.chkMoviesFound}) {
        const QSignalBlocker quiet(box);
        box->setChecked(true);
    }
    f.subClearFoundFiles();
    f.showScanResult(PageScan::scan(page, options));
    for (int i = 0; i < f.trv->topLevelItemCount(); ++i)
        f.trv->topLevelItem(i)->setExpanded(i == 1);
    f.imgNew->show();
    f.imgLoad->show();
    f.cmdQ->show();
    f.cmdLoad->setEnabled(true);
    // Fixed text, not taken from the scan: the 6 and the 1 have to follow the loop bound and the
    // single movie link above.
    f.setWindowTitle(QStringLiteral("Web Picture Tarvek Revize - 6 Pictures Found - 1 Movies Found"));
}
