/*
 * Shows the pictures of a folder one at a time over the whole screen. pass_slides comes first, as
 * it fills the list, the folder and the sizes that the rest reads. display_pic then fetches the
 * current picture, decoded ahead, on the spot or in the background, and each way ends in
 * slideDecoded, which drops results that come too late. The timer and the toolbar both move the
 * position in m_show and call display_pic again. Where the pointer is decides whether the toolbar
 * and the note are visible.
 */
#include "viewer/fullscreen/frm_fullscreen.h"
#include "viewer/mainwindow/frm_main.h"
#include "viewer/picturewindow/PictureControl.h"
#include "viewer/slideshow/DelayClick.h"
#include "viewer/slideshow/StatusLine.h"
#include "viewer/startup/frm_loading.h"
#include "viewer/startup/mod_globals.h"

#include "engines/show/DelayMachine.h"
#include "engines/show/FolderScan.h"
#include "platform/Clock.h"
#include "platform/FormTimer.h"
#include "platform/Geometry.h"
#include "platform/PictureLoader.h"
#include "shared/mdXpThemeSupport.h"

#include <QAction>
#include <QIcon>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPointer>
#include <QToolBar>

namespace {
// One row for each toolbar button: `key` is what tlb_control_ButtonClick receives, and `picture`
// is the name of the icon's .svg file in the resources.
struct ToolButton {
    const char* key;
    const char* picture;
    const char* caption;
    const char* tip;
};

// The pictures' keys differ from the buttons' keys.
const ToolButton kButtons[] = {
    {"back", "back", "Back", "Previous Picture"},
    {"forward", "forward", "Next", "Next Picture"},
    {"play", "start", "Play", "Start Slide Show"},
    {"stop", "stop", "Stop", "Stop Slide Show"},
    {"favorites", "favorites", "Favorites", "Add To General Favorite Pictures Folder"},
    {"slower", "decrease", "Slower", "View Slower Slide Show"},
    {"faster", "increase", "Faster", "View Faster Slide Show"},
    {"power", "interval", "Power", "View Power Show (1/2 sec. delay time)"},
    {"close", "close", "Close", "Close Full Screen Mode"},
};
}

frm_fullscreen::frm_fullscreen()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_loader(new PictureLoader(this)), m_ahead(this)
{
    setObjectName(QStringLiteral("frm_fullscreen"));
    // The window deletes itself when closed, so it must be made with new, and work that ends later
    // must hold a QPointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    // Without tracking, moves arrive only while a button is held down. The children that cover the
    // window need it too, and the event filter passes their moves on.
    setMouseTracking(true);

    img_image = new PictureControl(this);
    img_image->setStretch(false);
    img_image->setMouseTracking(true);
    img_image->installEventFilter(this);

    lbl_note = new ClickLabel(QStringLiteral("<image note>"), this);
    lbl_note->setFont(Fonts::make(QStringLiteral("MS Sans Serif"), 12));
    lbl_note->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    lbl_note->setGeometry(0, tw(360), width(), tw(315));
    lbl_note->setMouseTracking(true);
    lbl_note->installEventFilter(this);
    lbl_note->hide();

    lblInfo = new QLabel(QStringLiteral("Favorite Pictures Updated"), this);
    lblInfo->setGeometry(twRect(0, 720, 2175, 255));
    lblInfo->setAlignment(Qt::AlignCenter);
    lblInfo->setStyleSheet(QStringLiteral("color: red; background: palette(base); border: 1px solid black;"));
    lblInfo->hide();

    tlb_control = new QToolBar(this);
    tlb_control->setObjectName(QStringLiteral("tlb_control"));
    tlb_control->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tlb_control->setIconSize(QSize(16, 16));
    tlb_control->setAutoFillBackground(true);
    tlb_control->setToolTip(QStringLiteral("Move Mouse To Top Of Screen For Pop Up Menu"));
    tlb_control->setMouseTracking(true);
    tlb_control->installEventFilter(this);
    for (const ToolButton& b : kButtons) {
        const QString key = QString::fromLatin1(b.key);
        QAction* a = tlb_control->addAction(QIcon(QStringLiteral(":/viewer/%1.svg").arg(QLatin1String(b.picture))),
                                            QString::fromLatin1(b.caption));
        a->setToolTip(QString::fromLatin1(b.tip));
        a->setData(key);
        // Kept by key so that starting and stopping the show can enable and disable Play and Stop.
        m_buttons.insert(key, a);
        connect(a, &QAction::triggered, this, [this, key] { tlb_control_ButtonClick(key); });
    }
    tlb_control->setGeometry(0, 0, width(), tw(630));

    tim_nextpic = new FormTimer(this, DelayMachine::kStartDelay, false);
    timerOperation = new FormTimer(this, 3000, false);
    connect(tim_nextpic, &FormTimer::timeout, this, &frm_fullscreen::tim_nextpic_Timer);
    connect(timerOperation, &FormTimer::timeout, this, &frm_fullscreen::timerOperation_Timer);
    connect(img_image, &ClickLabel::mousePressed, this,
            [this](Qt::MouseButton b, QPoint p) { img_image_MouseDown(b, QPointF(p)); });
    FixThemeSupport(this);
}

void frm_fullscreen::pass_slides(const QString& sPath, int noofspics)
{
    m_folder = sPath;
    frm_loading* progress = frm_loading::instance();
    progress->pro_progress->setValue(0);
    // noofspics serves only as the range of the progress bar, and a negative count is taken as 0.
    progress->pro_progress->setMaximum(qMax(0, noofspics));
    // One listing; the list holds what the folder holds now, however many that is.
    FolderScan scan = FolderScanner::scan(sPath, [progress] {
        // Lets waiting events run during the listing, so the bar can be repainted.
        Pause(0);
        progress->advance();
    });
    // The entries are shuffled before the sequence is built from them, so going back in a random
    // show meets the same pictures again.
    if (frm_main::exists() && frm_main::instance()->indRandom)
        FolderScanner::shuffle(scan.entries, FolderScanner::processRandom());
    m_show = ShowSequence(scan.entries);
    m_shownName.clear();
    // One size for each entry, at the same index as in m_show; slideDecoded fills it in when the
    // picture arrives.
    m_sizes = QVector<QSizeF>(scan.count);
}

// Ends any zoom: the picture returns to the size stored for this slide and to the middle of the
// window. In a window of 1024 x 640, a picture of 800 x 560 is placed at 112, 40.
void frm_fullscreen::centre_image()
{
    indZoom = 0;
    const QSizeF stored = m_sizes.value(m_show.index());
    QSizeF size = img_image->placeF().size();
    if (size != stored) size = stored;
    img_image->place(QRectF(width() / 2.0 - size.width() / 2, height() / 2.0 - size.height() / 2, size.width(),
                            size.height()));
}

void frm_fullscreen::set_speed(int interval)
{
    // Switching the timer off and on makes the new delay count from now. It is left running even
    // if it was stopped before.
    tim_nextpic->setEnabled(false);
    tim_nextpic->setInterval(interval);
    tim_nextpic->setEnabled(true);
}

QSize frm_fullscreen::decodeSize(QSize natural) const
{
    // At its own size when that fits twice the screen; else the whole picture at twice the
    // screen, and the part on screen decoded again at its own pixels (PictureControl).
    const QSize limit = size() * 2;
    // For a window of 1024 x 640 the limit is 2048 x 1280: a picture of 800 x 560 keeps its size,
    // and one of 4096 x 2000 is decoded at 2048 x 1000.
    if (natural.width() <= limit.width() && natural.height() <= limit.height()) return natural;
    // A very long, thin picture could scale down to a side of 0, so each side is kept at 1 or
    // more.
    return natural.scaled(limit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

void frm_fullscreen::display_pic(bool restart)
{
    if (restart) m_show.restart();
    const QString path = m_folder + m_show.current();
    // A picture gone since the list was made: this step shows nothing new.
    if (!m_show.count() || !mod_globals::PathExists(path)) {
        Pause(0);
        return;
    }
    // -1 keeps zoom off while the new picture is on its way; centre_image sets 0 once it is shown.
    indZoom = -1;
    img_image->setStretch(false);
    const int index = m_show.index();
    const Picture::Header h = Picture::probe(path);
    if (h.status != Picture::Status::Ok) {
        // An unreadable header takes the same way as a failed decode, so the failure is dealt with
        // in one place.
        slideDecoded(index, path, std::nullopt, QSize());
        return;
    }
    const QSize out = decodeSize(h.size);
    // The decode may end after the window has been closed and deleted. The index and path are
    // copied along to tell which slide the result belongs to.
    QPointer<frm_fullscreen> self(this);
    auto done = [self, index, path](std::optional<SlideAhead::Slide> slide) {
        if (self) self->slideDecoded(index, path, slide ? std::optional<QImage>(slide->image) : std::nullopt,
                                     slide ? slide->natural : QSize());
    };
    // When the slide was prepared ahead, the result comes through `done` and nothing more is
    // started here.
    if (m_ahead.take(path, out, done)) return;
    const Picture::Request request{path, out, QRect(), Qt::white};
    // A picture that is quick to decode is shown before this call returns, without the background
    // loader.
    if (PictureLoader::quick(h, request)) {
        slideDecoded(index, path, Picture::decode(request), h.size);
        return;
    }
    // The previous picture stays on screen until this one is decoded.
    m_loader->cancelAll();
    m_loader->start(request, [done, natural = h.size](std::optional<QImage> image) {
        done(image ? std::optional<SlideAhead::Slide>(SlideAhead::Slide{*image, natural}) : std::nullopt);
    });
}

void frm_fullscreen::slideDecoded(int index, const QString& path, const std::optional<QImage>& image, QSize natural)
{
    // If the user moves from index 2 to 3 during a decode, the result for 2 is dropped here. The
    // path is compared too, since pass_slides can put another list in place while the index stays
    // the same.
    if (index != m_show.index() || path != m_folder + m_show.current()) return;   // moved on meanwhile
    if (!image) {
        // The previous picture stays; zoom stays off until the next picture.
        qWarning("Error loading picture %s", qPrintable(path));
        Pause(0);
        return;
    }
    img_image->setDecoded(*image, path, natural);
    // The note names the slide from the moment its picture is on screen, not before.
    m_shownName = m_show.current();
    // The index counts from 0 and the note from 1, so the first of 14 reads "1/14" between the
    // folder and the file name.
    lbl_note->setText(QStringLiteral("%1 - %2/%3 - %4").arg(m_folder).arg(index + 1).arg(m_show.count()).arg(m_shownName));
    // The size must be stored before centre_image, which reads it to place the picture.
    m_sizes[index] = QSizeF(natural);
    centre_image();
    // A copy is stepped on to find the next picture, so m_show stays on the one shown. The next
    // picture is then decoded ahead at the size display_pic will ask for.
    ShowSequence next = m_show;
    next.next();
    const QString nextPath = m_folder + next.current();
    if (const auto n = Picture::naturalSize(nextPath)) m_ahead.prepare(nextPath, decodeSize(*n));
}

void frm_fullscreen::start_slideshow(bool restart)
{
    display_pic(restart);
    // The delay starts after the picture has been asked for. Play and Stop are then swapped, so
    // that only the one that applies can be clicked.
    tim_nextpic->setEnabled(true);
    m_buttons.value(QStringLiteral("play"))->setEnabled(false);
    m_buttons.value(QStringLiteral("stop"))->setEnabled(true);
}

void frm_fullscreen::stop_slideshow()
{
    // Only the timer stops: a picture already being decoded still appears when it is ready.
    tim_nextpic->setEnabled(false);
    m_buttons.value(QStringLiteral("play"))->setEnabled(true);
    m_buttons.value(QStringLiteral("stop"))->setEnabled(false);
}

void frm_fullscreen::tim_nextpic_Timer()
{
    // The timer keeps running while either window is minimised, but its ticks do nothing, so the
    // show goes on from the same picture afterwards.
    if (isMinimized() || (frm_main::exists() && frm_main::instance()->isMinimized())) return;
    nextpic();
    display_pic(false);
}

void frm_fullscreen::timerOperation_Timer()
{
    // One tick for each status: the timer stops itself and the line disappears.
    timerOperation->setEnabled(false);
    lblInfo->hide();
}

void frm_fullscreen::showStatus(const QString& text, const QString& after)
{
    // Places the line below the toolbar and the note together, so that it covers neither when they
    // are shown.
    lblInfo->move(lbl_note->x(), lbl_note->height() + tlb_control->height());
    showStatusLine(this, lblInfo, timerOperation, text, after);
}

void frm_fullscreen::tlb_control_ButtonClick(const QString& key)
{
    if (key == QLatin1String("back")) {
        // The show is stopped before a step by hand, so the timer cannot replace the chosen
        // picture a moment later.
        stop_slideshow();
        prevpic();
        display_pic(false);
    } else if (key == QLatin1String("forward")) {
        stop_slideshow();
        nextpic();
        display_pic(false);
    } else if (key == QLatin1String("play")) {
        // false continues from the current picture instead of going back to the first.
        start_slideshow(false);
    } else if (key == QLatin1String("stop")) {
        stop_slideshow();
    } else if (const auto o = applyDelayClick(key, tim_nextpic, varTT)) {
        // Only the delay buttons give a result here; for other keys it is empty and the tests
        // below go on. A result without a status text shows nothing.
        if (!o->status.isEmpty()) showStatus(o->status, o->after);
    } else if (key == QLatin1String("close")) {
        close();
    } else if (key == QLatin1String("favorites")) {
        subAddToFavorites();
    }
}

void frm_fullscreen::img_image_MouseDown(Qt::MouseButton b, QPointF pos)
{
    // The control is handed centre_image as a callback because the stored size of the slide is
    // known only to this window.
    img_image->zoom(b, pos, QSizeF(size()), indZoom, [this] { centre_image(); });
}

bool frm_fullscreen::barsShown(Over over, int y, int toolbarHeight)
{
    switch (over) {
    // Beside the picture, the bars show within two toolbar heights of the top: with a toolbar 42
    // high, y = 84 shows them and 85 does not. Over the picture they stay hidden at any height.
    case Over::Background: return y <= 2 * toolbarHeight;
    case Over::Note:
    case Over::Toolbar: return true;
    case Over::Picture: return false;
    }
    return false;
}

void frm_fullscreen::pointerMoved(Over over, int y)
{
    const bool show = barsShown(over, y, tlb_control->height());
    tlb_control->setVisible(show);
    // The note sits directly under the toolbar while that is visible, and its y is kept when the
    // window is resized.
    lbl_note->move(0, show ? tlb_control->height() : 0);
    lbl_note->setVisible(show);
}

void frm_fullscreen::mouseMoveEvent(QMouseEvent* e)
{
    pointerMoved(Over::Background, int(e->position().y()));
    QWidget::mouseMoveEvent(e);
}

bool frm_fullscreen::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseMove) {
        // This y is measured within the child, not the window. That makes no difference, as
        // barsShown uses y for the background only.
        const int y = int(static_cast<QMouseEvent*>(e)->position().y());
        if (watched == img_image) pointerMoved(Over::Picture, y);
        else if (watched == lbl_note) pointerMoved(Over::Note, y);
        else if (watched == tlb_control) pointerMoved(Over::Toolbar, y);
    }
    // The event is only looked at and then passed on, so the child still handles its own mouse
    // moves.
    return QWidget::eventFilter(watched, e);
}

void frm_fullscreen::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    tlb_control->setGeometry(0, 0, width(), tw(630));
    // Keeps the picture's present size, zoomed or not, and only centres it again; centre_image
    // would end the zoom.
    const QRectF r = img_image->placeF();
    img_image->place(QRectF(width() / 2.0 - r.width() / 2, height() / 2.0 - r.height() / 2, r.width(), r.height()));
    lbl_note->setGeometry(0, lbl_note->y(), width(), lbl_note->height());
}
