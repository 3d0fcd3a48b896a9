/*
 * Builds a fixed-size splash window from property bags and plays its show through timer ticks. The
 * constructor leaves the edge and logo bars visible and hides the other controls, then Form_Load
 * turns on AlphaTrans. Timer1, Timer2 and Timer3 run side by side: Timer1 moves the edge bars and
 * uncovers controls at set values, Timer3 types the name once Image1 is uncovered, and Timer2
 * fills the logo bar and hands over to Timer22, then Timer4. Timer4 leads to cmdClose_Click, which
 * ends the program. Bar values and hidden flags steer the sequence, so steps and thresholds must
 * change together.
 */
#include "platform/Artwork.h"
#include "platform/ProgramEnd.h"
#include "companions/splash/frmSplash.h"
#include "companions/splash/KelmCommand.h"
#include "companions/splash/KelmProgressBar.h"
#include "companions/splash/PropertyBag.h"
#include "companions/splash/ShadowLabel.h"
#include "platform/AppStart.h"
#include "platform/FormTimer.h"
#include "platform/Launcher.h"
#include "platform/Geometry.h"
#include "platform/Window.h"
#include "shared/SuiteInfo.h"
#include <QIcon>
#include <QPushButton>
#include <QSvgWidget>

namespace brevant {

namespace {

// The stored properties of the window's controls, keys in lower case as the window keeps them.
PropertyBag edgeBarBag(int orientation, int max, uint32_t from, uint32_t to, uint32_t back)
{
    // The zero start matters because the timer handlers compare bar values with ==. From 0 in
    // steps of 5, Timer1_Timer meets 20, 40 and 80 exactly.
    return PropertyBag{
        {QStringLiteral("value"), 0},
        {QStringLiteral("usegradientcolors"), true},
        {QStringLiteral("gradientfromcolor"), from},
        {QStringLiteral("gradienttocolor"), to},
        {QStringLiteral("orientation"), orientation},
        {QStringLiteral("max"), max},
        {QStringLiteral("scrolling"), 1},
        {QStringLiteral("borderstyle"), 0},
        {QStringLiteral("progressbackcolor"), back},
        {QStringLiteral("progressforecolor"), 2147828},
        {QStringLiteral("progressblockwidth"), 20},
        {QStringLiteral("progressremaincolor"), 16777215},
        {QStringLiteral("showvalue"), false},
        {QStringLiteral("valueforecolor"), 2147828},
        {QStringLiteral("font"), Fonts::make(QStringLiteral("MS Sans Serif"), 8.25)},
    };
}

PropertyBag labelBag(int alignment, uint32_t fore, const QFont& font, const QString& caption)
{
    return PropertyBag{
        {QStringLiteral("caption"), caption},
        {QStringLiteral("alignment"), alignment},
        {QStringLiteral("forecolor"), fore},
        {QStringLiteral("backcolor"), 16777215},
        {QStringLiteral("shadowcolor"), 16384},
        {QStringLiteral("font"), font},
    };
}

KelmProgressBar* makeBar(QWidget* parent, const QString& name, const QRect& g, const PropertyBag& bag)
{
    auto* b = new KelmProgressBar(parent);
    b->setObjectName(name);
    b->setGeometry(g);
    b->readProperties(bag);
    return b;
}

// Hidden explicitly, because Qt shows a child together with its window unless hide() was called on
// it. The timer handlers call show() when the label's turn comes.
ShadowLabel* makeLabel(QWidget* parent, const QString& name, const QRect& g, const PropertyBag& bag)
{
    auto* l = new ShadowLabel(parent);
    l->setObjectName(name);
    l->setGeometry(g);
    l->readProperties(bag);
    l->hide();
    return l;
}

QSvgWidget* makePicture(QWidget* parent, const QString& name, const QRect& g, const QString& file)
{
    auto* w = new QSvgWidget(file, parent);
    w->setObjectName(name);
    w->setGeometry(g);
    w->hide();
    return w;
}

} // namespace

QString frmSplash::productName() { return QStringLiteral("Web Picture Tarvek Revize"); }
QString frmSplash::creditText() { return QStringLiteral("By the Tarvek developers"); }
// The suite's help page stands for the product's web page.
QString frmSplash::webAddressText() { return SuiteInfo::helpCaption(); }
QString frmSplash::copyrightText() { return QStringLiteral("\u00A9 The authors"); }

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QString());
    setWindowIcon(QIcon(QStringLiteral(":/splash/brevant.svg")));
    // The controls have absolute positions and no layout, so the window must keep this size.
    // Coordinates are in form units and go through tw() or twRect().
    setFixedSize(tw(5640), tw(3105));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);   // 16777215
    setPalette(pal);
    setAutoFillBackground(true);

    // Edge bars and the logo bar, back to front.
    bar[2] = makeBar(this, QStringLiteral("bar(2)"), twRect(0, 0, 135, 3015), edgeBarBag(1, 85, 49152, 12582912, 4194304));
    // This bar ends at 5520 + 135 = 5655, a little beyond the window's width of 5640, so its outer
    // edge is clipped; bar(1) does the same at the bottom.
    bar[0] = makeBar(this, QStringLiteral("bar(0)"), twRect(5520, 0, 135, 3015), edgeBarBag(1, 85, 12582912, 49152, 4194304));
    bar[3] = makeBar(this, QStringLiteral("bar(3)"), twRect(120, 0, 5535, 135), edgeBarBag(0, 85, 12582912, 49152, 4194304));
    bar[1] = makeBar(this, QStringLiteral("bar(1)"), twRect(0, 3000, 5655, 135), edgeBarBag(0, 85, 49152, 12582912, 4194304));
    barlogo = makeBar(this, QStringLiteral("barlogo"), twRect(5040, 600, 375, 2085), edgeBarBag(1, 180, 12582912, 49152, 16777215));
    inv = makeBar(this, QStringLiteral("inv"), twRect(720, 3120, 1695, 495),
                  PropertyBag{{QStringLiteral("max"), 200}, {QStringLiteral("value"), 0}});
    inv->hide();

    const QFont lucida = Fonts::make(QStringLiteral("Lucida Sans Unicode"), 9.75, true);
    lblLicenseTo = makeLabel(this, QStringLiteral("lblLicenseTo"), twRect(1560, 230, 3375, 375),
                             labelBag(1, 16711680, lucida, creditText()));
    // This box, the one above and the two below share the right edge 4935 (here 2400 + 2535), so a
    // change of width needs a matching change of the left position.
    ShadowLabel3 = makeLabel(this, QStringLiteral("ShadowLabel3"), twRect(2400, 600, 2535, 375),
                             labelBag(1, 65280, lucida, webAddressText()));
    ShadowLabel2 = makeLabel(this, QStringLiteral("ShadowLabel2"), twRect(3120, 860, 1815, 375),
                             labelBag(1, 65280, lucida, copyrightText()));
    ShadowLabel1 = makeLabel(this, QStringLiteral("ShadowLabel1"), twRect(3240, 1120, 1695, 375),
                             labelBag(1, 65280, lucida, QStringLiteral("Version: 2.4")));
    // The box was sized for a narrow face: the suite's stand-in for that face is wider and
    // would wrap the line out of sight, so this label takes the metric-compatible sans face.
    lblCopyright = makeLabel(this, QStringLiteral("lblCopyright"), twRect(240, 2180, 3615, 495),
                             labelBag(0, 8438015, Fonts::make(QStringLiteral("Arial"), 12, true),
                                      QStringLiteral("Corvanel Software Presents:")));
    // The caption starts empty; Timer3_Timer fills it letter by letter.
    lblProductName = makeLabel(this, QStringLiteral("lblProductName"), twRect(180, 2500, 4695, 495),
                               labelBag(2, 8454016, Fonts::make(QStringLiteral("Arial"), 18), QString()));

    KelmCommand1 = new KelmCommand(this);
    KelmCommand1->setObjectName(QStringLiteral("KelmCommand1"));
    KelmCommand1->setGeometry(twRect(240, 480, 2055, 1215));
    KelmCommand1->readProperties(PropertyBag{
        {QStringLiteral("caption"), QString()},
        {QStringLiteral("backcolor"), 16777215},
        {QStringLiteral("font"), Fonts::make(QStringLiteral("MS Sans Serif"), 8.25)},
        {QStringLiteral("picture"), drawArtwork(QStringLiteral(":/splash/logo.svg"), QSize(143, 84), Qt::white)},
        {QStringLiteral("picturealignment"), 4},
        {QStringLiteral("mousepointer"), 99},
    });
    KelmCommand1->hide();
    connect(KelmCommand1, &KelmCommand::Click, this, &frmSplash::KelmCommand1_Click);

    Image1 = makePicture(this, QStringLiteral("Image1"), twRect(240, 1710, 2925, 315), QStringLiteral(":/splash/strip.svg"));
    Image2 = makePicture(this, QStringLiteral("Image2"), twRect(4200, 1560, 780, 780), QStringLiteral(":/splash/globe.svg"));
    imgLogo = makePicture(this, QStringLiteral("imgLogo"), twRect(5040, 120, 375, 465), QStringLiteral(":/splash/smalllogo.svg"));

    // A line from (240, 1920) to (3120, 1920) in the default line colour.
    Line1 = new QWidget(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    // The extra 1 counts both end pixels, so the last one falls on tw(3120). The line crosses
    // Image1 and lies above it because it is created later.
    Line1->setGeometry(tw(240), tw(1920), tw(3120) - tw(240) + 1, 1);
    QPalette lp = Line1->palette();
    lp.setColor(QPalette::Window, Qt::black);
    Line1->setPalette(lp);
    // A plain child QWidget paints its palette's window colour only with this on; without it the
    // line would not be seen.
    Line1->setAutoFillBackground(true);
    Line1->hide();

    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(twRect(4920, 2760, 615, 255));
    cmdClose->setFont(Fonts::make(QStringLiteral("Arial Narrow"), 8.25));
    cmdClose->hide();
    connect(cmdClose, &QPushButton::clicked, this, &frmSplash::cmdClose_Click);

    // The last argument is the starting state: the first three timers run from the start, the
    // others wait until a handler or Form_Load enables them.
    Timer1 = new FormTimer(this, 100, true);
    Timer3 = new FormTimer(this, 150, true);
    Timer2 = new FormTimer(this, 100, true);
    Timer22 = new FormTimer(this, 500, false);
    Timer4 = new FormTimer(this, 5000, false);
    AlphaTrans = new FormTimer(this, 100, false);
    connect(Timer1, &FormTimer::timeout, this, &frmSplash::Timer1_Timer);
    connect(Timer3, &FormTimer::timeout, this, &frmSplash::Timer3_Timer);
    connect(Timer2, &FormTimer::timeout, this, &frmSplash::Timer2_Timer);
    connect(Timer22, &FormTimer::timeout, this, &frmSplash::Timer22_Timer);
    connect(Timer4, &FormTimer::timeout, this, &frmSplash::Timer4_Timer);
    connect(AlphaTrans, &FormTimer::timeout, this, &frmSplash::AlphaTrans_Timer);

    // Comes last because Form_Load enables AlphaTrans, which must exist and be connected by then.
    Form_Load();
}

frmSplash::~frmSplash() = default;

void frmSplash::Form_Load()
{
    Window::setTopMost(this, true);
    // Keeps the window shown; it ticks at the design interval, not every millisecond.
    AlphaTrans->setEnabled(true);
}

void frmSplash::AlphaTrans_Timer()
{
    // Re-shows a hidden window only, as the start request asks: a minimised start stays
    // minimised and a hidden start stays hidden.
    if (isHidden() && !m_ended && Launcher::requestedShow() != Launcher::Show::Hidden)
        AppStart::showFirstWindow(this);
}

void frmSplash::Timer1_Timer()
{
    bar[0]->setValue(bar[0]->Value() + 5);
    bar[3]->setValue(bar[3]->Value() + 5);
    bar[2]->setValue(bar[2]->Value() + 5);
    // Reads bar[3] after its own step, so bar(1) runs one step ahead: on the first tick bar[3] is
    // 5 and bar[1] is 10.
    bar[1]->setValue(bar[3]->Value() + 5);
    // Each equality holds on one tick: 20 on the fourth, 40 on the eighth, 80 on the sixteenth,
    // about 1.6 s in. A step that jumps over 40 would leave Image1 hidden and the name untyped.
    if (bar[0]->Value() == 20)
        KelmCommand1->show();
    if (bar[3]->Value() == 40)
        Image1->show();
    if (bar[3]->Value() == 80) {
        lblCopyright->show();
        Image2->show();
    }
}

void frmSplash::Timer3_Timer()
{
    // isHidden() tells whether Image1 itself is still hidden, whatever the state of the window, so
    // typing starts after Timer1_Timer has shown it.
    if (Image1->isHidden())
        return;
    lblProductName->show();
    // The count climbs to 51 and returns to 1. The name has 25 characters and left() gives the
    // whole text for larger counts, so it stands complete for 27 ticks, about 4 s, before the
    // typing starts over.
    if (indLetters <= 50)
        ++indLetters;
    else
        indLetters = 1;
    lblProductName->setCaption(productName().left(indLetters));
}

void frmSplash::Timer2_Timer()
{
    barlogo->setValue(barlogo->Value() + 6);
    inv->setValue(inv->Value() + 4);
    // Thirty steps of 6 reach 180, the bar's max, after about 3 s. Only this match enables
    // Timer22, so a step that misses 180 would keep the closing sequence from starting.
    if (barlogo->Value() == 180) {
        Timer2->setEnabled(false);
        imgLogo->show();
        lblLicenseTo->show();
        Timer22->setEnabled(true);
    }
}

void frmSplash::Timer22_Timer()
{
    // The timer repeats, so it turns itself off to make this a single step, half a second after
    // the logo bar is full.
    Timer22->setEnabled(false);
    ShadowLabel3->show();
    ShadowLabel2->show();
    ShadowLabel1->show();
    Line1->show();
    Timer4->setEnabled(true);
}

void frmSplash::Timer4_Timer()
{
    Timer4->setEnabled(false);
    hide();
    // Called directly, so the timed end and a click on the button take the same path.
    cmdClose_Click();
}

void frmSplash::cmdClose_Click()
{
    // The program ends here: nothing of the window runs any more.
    for (FormTimer* t : {Timer1, Timer3, Timer2, Timer22, Timer4, AlphaTrans})
        t->setEnabled(false);
    // AlphaTrans_Timer tests this flag before it shows a hidden window again. It is set before the
    // signal, so a directly connected slot already sees ended() as true.
    m_ended = true;
    emit programEnded();
    ProgramEnd::endProgram();
}

}
