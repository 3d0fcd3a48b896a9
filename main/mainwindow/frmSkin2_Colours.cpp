// Label colours of the main window and its row of indicator lights.
#include "main/mainwindow/frmSkin2.h"
#include "main/browser/frmIEspy.h"
#include "main/startup/KeyTable.h"

#include "platform/Geometry.h"

#include <QAction>
#include <QFrame>

namespace {

// Colour values are written blue-green-red, so code 2 with 0x00FF0000 is blue and code 4 with
// 0x000000FF is red. A code outside 1 to 4 gives an invalid QColor, not black.
QColor colourOf(int code)
{
    switch (code) {
    case 1: return bgr(0x00000000);
    case 2: return bgr(0x00FF0000);
    case 3: return bgr(0x0000C000);
    case 4: return bgr(0x000000FF);
    default: return QColor();
    }
}

// Changes one role in a copy of the palette and sets the copy back, so the widget's other colours
// survive.
void setForeColor(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

QColor foreColor(const QWidget* w) { return w->palette().color(QPalette::WindowText); }

} // namespace

// Recolours the captions of all four panes at once, without showing any of them. isHidden() looks
// at the pane's own hidden state, so the test also works before the window is on screen.
void frmSkin2::colorPaneCaptions(const QColor& c)
{
    // Captions take the colour also where their pane is hidden; the located-sites footer
    // ends hidden whenever its pane was.
    if (framelstwindows3->isHidden()) {
        lblSites2->hide();
        imgClear2->hide();
    }
    setForeColor(lblframelstwindows3, c);
    setForeColor(lblFrameQ, c);
    setForeColor(lblFrame2, c);
    setForeColor(lblBrowser, c);
}

void frmSkin2::setLabelColor(int code)
{
    // Slot 0 is a filler so that a code is its own index. The action of the current colour is
    // disabled: code 3 disables mnuGreen and enables the other three.
    QAction* items[] = {nullptr, mnuBlack, mnuBlue, mnuGreen, mnuRed};
    for (int n = 1; n <= 4; ++n)
        items[n]->setEnabled(n != code);
    const QColor c = colourOf(code);
    // Only the front labels take the colour. Their light twins, such as Label2 under Label8 or
    // Label1[4] under Label1[0], keep their grey.
    for (QWidget* w : {static_cast<QWidget*>(lblImagesFound), static_cast<QWidget*>(Label8),
                       static_cast<QWidget*>(Label9), static_cast<QWidget*>(Label11),
                       static_cast<QWidget*>(lblSaveJunkTop), static_cast<QWidget*>(Label1[0]),
                       static_cast<QWidget*>(Label1[1])})
        setForeColor(w, c);
    colorPaneCaptions(c);
    // The code is stored and also kept in indLabelColor, which the subColor...Caption methods read
    // when they next colour a pane's caption.
    KeyTable::writeInt(QStringLiteral("LabelColor"), code);
    indLabelColor = static_cast<int16_t>(code);
}

void frmSkin2::mnuBlack_Click() { setLabelColor(1); }
void frmSkin2::mnuBlue_Click() { setLabelColor(2); }
void frmSkin2::mnuGreen_Click() { setLabelColor(3); }
void frmSkin2::mnuRed_Click() { setLabelColor(4); }

// Leaves indLabelColor and the stored setting alone, so the next subColor...Caption call brings
// the chosen colour back to its caption.
void frmSkin2::subCaptionsBlack() { colorPaneCaptions(bgr(0)); }

namespace {
// A code outside 1 to 4 leaves the caption as it is, where setForeColor would put in an invalid
// colour. The palette is only set when the colour really differs.
void colourCaption(QWidget* label, int code)
{
    if (code < 1 || code > 4)
        return;
    if (foreColor(label) != colourOf(code))
        setForeColor(label, colourOf(code));
}
} // namespace

void frmSkin2::subColorFilesCaption()
{
    lblFrame2->show();
    colourCaption(lblFrame2, indLabelColor);
}

void frmSkin2::subColorQueCaption()
{
    lblFrameQ->show();
    colourCaption(lblFrameQ, indLabelColor);
}

void frmSkin2::subColorSitesCaption()
{
    lblframelstwindows3->show();
    colourCaption(lblframelstwindows3, indLabelColor);
}

// Colours only; unlike the other three it does not show its label.
void frmSkin2::subColorBrowserCaption() { colourCaption(lblBrowser, indLabelColor); }

void frmSkin2::mnuViewLights_Click()
{
    struct Light { ImageButton* green; ImageButton* red; ClickLabel* label; ClickLabel* twin; bool on; };
    // exists() is tested first, so instance() is called only when there is a form to ask.
    const bool locatorOn = frmIEspy::exists() && frmIEspy::instance().indTimer1;
    const Light lights[] = {
        {imgGreenOn22, imgRedLightOn22, Label8, Label2, mnuAutoTarvek->isChecked()},
        {imgGreenOn2, imgRedLightOn2, Label9, lblOverwrite, mnuAutoRename->isChecked()},
        {imgGreenOn3, imgRedOff3, Label11, Label10, locatorOn},
        {imgGreenOn4, imgRedOff4, lblSaveJunkTop, lblSaveJunk, mnuSaveJunk->isChecked()},
    };
    if (mnuViewLights->isChecked()) {
        mnuViewLights->setChecked(false);
        indViewLights = 0;
        for (const Light& l : lights) {
            l.green->hide();
            l.red->hide();
            l.label->hide();
            l.twin->hide();
        }
    } else {
        mnuViewLights->setChecked(true);
        indViewLights = 1;
        for (const Light& l : lights) {
            // Red is shown for every light, since green lies over it at the same place: a light
            // that is on covers its red, one that is off leaves it in view.
            if (l.on)
                l.green->show();
            l.red->show();
            l.label->show();
            l.twin->show();
        }
    }
    KeyTable::writeInt(QStringLiteral("Lights"), indViewLights);
}

// Sets each widget from indViewLights directly. Going through mnuViewLights_Click would flip the
// state and write the setting again.
void frmSkin2::subApplyLightsAtLoad()
{
    const bool shown = indViewLights != 0;
    mnuViewLights->setChecked(shown);
    for (QWidget* w : {static_cast<QWidget*>(imgRedLightOn22), static_cast<QWidget*>(imgRedLightOn2),
                       static_cast<QWidget*>(imgRedOff3), static_cast<QWidget*>(imgRedOff4),
                       static_cast<QWidget*>(Label8), static_cast<QWidget*>(Label2),
                       static_cast<QWidget*>(Label9), static_cast<QWidget*>(lblOverwrite),
                       static_cast<QWidget*>(Label11), static_cast<QWidget*>(Label10),
                       static_cast<QWidget*>(lblSaveJunkTop), static_cast<QWidget*>(lblSaveJunk)})
        w->setHidden(!shown);
    imgGreenOn22->setHidden(!(shown && mnuAutoTarvek->isChecked()));
    imgGreenOn2->setHidden(!(shown && mnuAutoRename->isChecked()));
    imgGreenOn3->setHidden(!shown);
    imgGreenOn4->setHidden(!(shown && mnuSaveJunk->isChecked()));
}
