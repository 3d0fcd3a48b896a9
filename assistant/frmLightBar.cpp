#include "platform/ProgramEnd.h"
#include "assistant/frmLightBar.h"

#include "assistant/AssistantTexts.h"
#include "assistant/PictureBox.h"
#include "platform/AppStart.h"
#include "platform/CaptionFit.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/FormTimer.h"
#include "platform/Geometry.h"
#include "platform/ImageButton.h"
#include "platform/Settings.h"
#include "platform/WebOpener.h"
#include "platform/Window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <exception>
#include <optional>

using StepTable::Op;
using StepTable::Runner;
namespace T = AssistantTexts;

namespace {

QString res(const char* file) { return QStringLiteral(":/assistant/") + QLatin1String(file); }

// Lamp places along the top strip (twips).
constexpr int kLampLeft[12] = {120, 480, 840, 1190, 1520, 1880, 2220, 2570, 2910, 3250, 3600, 3950};

// The controls of the three presentation panels, back to front within each panel.
struct Def {
    char kind;          // 'P' picture, 'N' line (x, y to w, h), 'L' label, 'C' command button
    const char* name;
    int panel;
    int x, y, w, h;
    const char* picture; // 'P'; for 'L': colour as "r,g,b" ("" default)
    const char* font;    // 'L': "" default, else family
    double pt;
    bool bold, italic;
    bool shown;
};

const Def kPanelDefs[] = {
    // Panel 0: opening screen, steps 1 to 6, finished screen.
    {'P', "imgform(0)", 0, 0, 1680, 4155, 3435, "screen_main.svg", "", 0, false, false, false},
    {'P', "imgform(1)", 0, 730, 2820, 2640, 1050, "screen_gallery.svg", "", 0, false, false, false},
    {'P', "imgform(2)", 0, 730, 2820, 2640, 1050, "screen_picture.svg", "", 0, false, false, false},
    {'P', "imgDot(0)", 0, 50, 1220, 180, 150, "dot.svg", "", 0, false, false, true},
    {'P', "imgDot(2)", 0, 50, 1810, 180, 150, "dot.svg", "", 0, false, false, false},
    {'P', "imgDot(4)", 0, 50, 2600, 180, 150, "dot.svg", "", 0, false, false, true},
    {'P', "imgDot(5)", 0, 45, 2670, 135, 135, "dot.svg", "", 0, false, false, false},
    {'P', "imgExclamation(2)", 0, 0, 1200, 195, 195, "exclamation.svg", "", 0, false, false, false},
    {'P', "imgExclamation(3)", 0, 50, 1230, 135, 150, "exclamation.svg", "", 0, false, false, false},
    {'P', "imgExclamation(4)", 0, 0, 1200, 255, 255, "exclamation.svg", "", 0, false, false, false},
    {'P', "imgExclamation(6)", 0, 50, 1170, 255, 255, "star.svg", "", 0, false, false, false},
    {'P', "imgExclamation(8)", 0, 120, 3000, 375, 375, "globe.svg", "", 0, false, false, false},
    {'L', "lblInfo1(0)", 0, 240, 1200, 3615, 1215, "", "", 0, false, false, true},
    {'L', "lblInfo1(1)", 0, 240, 1200, 3615, 495, "0,0,0", "", 0, false, false, false},
    {'L', "lblInfo1(2)", 0, 240, 1200, 3615, 495, "0,0,192", "", 0, false, false, false},
    {'L', "lblInfo1(3)", 0, 240, 1200, 3615, 495, "192,0,0", "", 0, false, false, false},
    {'L', "lblInfo1(4)", 0, 240, 1200, 3615, 495, "0,128,0", "", 0, false, false, false},
    {'L', "lblInfo1(6)", 0, 270, 1200, 3615, 495, "255,0,0", "", 0, false, false, false},
    {'L', "lblInfo1(7)", 0, 240, 1200, 3615, 495, "0,0,192", "", 0, false, false, false},
    {'L', "lblInfo1(18)", 0, 360, 1200, 3495, 375, "0,128,0", "Sylfaen", 11.25, true, true, false},
    {'L', "lblInfo1(19)", 0, 240, 1800, 3495, 735, "0,0,0", "", 0, false, false, false},
    {'L', "lblInfo1(20)", 0, 240, 2640, 3495, 375, "0,0,192", "", 0, false, false, false},
    {'L', "lblInfo1(21)", 0, 240, 1800, 3495, 495, "0,0,0", "", 0, false, false, false},
    {'L', "lblInfo1(22)", 0, 240, 2600, 3615, 495, "0,0,0", "", 0, false, false, true},
    {'C', "cmdWebTarvek", 0, 600, 3000, 1575, 375, "", "Arial", 8.25, true, false, false},
    {'C', "cmdClose", 0, 2160, 3000, 1575, 375, "", "Arial", 8.25, true, false, false},
    // Panel 1: steps 7 to 16, pictures of the main program's controls.
    {'P', "imgButton(1)", 1, 600, 2160, 3225, 495, "ctl_address.svg", "", 0, false, false, false},
    {'P', "imgButton(2)", 1, 720, 2160, 2535, 495, "ctl_folder.svg", "", 0, false, false, false},
    {'P', "imgButton(3)", 1, 3120, 2400, 705, 705, "ctl_search.svg", "", 0, false, false, false},
    {'P', "imgButton(4)", 1, 3120, 2400, 705, 705, "ctl_cancel.svg", "", 0, false, false, false},
    {'P', "imgButton(5)", 1, 3120, 2400, 705, 705, "ctl_reset.svg", "", 0, false, false, false},
    {'P', "imgButton(6)", 1, 1080, 2160, 1545, 465, "ctl_tarvek.svg", "", 0, false, false, false},
    {'P', "imgButton(7)", 1, 1680, 2280, 360, 360, "ctl_details.svg", "", 0, false, false, false},
    {'P', "imgButton(11)", 1, 1680, 2160, 480, 480, "ctl_arrow.svg", "", 0, false, false, false},
    {'P', "imgButtonSmall(4)", 1, 3170, 1505, 175, 175, "small_cancel.svg", "", 0, false, false, false},
    {'P', "imgButtonSmall(5)", 1, 3170, 1505, 175, 175, "small_reset.svg", "", 0, false, false, false},
    {'P', "imgButtonSmall(6)", 1, 2760, 1680, 525, 165, "small_tarvek.svg", "", 0, false, false, false},
    {'P', "imgDot(1)", 1, 30, 2740, 180, 150, "dot.svg", "", 0, false, false, false},
    {'P', "imgDot(3)", 1, -360, 2040, 570, 420, "pointer.svg", "", 0, false, false, true},
    {'P', "imgExclamation(0)", 1, 30, 2040, 195, 195, "exclamation.svg", "", 0, false, false, false},
    {'P', "imgExclamation(1)", 1, 30, 2730, 195, 195, "exclamation.svg", "", 0, false, false, false},
    {'N', "lineButton(1)", 1, 360, 1560, 840, 2160, "", "", 0, false, false, false},
    {'N', "lineButton(2)", 1, 240, 1800, 720, 2160, "", "", 0, false, false, false},
    {'N', "lineButton(3)", 1, 3240, 1680, 3360, 2410, "", "", 0, false, false, false},
    {'N', "lineButton(6)", 1, 2880, 1800, 1920, 2160, "", "", 0, false, false, false},
    {'N', "lineButton(7)", 1, 3720, 1800, 1800, 2280, "", "", 0, false, false, false},
    {'N', "lineButton(11)", 1, 3000, 1560, 2040, 2160, "", "", 0, false, false, false},
    {'L', "lblButton(1)", 1, 240, 2730, 2655, 735, "0,0,0", "", 0, false, false, false},
    {'L', "lblButton(2)", 1, 240, 2730, 3015, 735, "0,0,0", "", 0, false, false, false},
    {'L', "lblButton(3)", 1, 240, 2040, 2535, 735, "0,0,0", "", 0, false, false, false},
    {'L', "lblButton(4)", 1, 240, 2040, 2535, 735, "192,0,0", "", 0, false, false, false},
    {'L', "lblButton(5)", 1, 240, 2040, 2535, 735, "192,0,0", "", 0, false, false, false},
    {'L', "lblButton(6)", 1, 240, 2730, 3015, 615, "0,0,0", "", 0, false, false, false},
    {'L', "lblButton(7)", 1, 240, 2730, 2895, 615, "192,0,0", "", 0, false, false, false},
    {'L', "lblButton(8)", 1, 240, 2760, 3615, 615, "192,0,0", "", 0, false, false, false},
    {'L', "lblButton(11)", 1, 240, 2730, 2895, 735, "192,0,0", "", 0, false, false, false},
    {'L', "lblButton(12)", 1, 240, 2730, 3015, 615, "192,0,0", "", 0, false, false, false},
    {'L', "lblSteps(1)", 1, 3000, 3120, 975, 375, "0,0,255", "Sylfaen", 12, true, true, false},
    {'L', "lblSteps(3)", 1, 1560, 3120, 975, 375, "0,0,255", "Sylfaen", 12, true, true, false},
    // Panel 2: steps 17 to 26, pictures of the download window and the viewer.
    {'P', "imgButton(0)", 2, 120, 3070, 1105, 45, "bar_thin.svg", "", 0, false, false, true},
    {'P', "imgButton(9)", 2, 2115, 2520, 2475, 270, "dl_categories.svg", "", 0, false, false, false},
    {'P', "imgButton(10)", 2, 2760, 2400, 360, 360, "dl_favorite.svg", "", 0, false, false, false},
    {'P', "imgButton(15)", 2, 2760, 2400, 360, 360, "dl_viewshow.svg", "", 0, false, false, false},
    {'P', "imgButton(16)", 2, 2760, 2400, 360, 360, "dl_viewer.svg", "", 0, false, false, false},
    {'P', "imgButton(12)", 2, 2400, 2280, 1275, 765, "dl_webshow.svg", "", 0, false, false, false},
    {'P', "imgButton(13)", 2, 2400, 2400, 1110, 375, "dl_return.svg", "", 0, false, false, false},
    {'P', "imgButton(14)", 2, 2640, 2520, 870, 225, "dl_playshow.svg", "", 0, false, false, false},
    {'P', "imgDot(7)", 2, 2110, 1200, 180, 150, "dot.svg", "", 0, false, false, false},
    {'P', "imgDot(8)", 2, 2110, 2280, 180, 150, "dot.svg", "", 0, false, false, false},
    {'P', "imgExclamation(5)", 2, 2070, 1200, 195, 195, "exclamation.svg", "", 0, false, false, false},
    {'P', "imgExclamation(7)", 2, 2080, 1200, 195, 195, "exclamation.svg", "", 0, false, false, false},
    {'N', "lineButton(0)", 2, 1200, 3120, 2760, 2640, "", "", 0, false, false, false},
    {'N', "lineButton(4)", 2, 600, 3120, 3360, 2760, "", "", 0, false, false, false},
    {'N', "lineButton(5)", 2, 1920, 1800, 2640, 2280, "", "", 0, false, false, false},
    {'N', "lineButton(9)", 2, 1440, 1920, 2520, 2640, "", "", 0, false, false, false},
    {'N', "lineButton(10)", 2, 1560, 2160, 2760, 2640, "", "", 0, false, false, false},
    {'N', "lineButton(12)", 2, 1680, 1920, 2880, 2520, "", "", 0, false, false, false},
    {'N', "lineButton(13)", 2, 1680, 2160, 2880, 2520, "", "", 0, false, false, false},
    {'N', "lineButton(14)", 2, 240, 3120, 2760, 2640, "", "", 0, false, false, false},
    {'L', "lblInfo1(5)", 2, 2280, 1200, 1575, 975, "0,0,0", "", 0, false, false, false},
    {'L', "lblInfo1(8)", 2, 2280, 1200, 1575, 975, "0,0,0", "", 0, false, false, false},
    {'L', "lblInfo1(9)", 2, 2280, 2280, 1575, 975, "0,0,0", "", 0, false, false, false},
    {'L', "lblInfo1(10)", 2, 2280, 1200, 1575, 975, "0,0,0", "", 0, false, false, false},
    {'L', "lblInfo1(11)", 2, 2280, 1200, 1575, 975, "", "", 0, false, false, false},
    {'L', "lblInfo1(12)", 2, 2280, 1200, 1575, 975, "0,128,0", "", 0, false, false, false},
    {'L', "lblInfo1(13)", 2, 2280, 1200, 1575, 975, "0,0,192", "", 0, false, false, false},
    {'L', "lblInfo1(14)", 2, 2280, 1200, 1575, 735, "192,0,0", "", 0, false, false, false},
    {'L', "lblInfo1(15)", 2, 2280, 1200, 1575, 735, "0,0,0", "", 0, false, false, false},
    {'L', "lblInfo1(16)", 2, 2280, 1200, 1575, 975, "0,0,0", "", 0, false, false, false},
    {'L', "lblInfo1(17)", 2, 2280, 1200, 1575, 975, "0,0,0", "", 0, false, false, false},
};

QString panelText(const QString& name)
{
    static const QHash<QString, QString> texts = {
        {"lblInfo1(0)", "Web Tarvek is a IE web browser helper program. Browse the web like normal and "
                        "have the program standing by. When you run across a set of pictures or videos "
                        "that you want, don't take the time to click and save them all. Use Web Tarvek "
                        "to download all of the files to your hard drive!"},
        {"lblInfo1(1)", "Launch Web Tarvek and Internet Explorer web page browser. It should look "
                        "something like this."},
        {"lblInfo1(2)", "Visit a thumbnail gallery picture web site and find a thumbnail to picture "
                        "gallery web page."},
        {"lblInfo1(3)", "Web Tarvek does NOT rip the main thumbnail gallery page with links to lots of "
                        "unknown sites!"},
        {"lblInfo1(4)", "So click a link and visit a thumbnail to full size picture web page. Now your "
                        "ready to search!"},
        {"lblInfo1(5)", "Use the Web Show option and set a delay time between saving pictures from the net."},
        {"lblInfo1(6)", "Programs that rip the main page can take a while to work and fill your drive "
                        "full of 'junk' graphics! "},
        {"lblInfo1(7)", "Web Tarvek is selective and automatically saves movies and thumbnail to full "
                        "size picture links!"},
        {"lblInfo1(8)", "The thumbnail picture downloader program will open after the Tarvek button has "
                        "been pressed."},
        {"lblInfo1(9)", "The pictures will be shown as they are being saved to the hard drive."},
        {"lblInfo1(10)", "After the download  process is finished you can play a picture show."},
        {"lblInfo1(11)", "While watching a show you can save favorite pictures 11 different ways!"},
        {"lblInfo1(12)", "Save favorites in the unsorted category. Used to save general favorites."},
        {"lblInfo1(13)", "Save sorted favorite pictures in up to 10 different catagories."},
        {"lblInfo1(14)", "Name the sorted favorites categories what ever you want."},
        {"lblInfo1(15)", "View a picture show of your general and sorted favorites."},
        {"lblInfo1(16)", "Use the Web Tarvek viewer program to open images, watch slide shows and "
                         "thumbnail pictures."},
        {"lblInfo1(17)", "When your finished and you want to search for more pictures click the Return "
                         "button."},
        {"lblInfo1(18)", "This concludes the presentation!"},
        {"lblInfo1(19)", "Web Tarvek has many other useful features not described in this presentation. "
                         "Consult the help file or the tips and hints area for more information!"},
        {"lblInfo1(20)", "Visit " + T::kProductHost + " for helpful information."},
        {"lblInfo1(21)", "Run the program in the upper corner of the screen and surf the Internet with "
                         "IE like normal."},
        {"lblInfo1(22)", "Click the Play button to view a short demonstration showing how to get started "
                         "using Web Tarvek!"},
        {"lblButton(1)", "Notice how the web address of the page your viewing using IE browser shows up in "
                         "the Tarvek address box."},
        {"lblButton(2)", "Set the location where you want to save your downloaded pictures. Click the "
                         "Folder button and browse your hard drive."},
        {"lblButton(3)", "Click the Search button to check the current web page for pictures."},
        {"lblButton(4)", "Click the Cancel button if you want to stop searching for pictures."},
        {"lblButton(5)", "Click the Reset button to return to the search for pictures mode."},
        {"lblButton(6)", "After the search is finished and pictures have been found click the Tarvek "
                         "button."},
        {"lblButton(7)", "Click the Details button after the search is finished to view the found files "
                         "list. Click again to view the web browser."},
        {"lblButton(8)", "You can set the Delay Time between showing downloaded pictures. Many other "
                         "options are available while downloading files."},
        {"lblButton(11)", "If your using a browser other than Internet Explorer then copy and paste the "
                          "web URL into the address box."},
        {"lblButton(12)", "Click the Down Arrow to view a list of previously found web pages. Useful when "
                          "you have many web pages open."},
    };
    return texts.value(name);
}

// The panels' texts fill their boxes closely; the narrower metric-compatible families keep
// them inside (the wide general stand-in would cut their last lines off).
QFont labelFont(const QString& family, double pt, bool bold, bool italic)
{
    QFont f = Fonts::make(family, pt, bold, italic);
    if (family == QLatin1String("Sylfaen")) f.setFamily(QStringLiteral("Liberation Serif"));
    else f.setFamily(QStringLiteral("Liberation Sans Narrow"));
    return f;
}

std::optional<int16_t> add16(int a, int b)
{
    const int s = a + b;
    if (s < -32768 || s > 32767) return std::nullopt;
    return static_cast<int16_t>(s);
}

frmLightBar* g_instance = nullptr;

} // namespace

frmLightBar* frmLightBar::instance()
{
    if (!g_instance) g_instance = new frmLightBar;
    return g_instance;
}

frmLightBar::frmLightBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmLightBar"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Getting Started Assistant"));
    setWindowIcon(QIcon(res("icon.svg")));
    setFixedSize(tw(4335), tw(4965));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);

    buildChrome();
    buildPanels();

    timerPlay = new FormTimer(this, 12000, false);
    timerScroll = new FormTimer(this, 85, true);
    timerCascade = new FormTimer(this, 50, true);
    timerFlash = new FormTimer(this, 120, false);
    connect(timerPlay, &FormTimer::timeout, this, &frmLightBar::timerPlay_Timer);
    connect(timerScroll, &FormTimer::timeout, this, &frmLightBar::timerScroll_Timer);
    connect(timerCascade, &FormTimer::timeout, this, &frmLightBar::timerCascade_Timer);
    connect(timerFlash, &FormTimer::timeout, this, &frmLightBar::timerFlash_Timer);
}

frmLightBar::~frmLightBar()
{
    if (g_instance == this) g_instance = nullptr;
}

void frmLightBar::buildChrome()
{
    auto* background = new PictureBox(this, res("background.svg"));
    background->setGeometry(rect());

    for (int i = 0; i < 12; ++i) {
        imgLightOn[i] = new PictureBox(this, res("lamp.svg"));
        imgLightOn[i]->setGeometry(twRect(0, 0, 270, 180));
        imgLightOn[i]->hide();
    }
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(tw(120), tw(360));
    Label1->setFont(Fonts::make(QStringLiteral("Arial"), 8.25));
    Label1->setStyleSheet(QStringLiteral("color: rgb(255,255,0); background: transparent;"));
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label1->setProperty(CaptionFit::kRunningText, true); // the ticker runs through the bar
    imgDecor = new PictureBox(this, res("decor.svg"));
    imgDecor->setGeometry(twRect(4200, 360, 150, 195));

    Picture1 = new PictureBox(this, res("buttonbar.svg"));
    Picture1->setObjectName(QStringLiteral("Picture1(0)"));
    Picture1->setGeometry(twRect(0, 600, 4350, 3990));
    Picture1->setFocusPolicy(Qt::ClickFocus);

    auto button = [this](const char* name, const char* pic, int x, int w, const QString& tip,
                         bool shown) {
        auto* b = new ImageButton(Picture1, res(pic));
        b->setObjectName(QLatin1String(name));
        b->setGeometry(twRect(x, 3600, w, 240));
        b->setToolTip(tip);
        b->setVisible(shown);
        m_controls.insert(QLatin1String(name), b);
        return b;
    };
    const QString tipRR = QStringLiteral("Previous Step");
    const QString tipPlay = QStringLiteral("Run Getting Started Assistant");
    const QString tipPause = QStringLiteral("Pause Getting Started Assistant");
    const QString tipFF = QStringLiteral("Next Step");
    btnRR = button("btnRR", "btn_rr.svg", 370, 300, tipRR, true);
    btnPlay = button("btnPlay", "btn_play.svg", 728, 240, tipPlay, true);
    btnPause = button("btnPause", "btn_pause.svg", 728, 255, tipPause, false);
    btnFF = button("btnFF", "btn_ff.svg", 1030, 300, tipFF, true);
    btnRR_pressed = button("btnRR_pressed", "btn_rr_pressed.svg", 370, 300, tipRR, false);
    btnPlay_pressed = button("btnPlay_pressed", "btn_play_pressed.svg", 728, 240, tipPlay, false);
    btnPause_pressed = button("btnPause_pressed", "btn_pause_pressed.svg", 728, 255, tipPause, false);
    btnFF_pressed = button("btnFF_pressed", "btn_ff_pressed.svg", 1030, 300, tipFF, false);
    connect(btnRR, &ClickLabel::clicked, this, &frmLightBar::btnRR_Click);
    connect(btnPlay, &ClickLabel::clicked, this, &frmLightBar::btnPlay_Click);
    connect(btnPause, &ClickLabel::clicked, this, &frmLightBar::btnPause_Click);
    connect(btnFF, &ClickLabel::clicked, this, &frmLightBar::btnFF_Click);

    // Lower bar.
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twRect(0, 4560, 4335, 410));
    Frame1->setAutoFillBackground(true);
    QPalette fp = Frame1->palette();
    fp.setColor(QPalette::Window, QColor(192, 192, 255));
    Frame1->setPalette(fp);

    chkNextTime = new QCheckBox(QStringLiteral("Dont Show Next Startup"), Frame1);
    chkNextTime->setObjectName(QStringLiteral("chkNextTime"));
    chkNextTime->setGeometry(twRect(120, 120, 2055, 255));
    chkNextTime->setFont(Fonts::make(QStringLiteral("Arial Narrow"), 8.25));
    chkNextTime->setToolTip(QStringLiteral("Don't Show Assistant Next Time The Program Runs"));
    Controls::onChange(chkNextTime, this, [this] { chkNextTime_Click(); });

    const QString speedStyle = QStringLiteral(
        "QPushButton { background: rgb(192,192,192); border: 1px solid rgb(96,96,96); padding: 0; }"
        "QPushButton:pressed { background: rgb(160,160,160); }");
    cmdSlower = new QPushButton(QStringLiteral("-"), Frame1);
    cmdSlower->setObjectName(QStringLiteral("cmdSlower"));
    cmdSlower->setGeometry(twRect(2160, 140, 135, 240));
    cmdSlower->setFont(Fonts::make(QStringLiteral("MS Sans Serif"), 9.75, true));
    cmdSlower->setToolTip(QStringLiteral("Decrease Presentation Speed By 1 Second"));
    cmdSlower->setStyleSheet(speedStyle);
    cmdFaster = new QPushButton(QStringLiteral("+"), Frame1);
    cmdFaster->setObjectName(QStringLiteral("cmdFaster"));
    cmdFaster->setGeometry(twRect(2280, 140, 135, 240));
    // The stand-in for the form's font draws a plus sign wider than this nine-pixel button.
    cmdFaster->setFont(Fonts::make(QStringLiteral("Arial"), 9));
    cmdFaster->setToolTip(QStringLiteral("Increase Presentation Speed By 1 Second (60 sec. Max)"));
    cmdFaster->setStyleSheet(speedStyle);
    connect(cmdSlower, &QPushButton::clicked, this, &frmLightBar::cmdSlower_Click);
    connect(cmdFaster, &QPushButton::clicked, this, &frmLightBar::cmdFaster_Click);

    Label2 = new QLabel(QStringLiteral("Presentation Speed"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twRect(2460, 120, 1215, 255));
    Label2->setFont(Fonts::make(QStringLiteral("Arial Narrow"), 8.25));
    Label2->setToolTip(QStringLiteral("Default Presentation Speed Is 12 Seconds"));

    auto image = [this](const char* name, const char* pic, int x, int w, const QString& tip) {
        auto* b = new ImageButton(Frame1, res(pic));
        b->setObjectName(QLatin1String(name));
        b->setGeometry(twRect(x, 135, w, w));
        b->setToolTip(tip);
        return b;
    };
    cmdHelp = image("cmdHelp", "help.svg", 3840, 240, QStringLiteral("New Users Get Help"));
    cmdHelp_pressed = image("cmdHelp_pressed", "help_pressed.svg", 3840, 240, QString());
    cmdHelp_pressed->hide();
    Image7 = image("Image7", "exit.svg", 4080, 240, QStringLiteral("Exit Program"));
    Image6 = image("Image6", "exit_pressed.svg", 4080, 225, QString());
    Image6->hide();
    connect(cmdHelp, &ClickLabel::clicked, this, &frmLightBar::cmdHelp_Click);
    connect(Image7, &ClickLabel::clicked, this, &frmLightBar::Image7_Click);
    m_controls.insert(QStringLiteral("btnPause"), btnPause);
}

void frmLightBar::buildPanels()
{
    for (int i = 0; i < 3; ++i) {
        const QString bg = QStringLiteral(":/assistant/panel%1.svg").arg(i);
        Picture2[i] = new PictureBox(this, bg);
        Picture2[i]->setObjectName(QStringLiteral("Picture2(%1)").arg(i));
        Picture2[i]->setGeometry(twRect(230, 730, 3945, 3435));
        Picture2[i]->setAutoFillBackground(true);
        Picture2[i]->setVisible(i == 0);
        m_controls.insert(Picture2[i]->objectName(), Picture2[i]);
    }
    auto index = [](const QString& name) {
        const int open = name.indexOf('(');
        return name.mid(open + 1, name.size() - open - 2).toInt();
    };
    for (const Def& d : kPanelDefs) {
        const QString name = QString::fromLatin1(d.name);
        QWidget* panel = Picture2[d.panel];
        QWidget* w = nullptr;
        const int i = index(name);
        if (d.kind == 'P') {
            auto* p = new PictureBox(panel, res(d.picture));
            p->setGeometry(twRect(d.x, d.y, d.w, d.h));
            if (name.startsWith(QLatin1String("imgDot("))) imgDot[i] = p;
            else if (name.startsWith(QLatin1String("imgExclamation("))) imgExclamation[i] = p;
            else if (name.startsWith(QLatin1String("imgform("))) imgform[i] = p;
            else if (name.startsWith(QLatin1String("imgButtonSmall("))) imgButtonSmall[i] = p;
            else imgButton[i] = p;
            w = p;
        } else if (d.kind == 'N') {
            lineButton[i] = new LineItem(panel, d.x, d.y, d.w, d.h);
            w = lineButton[i];
        } else if (d.kind == 'L') {
            auto* l = new QLabel(panelText(name), panel);
            l->setGeometry(twRect(d.x, d.y, d.w, d.h));
            l->setWordWrap(true);
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            l->setTextFormat(Qt::PlainText);
            l->setFont(*d.font ? labelFont(QLatin1String(d.font), d.pt, d.bold, d.italic)
                               : labelFont(QStringLiteral("MS Sans Serif"), 8.25, false, false));
            QColor fore(Qt::black);
            QColor back(Qt::white);
            if (*d.picture) {
                const QStringList rgb = QString::fromLatin1(d.picture).split(',');
                fore = QColor(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt());
            }
            if (name.startsWith(QLatin1String("lblSteps("))) {
                back = QColor(224, 224, 224);
                l->setAlignment(Qt::AlignCenter);
            }
            l->setStyleSheet(QStringLiteral("color: %1; background: %2;")
                                 .arg(fore.name(), back.name()));
            if (name.startsWith(QLatin1String("lblInfo1("))) lblInfo1[i] = l;
            else if (name.startsWith(QLatin1String("lblButton("))) lblButton[i] = l;
            else lblSteps[i] = l;
            w = l;
        } else {
            auto* b = new QPushButton(panel);
            b->setGeometry(twRect(d.x, d.y, d.w, d.h));
            b->setFont(Fonts::make(QLatin1String(d.font), d.pt, d.bold));
            b->setStyleSheet(QStringLiteral(
                "QPushButton { background: rgb(192,192,192); border: 2px outset rgb(224,224,224); }"
                "QPushButton:pressed { border-style: inset; }"));
            if (name == QLatin1String("cmdWebTarvek")) {
                b->setText(QLatin1Char('&') + T::kProductDomain);
                b->setToolTip(QStringLiteral("Visit ") + T::kProductHost);
                connect(b, &QPushButton::clicked, this, &frmLightBar::cmdWebTarvek_Click);
                cmdWebTarvek = b;
            } else {
                b->setText(QStringLiteral("&Close"));
                b->setToolTip(QStringLiteral("Exit The Getting Started Assistant"));
                connect(b, &QPushButton::clicked, this, &frmLightBar::cmdClose_Click);
                cmdClose = b;
            }
            w = b;
        }
        w->setObjectName(name);
        w->setVisible(d.shown);
        m_controls.insert(name, w);
    }
    imgExclamation[8]->setToolTip(QStringLiteral("Visit ") + T::kMakerHost);
    // The bar picture of panel 2 stays shown; the panels above the button bar.
    for (auto* p : Picture2) p->raise();
    Frame1->raise();
}

QWidget* frmLightBar::control(const QString& name) const { return m_controls.value(name); }

// ---------------------------------------------------------------- start-up

void frmLightBar::Form_Load()
{
    Window::setTopMost(this, true);
    indCounter = 0;
    indTimeControl = 0;
    strCaption = T::intro();
    strCaption2 = strCaption;
    place();
    if (Settings::toInt16(Settings::get(QStringLiteral("Tips"), QStringLiteral("0"))).value_or(0) == 1)
        Controls::setValue(chkNextTime, 1);
    for (int i = 0; i < 12; ++i) imgLightOn[i]->setGeometry(twRect(kLampLeft[i], 120, 270, 180));
    imgLightOn[0]->show();
    AppStart::showFirstWindow(this);
}

void frmLightBar::place()
{
    std::optional<int> top;
    std::optional<int> left;
    if (Settings::toInt16(Settings::get(QStringLiteral("Running"))).value_or(0) == 1) {
        top = add16(Settings::toInt16(Settings::get(QStringLiteral("Top"))).value_or(0), 2150);
        left = add16(Settings::toInt16(Settings::get(QStringLiteral("Left"))).value_or(0), 1900);
    }
    Window::placeFrame(this, [this, top, left](QSize frame) {
        const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        const QRect screenPx = s ? s->geometry() : QRect(0, 0, 1024, 768);
        auto half = [](double x) { return roundHalfEven(roundHalfEven(x) / 2.0); };
        // Centred on the screen by the window's outer size, where a placement sum does not fit.
        m_leftTw = left.value_or(
            static_cast<int>(roundHalfEven(half(toTwips(screenPx.width())) - toTwips(frame.width()) / 2.0)));
        m_topTw = top.value_or(
            static_cast<int>(roundHalfEven(half(toTwips(screenPx.height())) - toTwips(frame.height()) / 2.0)));
        return QPoint(tw(m_leftTw), tw(m_topTw));
    });
}

void frmLightBar::chkNextTime_Click()
{
    Settings::set(QStringLiteral("Tips"),
                  Controls::value(chkNextTime) == 1 ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmLightBar::cmdHelp_Click()
{
    cmdHelp_pressed->show();
    if (!wait(300)) return;
    cmdHelp_pressed->hide();
    cmdWebTarvek_Click();
}

void frmLightBar::cmdWebTarvek_Click()
{
    // The desktop's browsers only; never a program at a guessed path.
    WebOpener::openOrTell(T::productAddress(), {T::browserErrorText(), T::kBrowserErrorTitle, Mb::OKOnly | Mb::Critical, this},
                          false);
}

// ---------------------------------------------------------------- ending

void frmLightBar::cmdClose_Click() { endProgram(); }

void frmLightBar::Image7_Click()
{
    Image6->show();
    if (!wait(300)) return;
    Image6->hide();
    if (!wait(300)) return;
    endProgram();
}

void frmLightBar::closeEvent(QCloseEvent* e)
{
    e->accept();
    endProgram();
}

void frmLightBar::endProgram()
{
    if (m_ending) return;
    m_ending = true;
    for (FormTimer* t : {timerPlay, timerScroll, timerCascade, timerFlash}) t->setEnabled(false);
    hide();
    ProgramEnd::endProgram();
}

bool frmLightBar::wait(int ms)
{
    if (m_ending) return false;
    if (!m_instant) Pause(ms);
    return !m_ending;
}

// ---------------------------------------------------------------- steps

void frmLightBar::startFlash()
{
    timerCascade->setEnabled(false);
    timerFlash->setEnabled(true);
}

void frmLightBar::setStepButtons(bool on)
{
    btnFF->setEnabled(on);
    btnRR->setEnabled(on);
}

QString frmLightBar::stepTimeText(int blanks) const
{
    return T::blanks(blanks) + T::stepTime(timerPlay->interval());
}

QString frmLightBar::manualText() const
{
    return timerPlay->enabled() ? stepTimeText(213) : T::blanks(213) + T::kClickPlay;
}

void frmLightBar::runArm(Runner runner, int k)
{
    static const auto arms = [] {
        std::array<QVector<StepTable::Arm>, 4> a;
        try {
            for (Runner r : {Runner::Tick, Runner::Play, Runner::Next, Runner::Previous})
                for (int i = 0; i < StepTable::kArms; ++i)
                    a[static_cast<int>(r)] << StepTable::armFor(r, i);
        } catch (const std::exception& e) {
            qWarning("step table: %s", e.what());
            a = {};
        }
        return a;
    }();
    const auto& table = arms[static_cast<int>(runner)];
    if (k < 0 || k >= table.size()) return;
    const int to = StepTable::newStep(k);
    for (const Op& op : table[k]) {
        if (m_ending) return;
        switch (op.kind) {
        case Op::SetStep: indStep = static_cast<int16_t>(to); break;
        case Op::Flash: startFlash(); break;
        case Op::Caption: setWindowTitle(StepTable::caption(to)); break;
        case Op::Disable: setStepButtons(false); break;
        case Op::TimerOff: timerPlay->setEnabled(false); break;
        case Op::Begin: break;
        case Op::Ticker:
            if (op.control == QLatin1String("T1")) StartTicker(stepTimeText(207));
            else if (op.control == QLatin1String("T2")) StartTicker(T::blanks(207) + T::kFinished);
            else StartTicker(manualText());
            break;
        case Op::Wait:
            if (!wait(op.ms)) return;
            break;
        case Op::Show:
        case Op::Hide:
            if (QWidget* w = control(op.control)) w->setVisible(op.kind == Op::Show);
            break;
        case Op::Text:
            if (auto* l = qobject_cast<QLabel*>(control(op.control))) l->setText(op.text);
            break;
        }
    }
}

void frmLightBar::ShowStep()
{
    if (indStep >= 0 && indStep <= StepTable::kSteps) runArm(Runner::Tick, indStep);
}

void frmLightBar::selection(Runner runner)
{
    const int last = runner == Runner::Previous ? StepTable::kSteps - 1 : StepTable::kSteps;
    if (indStep >= 0 && indStep <= last) runArm(runner, indStep);
}

// Runs one runner's step with the guard held. A tick or a Play that comes due meanwhile is
// kept and run here once the step has ended, so steps never interleave.
void frmLightBar::runGuarded(Runner runner)
{
    m_stepRunning = true;
    if (runner == Runner::Tick) ShowStep();
    else selection(runner);
    while (!m_ending) {
        if (m_playPending) {
            m_playPending = false;
            m_tickPending = false;
            selection(Runner::Play);
        } else if (m_tickPending) {
            m_tickPending = false;
            if (timerPlay->enabled()) ShowStep();
        } else {
            break;
        }
    }
    m_stepRunning = false;
}

void frmLightBar::timerPlay_Timer()
{
    if (m_stepRunning) {
        m_tickPending = true;
        return;
    }
    setStepButtons(false);
    runGuarded(Runner::Tick);
    if (!m_ending) setStepButtons(true);
}

void frmLightBar::btnPlay_Click()
{
    btnPlay_pressed->show();
    if (!wait(400)) return;
    btnPlay_pressed->hide();
    if (!wait(400)) return;
    setStepButtons(false);
    btnPause->show();
    StartTicker(stepTimeText(207));
    startFlash();
    timerPlay->setEnabled(true);
    if (m_stepRunning) {
        m_playPending = true;   // the running step's runner shows it when its step ends
        return;
    }
    runGuarded(Runner::Play);
    if (!m_ending) setStepButtons(true);
}

void frmLightBar::btnPause_Click()
{
    btnPause_pressed->show();
    if (!wait(400)) return;
    btnPause_pressed->hide();
    if (!wait(400)) return;
    btnPause->hide();
    timerPlay->setEnabled(false);
    ++m_pauseCount;
    StartTicker(T::blanks(168) + T::kPaused);
    startFlash();
}

// The common start of Next and Previous: the pressed look, the step guard, and a restart of
// the play count in which a Pause pressed during the gap stays paused. False: do nothing more.
bool frmLightBar::beginStepButton(QWidget* pressed, int pressedMs)
{
    if (m_stepRunning) return false;
    pressed->show();
    if (!wait(pressedMs)) return false;
    pressed->hide();
    if (m_stepRunning) return false;
    setStepButtons(false);
    m_stepRunning = true;
    if (timerPlay->enabled()) {
        const unsigned pauses = m_pauseCount;
        timerPlay->setEnabled(false);
        wait(100);
        if (!m_ending && m_pauseCount == pauses) timerPlay->setEnabled(true);
    }
    return !m_ending;
}

void frmLightBar::btnFF_Click()
{
    if (Controls::isShown(cmdClose)) {
        Beep();
        return;
    }
    if (!beginStepButton(btnFF_pressed, 400)) return;
    runGuarded(Runner::Next);
    if (!m_ending) setStepButtons(true);
}

void frmLightBar::btnRR_Click()
{
    if (Controls::isShown(lblInfo1[0]) || Controls::isShown(lblInfo1[1])) {
        Beep();
        return;
    }
    if (!beginStepButton(btnRR_pressed, 440)) return;
    if (Controls::isShown(cmdClose)) indStep = 25;
    else indStep = static_cast<int16_t>(indStep - 2);
    runGuarded(Runner::Previous);
    if (!m_ending) setStepButtons(true);
}

// "+" and "-": one second more or less between steps within the bounds, the ticker told when
// playing; a beep at a bound.
void frmLightBar::changeSpeed(QWidget* button, int deltaMs, bool allowed)
{
    button->setEnabled(false);
    if (allowed) {
        timerPlay->setInterval(timerPlay->interval() + deltaMs);
        if (timerPlay->enabled()) {
            Label1->setText(QStringLiteral(" "));
            Label1->adjustSize();
            strCaption = QStringLiteral(" ");
            strCaption = stepTimeText(207);
            strCaption2 = strCaption;
        }
    } else {
        Picture1->setFocus();
        Beep();
    }
    Picture1->setFocus();
    if (!wait(300)) return;
    button->setEnabled(true);
}

void frmLightBar::cmdFaster_Click() { changeSpeed(cmdFaster, 1000, timerPlay->interval() < 61000); }

void frmLightBar::cmdSlower_Click() { changeSpeed(cmdSlower, -1000, timerPlay->interval() > 1000); }

// ---------------------------------------------------------------- ticker

void frmLightBar::StartTicker(const QString& text)
{
    timerScroll->setEnabled(false);
    Label1->setText(QStringLiteral(" "));
    Label1->adjustSize();
    strCaption = QStringLiteral(" ");
    if (!text.isEmpty()) strCaption = text;
    strCaption2 = strCaption;
    timerScroll->setEnabled(true);
}

void frmLightBar::timerScroll_Timer()
{
    varLength = static_cast<int16_t>(strCaption2.size());
    if (varLength == 1) {
        strCaption2 = strCaption;
        timerScroll->setInterval(85);
        indTimeControl = 0;
    } else {
        strScroll = strCaption2.mid(1);
        if (indTimeControl == 0) {
            strScroll2 = strCaption2.left(2);
            if (strScroll2 != QLatin1String("  ")) {
                indTimeControl = 1;
                timerScroll->setInterval(85);
            }
        }
        strCaption2 = strScroll;
    }
    Label1->setText(strScroll);
    Label1->adjustSize();
}

// ---------------------------------------------------------------- light bar

void frmLightBar::timerCascade_Timer()
{
    for (int k = 0; k < 12; ++k) {
        if (!imgLightOn[k]->isHidden()) {
            imgLightOn[k]->hide();
            imgLightOn[(k + 1) % 12]->show();
            break;
        }
    }
    update();
}

void frmLightBar::timerFlash_Timer()
{
    const bool light = indChanger == 0;
    indChanger = light ? 1 : 0;
    for (auto* lamp : imgLightOn) lamp->setVisible(light);
    if (++indCounter == 10) {
        indCounter = 0;
        timerFlash->setEnabled(false);
        imgLightOn[0]->show();
        timerCascade->setEnabled(true);
    }
    update();
}

// ---------------------------------------------------------------- screenshots

void frmLightBar::presentAt(int step)
{
    m_instant = true;
    indStep = 0;
    for (int i = 0; i < step && i < StepTable::kArms; ++i)
        runArm(i == 0 ? Runner::Play : Runner::Tick, indStep);
    m_instant = false;
    setStepButtons(true);   // as after every runner's step
    for (FormTimer* t : {timerPlay, timerScroll, timerCascade, timerFlash}) t->setEnabled(false);
    btnPause->setVisible(indStep != 0);
    // Ticker text already scrolled into view, the running lamp part-way along.
    if (step == 0) {
        strCaption = T::intro();
        strCaption2 = strCaption;
    }
    int lead = 0;
    while (lead < strCaption.size() && strCaption[lead] == QLatin1Char(' ')) ++lead;
    for (int i = 0; i < lead - 6; ++i) timerScroll_Timer();
    for (auto* lamp : imgLightOn) lamp->hide();
    for (int i = 0; i < 12; ++i) imgLightOn[i]->setGeometry(twRect(kLampLeft[i], 120, 270, 180));
    imgLightOn[(step * 5) % 12]->show();
}
