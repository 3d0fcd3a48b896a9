/*
 * Plays audio discs by sending text commands to MciService, all under the alias "cdplayer", and
 * holds the drive picker and the about window. The picker fills its own drive list and the
 * player's; its OK button has OpenCDrom() open the device under the alias and list the tracks, and
 * the other commands rely on that alias. Closing the player stops and closes the alias and deletes
 * the window, after which instance() builds a new one. ListRow widens both windows to fit their
 * drive entries.
 */
#include "player/cdplayer/cdplayer.h"

#include "player/cdplayer/CdDrives.h"
#include "player/manifest/Manifest.h"
#include "player/mci/MciService.h"
#include "player/mci/MediaCommands.h"
#include "player/window/PlayRules.h"
#include "player/window/WindowRoutines.h"
#include "player/window/frmMoviePlayer.h"
#include "platform/Controls.h"
#include "platform/FormTimer.h"
#include "platform/Geometry.h"
#include "platform/ImageButton.h"

#include <QAbstractItemModel>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace {
// The shared window: set by the first cdplayer built and cleared by that window's destructor.
cdplayer* g_cd = nullptr;

QString query(const QString& command) { return CutAtNul(MciService::instance().send(command, 256)); }
void run(const QString& command) { MciService::instance().execute(command); }

// A row of controls whose lists show their entries whole: each list is as wide as its longest
// entry needs (a drive entry names its device, "/dev/sr0 [Audio CD]", and a larger font takes
// more room), at least its design width; what follows it in the row moves right, and the
// window, with the controls kept at its right edge, widens by what the row grew. The design is
// the form's and the controls' geometry when the row is made. Done again whenever a list's
// entries change.
class ListRow final : public QObject {
public:
    // The geometry a control had when the row was made. fit() starts from it each time and not
    // from the current geometry, so repeated fits do not add up.
    struct Place { QWidget* control; QRect design; };
    // Reads the form's width and the controls' places as they are now, so everything must be laid
    // out before the row is made. The form becomes the parent and deletes the row with itself.
    ListRow(QWidget* form, const QVector<QWidget*>& row, QVector<QWidget*> atRightEdge)
        : QObject(form), m_form(form), m_designWidth(form->width()), m_right(std::move(atRightEdge))
    {
        for (const QWidget* w : m_right)
            m_rightLeft << w->x();
        for (QWidget* w : row)
            m_row.push_back({w, w->geometry()});
        for (const Place& p : m_row)
            if (auto* list = qobject_cast<QComboBox*>(p.control)) {
                // Makes sizeHint() follow the entries at any time; by default a combo box settles
                // its size when it is first shown.
                list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
                QAbstractItemModel* m = list->model();
                connect(m, &QAbstractItemModel::rowsInserted, this, &ListRow::fit);
                connect(m, &QAbstractItemModel::rowsRemoved, this, &ListRow::fit);
                connect(m, &QAbstractItemModel::modelReset, this, &ListRow::fit);
                connect(m, &QAbstractItemModel::dataChanged, this, &ListRow::fit);
            }
        fit();
    }
    // Goes through the row from left to right and carries along what the lists so far have grown.
    // Take a first list 120 wide that needs 150 and a second 128 wide that needs 138: the first
    // grows by 30, the second starts 30 further right and grows by 10, and the right-edge controls
    // move and the form widens by 40. When the entries get shorter again, the same sums lead back
    // to the design.
    void fit()
    {
        int shift = 0;
        for (const Place& p : m_row) {
            QRect r = p.design.translated(shift, 0);
            if (const auto* list = qobject_cast<QComboBox*>(p.control)) {
                const int grow = std::max(0, list->sizeHint().width() - r.width());
                r.setWidth(r.width() + grow);
                shift += grow;
            }
            p.control->setGeometry(r);
        }
        for (int i = 0; i < m_right.size(); ++i)
            m_right[i]->move(m_rightLeft[i] + shift, m_right[i]->y());
        m_form->setFixedWidth(m_designWidth + shift);
    }

private:
    QWidget* m_form;
    int m_designWidth;
    QVector<Place> m_row;
    QVector<QWidget*> m_right;
    QVector<int> m_rightLeft;
};
} // namespace

cdplayer* cdplayer::instance()
{
    if (!g_cd) {
        Form_Initialize();
        g_cd = new cdplayer;
        // Runs with g_cd already set, so a call to instance() made while loading gets this window
        // and does not build a second one.
        g_cd->Form_Load();
    }
    return g_cd;
}

bool cdplayer::exists() { return g_cd != nullptr; }

cdplayer::cdplayer(QWidget* parent) : QWidget(parent, Qt::Window)
{
    // A window built directly becomes the shared one too, but does not displace one that is
    // already there.
    if (!g_cd)
        g_cd = this;
    setWindowTitle(QStringLiteral("CD Player v1.0"));
    setFixedSize(tw(4200), tw(2400));
    auto label = [this](int top) {
        auto* l = new QLabel(this);
        l->setGeometry(twRect(120, top, 2400, 285));
        return l;
    };
    Label1 = label(120);
    Label2 = label(420);
    Label3 = label(720);
    Combo1 = new QComboBox(this);
    Combo1->setGeometry(twRect(120, 1080, 1800, 315));
    Combo2 = new QComboBox(this);
    Combo2->setGeometry(twRect(2040, 1080, 1920, 315));
    auto button = [this](const QString& caption, int left) {
        auto* b = new QPushButton(caption, this);
        b->setGeometry(twRect(left, 1560, 900, 375));
        return b;
    };
    Command1 = button(QStringLiteral("Play"), 120);
    Command2 = button(QStringLiteral("Stop"), 1080);
    Command3 = button(QStringLiteral("Open"), 2040);
    Command4 = button(QStringLiteral("Close"), 3000);
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setGeometry(twRect(3780, 120, 255, 840));
    Timer1 = new FormTimer(this, 1000, true);
    // Must stay below the setGeometry() calls, since the row takes the present geometry as the
    // design. VScroll1 is not part of the row and only moves with the right edge.
    new ListRow(this, {Combo1, Combo2}, {VScroll1});

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    // activated comes only from a choice by the user, so filling the lists or selecting an entry
    // in code sends no commands to the drive.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
    connect(Timer1, &FormTimer::timeout, this, [this] { Timer1_Timer(); });
}

cdplayer::~cdplayer()
{
    if (g_cd == this)
        g_cd = nullptr;
}

void cdplayer::Form_Initialize() { Manifest::WriteManifest(); }

void cdplayer::Form_Load()
{
    WindowRoutines::SetWindowAlpha(this, 255);
    Controls::setValue(frmMoviePlayer::instance()->HScroll5, 255);
}

void cdplayer::OpenCDrom(const QString& sDriveLetter)
{
    // For /dev/sr0 this reads "open /dev/sr0 type cdaudio alias cdplayer".
    run(QStringLiteral("open ") + sDriveLetter + QStringLiteral(" type cdaudio alias cdplayer"));
    // A reply that is not a number counts as 0 tracks, which leaves the track list empty with
    // nothing selected.
    const int n = query(QStringLiteral("status cdplayer number of tracks")).toInt();
    Combo1->clear();
    for (int i = 1; i <= n; ++i)
        Combo1->addItem(QStringLiteral("Track %1").arg(i));
    Combo1->setCurrentIndex(Combo1->count() > 0 ? 0 : -1);
    // Timer1_Timer() reads the position as milliseconds, so the format has to be set for each
    // newly opened disc.
    run(QStringLiteral("set cdplayer time format milliseconds"));
}

QString cdplayer::GetCDID()
{
    return CutAtNul(MciService::instance().send(QStringLiteral("info cdplayer identity"), 64));
}

// Moves to the start of the selected track and leaves the disc stopped; Command1_Click() then
// plays from there. Tracks count from 1 and rows from 0, so row 2 asks for track 3.
void cdplayer::Combo1_Click()
{
    const QString start = query(QStringLiteral("status cdplayer position track %1").arg(Combo1->currentIndex() + 1));
    run(QStringLiteral("stop cdplayer"));
    run(QStringLiteral("seek cdplayer to ") + start);
}

// Stopping also goes back to the start of the track selected in the list, not just to a halt at
// the current position.
void cdplayer::Command2_Click() { Combo1_Click(); }

void cdplayer::Combo2_Click()
{
    // The alias has to be given up before OpenCDrom() can use it for the other drive.
    run(QStringLiteral("stop cdplayer"));
    run(QStringLiteral("close cdplayer"));
    OpenCDrom(CdDrives::deviceOf(Combo2->currentText()));
}

void cdplayer::Command1_Click() { run(QStringLiteral("play cdplayer")); }
void cdplayer::Command3_Click() { run(QStringLiteral("set cdplayer door open")); }
void cdplayer::Command4_Click() { run(QStringLiteral("set cdplayer door closed")); }

void cdplayer::Timer1_Timer()
{
    Timer1->setEnabled(false);
    const QString track = query(QStringLiteral("status cdplayer current track"));
    const QString position = query(QStringLiteral("status cdplayer position"));
    Label1->setText(QStringLiteral("Track ") + track);
    Label2->setText(QStringLiteral("CDID ") + GetCDID());
    bool ok = false;
    const double ms = leadingNumber(position, &ok);
    // Without a number in the reply the label keeps its last time.
    if (ok)
        Label3->setText(QStringLiteral("Time ") + FormatHms(PlayRules::wholeSeconds(ms)));
}

void cdplayer::Form_Unload()
{
    run(QStringLiteral("stop cdplayer"));
    run(QStringLiteral("close cdplayer"));
}

void cdplayer::closeEvent(QCloseEvent* e)
{
    Form_Unload();
    e->accept();
    // Deletion waits for the event loop, because this handler still runs inside the window.
    deleteLater();
}

driveselect::driveselect(QWidget* parent) : QWidget(parent, Qt::Window)
{
    Form_Initialize();
    setWindowTitle(QStringLiteral("Select A Drive"));
    setFixedSize(tw(3600), tw(1200));
    Combo1 = new QComboBox(this);
    Combo1->setGeometry(twRect(120, 240, 2280, 315));
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setGeometry(twRect(2520, 210, 900, 375));
    // The button belongs to the row, so it moves right by what the list grows and the form widens
    // by as much.
    new ListRow(this, {Combo1, Command1}, {});
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void driveselect::Form_Initialize() { Manifest::WriteManifest(); }

void driveselect::GetAllCDROMS(const QString& devDir, const std::function<std::optional<QString>(const QString&)>& probe)
{
    for (const CdDrives::Drive& d : CdDrives::list(devDir, probe)) {
        Combo1->addItem(CdDrives::entry(d));
        // Both lists get the same text, which lets Command1_Click() find the chosen entry in the
        // player's list. The player is asked for only here, so without any disc this method does
        // not create it.
        cdplayer::instance()->Combo2->addItem(CdDrives::entry(d));
    }
    Combo1->setCurrentIndex(Combo1->count() > 0 ? 0 : -1);
}

void driveselect::Command1_Click()
{
    hide();
    cdplayer* cd = cdplayer::instance();
    // Selecting in code does not emit activated, so Combo2_Click() does not run and the disc is
    // opened once, by the call below.
    cd->Combo2->setCurrentText(Combo1->currentText());
    cd->OpenCDrom(CdDrives::deviceOf(Combo1->currentText()));
    cd->show();
}

about::about(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("About Palvesse"));
    setFixedSize(tw(3600), tw(1800));
    Label1 = new ClickLabel(QStringLiteral("Click Me"), this);
    Label1->setGeometry(twRect(120, 600, 3360, 400));
    Label1->setAlignment(Qt::AlignCenter);
}
