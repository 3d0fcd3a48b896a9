/*
 * Shows ten getting-started tips one after another in a single modeless window. The constructor
 * builds the controls once, with eight text labels stacked in one place; load then runs Form_Load,
 * which resets the counter, centres the window and calls ShowNextTip. A click on Next or on the
 * picture runs ShowNextTip again, which steps the counter, swaps the picture and exchanges the
 * visible label. Closing goes through Form_Unload, which hides the window but keeps the object, so
 * a later load starts again at tip 1 with the same controls.
 */
#include "main/about/frmTip.h"
#include "main/mainwindow/FormParts.h"
#include "main/mainwindow/TwipsGeometry.h"
#include "main/mainwindow/frmSkin2.h"

#include "platform/Dialogs.h"
#include "platform/Geometry.h"
#include "platform/ImageButton.h"
#include "platform/Launcher.h"
#include "platform/Window.h"
#include "shared/OnTop.h"
#include "shared/SuiteInfo.h"
#include "shared/mdXpThemeSupport.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace {

// The one window: made by the first instance() call, null again after release().
frmTip* g_instance = nullptr;

constexpr uint32_t kBack = 0x00E0E0E0;

// Client area in twips: every control with a margin of 120 around it.
constexpr int kClientWidth = 4590;
// The buttons start at 3960 and are 375 high, so 3960 + 375 + 120 of margin gives 4455.
constexpr int kClientHeight = 4455;

// Row n - 1 holds the three sentences of tip n. The row count is repeated as the bound in tipText,
// the size of Label1 and the constructor's label loop, so these four change together.
const char* const kTips[8][3] = {
    {"Web Tarvek captures picture to picture links and saves the full size images to the hard drive.",
     "Run the program in the upper right corner of the screen and surf the Internet with IE like normal.",
     "Notice how the web address of the page your viewing shows up in the Tarvek address box."},
    {"Web Tarvek automatically transfers the web page address from Microsoft's Internet Explorer.",
     "If your using another browser then simply copy the web page address and paste into the address box.",
     "If the web page address doesent automatically show then check the  previously found pages list."},
    {"Click the round, blue Search button to check the web page for picture to picture links.",
     "When possible picture links are found you will see the Tarvek button appear.",
     "Click the round, blue Reset button if no images where found or you want to start a new search."},
    {"After pictures have been found and the Tarvek button is ready then check your destination folder.",
     "Check the status of the auto rename switch to make sure previously saved pics dont get lost.",
     "Click the Tarvek button to start capturing the full size pictures from the web site."},
    {"After the Tarvek button is clicked you will see the download pictures interface open.",
     "Set the delay time and view a picture show while automatically capturing images from the web.",
     "Use the Loop option to keep viewing a picture show after all the images have been saved."},
    {"While viewing a slide show you can double click on a picture to open it inside of Internet Explorer.",
     "While viewing a slide show you can click on a picture to pause or start a picture show.",
     "You can double click the time delay box to start a power show with a delay time of 1/2 second."},
    {"Program performance depends on your Internet connection and computer processors speed.",
     "When saving pictures 100% of the computers processor and net connection are being used.",
     "You might notice a slight delay when moving the program around the screen or when clicking buttons."},
    {"Right click on lists, text or pictures to view a popup menus with extended processing features.",
     "If the address does not show up then use the drop down arrow to view previously found web pages.",
     "The Web Page Locator Processor sends the web address to Web Tarvek. Click the address box to turn "
     "the processor OFF/ON. Use F10 to view the processor in action. "},
};

// Sets both roles because Qt takes a plain widget's background from Window and a push button's
// from Button; one helper then serves both kinds.
void setBack(QWidget* w, uint32_t back)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, bgr(back));
    pal.setColor(QPalette::Button, bgr(back));
    w->setPalette(pal);
}

// Puts a button in the bottom row, where top and height are fixed and only left and width vary.
// The parent owns the button and deletes it.
QPushButton* button(QWidget* parent, const char* name, int left, int width, const QString& caption,
                    const QString& tip)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    setBack(b, kBack);
    TwipsGeometry::place(b, left, 3960, width, 375);
    return b;
}

} // namespace

// n counts from 1, so tipText(1) reads row 0 and tipText(8) reads row 7. A number outside that
// range, such as 0 or 9, gives a null string and never reaches the table.
QString frmTip::tipText(int n)
{
    if (n < 1 || n > 8)
        return QString();
    const auto& t = kTips[n - 1];
    return QString::fromUtf8(t[0]) + QLatin1Char('\n') + QString::fromUtf8(t[1]) + QLatin1Char('\n')
        + QString::fromUtf8(t[2]);
}

frmTip& frmTip::instance()
{
    if (!g_instance)
        g_instance = new frmTip();
    return *g_instance;
}

bool frmTip::exists() { return g_instance != nullptr; }

// Deleting a null pointer does nothing, so this may be called before any window exists or twice in
// a row.
void frmTip::release()
{
    delete g_instance;
    g_instance = nullptr;
}

frmTip::frmTip()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmTip"));
    setWindowTitle(QStringLiteral("Lets Get Started"));
    setWindowIcon(QIcon(FormParts::artwork(QStringLiteral("app"))));
    // Closing this window must not end the application, even when it is the last one visible.
    setAttribute(Qt::WA_QuitOnClose, false);
    setModal(false);
    setFixedSize(tw(kClientWidth), tw(kClientHeight));
    setBack(this, kBack);
    setAutoFillBackground(true);

    Frame1 = new FormParts::PaneFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    setBack(Frame1, kBack);
    TwipsGeometry::place(Frame1, 120, 0, 4455, 3855);

    Picture1 = new ImageButton(Frame1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setStretch(true);
    Picture1->setCursor(Qt::ArrowCursor);
    Picture1->setAutoFillBackground(true);
    setBack(Picture1, 0x00FFFFFF);
    TwipsGeometry::place(Picture1, 120, 240, 4215, 3435);

    const QFont textFont = Fonts::make(QStringLiteral("Arial"), 8.25);
    // All eight labels share one position and start hidden. A child hidden explicitly stays hidden
    // when its window is shown, so only the label that ShowNextTip shows becomes visible.
    for (int i = 0; i < 8; ++i) {
        // A label takes its own clicks, so a click on the text does not reach the picture.
        auto* l = new ClickLabel(tipText(i + 1), Picture1);
        l->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        l->setFont(textFont);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setCursor(Qt::ArrowCursor);
        l->setAutoFillBackground(true);
        setBack(l, 0x00FFFFFF);
        TwipsGeometry::place(l, 360, 1200, 3615, 1935);
        l->hide();
        Label1[i] = l;
    }

    cmdAssistant = button(this, "cmdAssistant", 120, 1695, QStringLiteral("View Presentation"),
                          QStringLiteral("Launch The Getting Started Assistant"));
    cmdOK = button(this, "cmdOK", 2160, 1215, QStringLiteral("&Close"), QStringLiteral("Close Tips & Hints Window"));
    cmdNextTip = button(this, "cmdNextTip", 3360, 1215, QStringLiteral("&Next "), QStringLiteral("Next Tip"));
    cmdOK->setDefault(true);

    // Pictures of tips 1, 9 and 10. Slots 1 to 7, for tips 2 to 8, are filled by Form_Load from
    // the two shared pictures.
    Picture2[0] = FormParts::artwork(QStringLiteral("tip_welcome"));
    Picture2[8] = FormParts::artwork(QStringLiteral("tip_queue"));
    Picture2[9] = FormParts::artwork(QStringLiteral("tip_favorites"));
    picGetStarted = FormParts::artwork(QStringLiteral("tip_getstarted"));
    picTipsTricks = FormParts::artwork(QStringLiteral("tip_tricks"));

    auto guarded = [this](void (frmTip::*fn)()) { return FormParts::guarded(this, fn); };
    connect(cmdNextTip, &QPushButton::clicked, this, guarded(&frmTip::cmdNextTip_Click));
    connect(cmdOK, &QPushButton::clicked, this, guarded(&frmTip::cmdOk_Click));
    connect(cmdAssistant, &QPushButton::clicked, this, guarded(&frmTip::cmdAssistant_Click));
    connect(Picture1, &ClickLabel::clicked, this, guarded(&frmTip::Picture1_Click));
}

// Clears the pointer so that the next instance() call builds a new window instead of returning a
// deleted one.
frmTip::~frmTip()
{
    if (g_instance == this)
        g_instance = nullptr;
}

void frmTip::load()
{
    if (!m_loaded)
        Form_Load();
}

void frmTip::Form_Load()
{
    m_loaded = true;
    FixThemeSupport(this);
    MakeTopMost(this);
    TipsCount = 10;
    // Starts at 0 because ShowNextTip adds one before it shows anything, which makes tip 1 the
    // first.
    varTipNumber = 0;
    // On a screen of 1920 by 1080 at 0,0 a frame of 320 by 330 lands at 960 - 160 = 800 and 540 -
    // 165 = 375. The screen's own origin is added for screens that do not begin at 0,0.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centred by its outer size.
        Window::placeFrame(this, [s = screen->geometry()](QSize frame) {
            return QPoint(s.x() + s.width() / 2 - frame.width() / 2, s.y() + s.height() / 2 - frame.height() / 2);
        });
    }
    // Tip 1 needs only slot 0, which the constructor filled, so the shared pictures can follow
    // this call. Tips 2 to 5 then get the first of them and tips 6 to 8 the second.
    ShowNextTip();
    for (int i = 1; i <= 4; ++i)
        Picture2[i] = picGetStarted;
    for (int i = 5; i <= 7; ++i)
        Picture2[i] = picTipsTricks;
}

void frmTip::ShowNextTip()
{
    ++varTipNumber;
    // After tip 10 the counter reaches 11 and goes back to 1.
    if (varTipNumber > TipsCount)
        varTipNumber = 1;
    setWindowTitle(QStringLiteral("Lets Get Started --") + QStringLiteral(" Tip ") + QString::number(varTipNumber)
                   + QStringLiteral(" of ") + QString::number(TipsCount));
    const int index = varTipNumber - 1;
    if (index >= 0 && index < static_cast<int>(Picture2.size()))
        Picture1->setPicture(Picture2[index]);
    // Tips without a text of their own skip the labels that do not exist.
    if (index >= 0 && index < static_cast<int>(Label1.size()))
        Label1[index]->show();
    // Hides the text of the tip before. Tip 9 has index 8, so it shows no label and hides
    // Label1[7]; tip 10 and tip 1 find nothing to hide. The wrap to tip 1 relies on this: with
    // TipsCount at 8, the last label would stay visible.
    if (index - 1 >= 0 && index - 1 < static_cast<int>(Label1.size()))
        Label1[index - 1]->hide();
    show();
}

void frmTip::cmdNextTip_Click() { ShowNextTip(); }

void frmTip::Picture1_Click() { cmdNextTip_Click(); }

void frmTip::cmdOk_Click() { Form_Unload(); }

void frmTip::Form_Unload()
{
    // The Close button, Escape and the title bar all lead here, so a repeated call must do
    // nothing.
    if (!m_loaded)
        return;
    m_loaded = false;
    hide();
    // ShowNextTip hides only the label just before the new one. Without this loop, a window closed
    // at tip 5 would reopen at tip 1 with Label1[4] still showing.
    for (ClickLabel* l : Label1)
        l->hide();
}

// QDialog calls this for Escape. The override takes the same path as the Close button, so the
// loaded flag and the labels are reset as well.
void frmTip::reject() { Form_Unload(); }

void frmTip::closeEvent(QCloseEvent* e)
{
    e->accept();
    Form_Unload();
}

// The tips window stays open whether or not the assistant starts; the message appears only when
// the start fails.
void frmTip::cmdAssistant_Click()
{
    if (Launcher::instance().start(QStringLiteral("tarvekassistant"), {}, Launcher::Show::Normal))
        return;
    MsgBox(frmSkin2::assistantLaunchError() + QStringLiteral(" Visit ") + SuiteInfo::helpPlace()
               + QStringLiteral(" for downloads and tips."),
           Mb::Critical | Mb::OKOnly, QStringLiteral("Program Launch Error 129"), this);
}
