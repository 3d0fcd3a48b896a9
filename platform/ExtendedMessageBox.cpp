#include "platform/ExtendedMessageBox.h"

#include "platform/BoxStacking.h"
#include "platform/FormTimer.h"
#include "platform/Window.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>
#include <cmath>

namespace {

// The buttons of each button set in order, with the captions the callers rename by.
struct ButtonSpec { int result; const char* caption; QMessageBox::ButtonRole role; };

// The buttons of a style, in order.
QVector<ButtonSpec> buttonSet(int style)
{
    using R = QMessageBox::ButtonRole;
    static const ButtonSpec specs[] = {
        {Mb::OK, "OK", R::AcceptRole},        {Mb::Cancel, "Cancel", R::RejectRole},
        {Mb::Abort, "&Abort", R::RejectRole}, {Mb::Retry, "&Retry", R::AcceptRole},
        {Mb::Ignore, "&Ignore", R::AcceptRole}, {Mb::Yes, "&Yes", R::YesRole},
        {Mb::No, "&No", R::NoRole},
    };
    QVector<ButtonSpec> out;
    for (int result : Mb::buttonResults(style))
        out.append(specs[result - 1]); // answers are 1..7, in the table's order
    return out;
}

QMessageBox::Icon iconOf(int style)
{
    switch (Mb::icon(style)) {
    case Mb::Critical: return QMessageBox::Critical;
    case Mb::Question: return QMessageBox::Question;
    case Mb::Exclamation: return QMessageBox::Warning;
    case Mb::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

} // namespace

ExtendedMessageBox::ExtendedMessageBox(const MessageRequest& r, QWidget* parent)
    : QMessageBox(parent), m_request(r)
{
    setWindowTitle(r.title.isEmpty() ? programTitle() : r.title);
    setText(r.text);
    setTextFormat(Qt::PlainText);
    setIcon(iconOf(r.style));
    if (!r.icon.isNull()) setIconPixmap(r.icon);

    const QVector<ButtonSpec> specs = buttonSet(r.style);
    for (const ButtonSpec& s : specs) {
        auto* b = new QPushButton(QString::fromLatin1(s.caption), this);
        addButton(b, s.role);
        m_buttons.append({b, s.result});
    }
    int def = Mb::defaultButton(r.style);
    if (def < 0 || def >= m_buttons.size()) def = 0;
    m_default = m_buttons.at(def).first;
    setDefaultButton(m_default);

    // Escape and the close button answer as the system's box does: Cancel where there is
    // one, OK on a box with OK alone; other boxes cannot be closed that way.
    QPushButton* escape = buttonFor(Mb::Cancel);
    if (!escape && m_buttons.size() == 1) escape = m_buttons.first().first;
    if (escape) {
        setEscapeButton(escape);
    } else {
        setWindowFlag(Qt::WindowCloseButtonHint, false);
    }

    // Renamed buttons, in the order of the old list; only entries with a new caption.
    if (!r.oldCaptions.isEmpty() && !r.newCaptions.isEmpty()) {
        for (int i = 0; i < r.oldCaptions.size(); ++i) {
            if (i >= r.newCaptions.size() || r.newCaptions.at(i).isEmpty()) continue;
            for (const auto& [button, result] : std::as_const(m_buttons)) {
                Q_UNUSED(result);
                if (button->text() == r.oldCaptions.at(i)) {
                    button->setText(r.newCaptions.at(i));
                    break;
                }
            }
        }
    }

    if (!r.checkCaption.isEmpty()) {
        m_check = new QCheckBox(r.checkCaption, this);
        m_check->setChecked(r.checkState);
        setCheckBox(m_check);
        // At the left below the buttons: the box grows by the check box's height.
        if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
            grid->removeWidget(m_check);
            grid->addWidget(m_check, grid->rowCount(), 0, 1, grid->columnCount(), Qt::AlignLeft);
        }
    }

    if (!r.cursorFile.isEmpty()) {
        // The cursor picture sits over the icon area (an animated one plays).
        QWidget* host = findChild<QLabel*>(QStringLiteral("qt_msgbox_icon_label"));
        if (!host) host = this;
        auto* movie = new QMovie(r.cursorFile, QByteArray(), this);
        if (movie->isValid() && movie->frameCount() > 1) {
            m_cursor = new QLabel(host);
            m_cursor->setMovie(movie);
            movie->start();
        } else {
            delete movie;
            QImageReader reader(r.cursorFile);
            const QImage img = reader.read();
            if (!img.isNull()) {
                m_cursor = new QLabel(host);
                m_cursor->setPixmap(QPixmap::fromImage(img));
            }
        }
        if (m_cursor) {
            m_cursor->move(0, 0);
            m_cursor->adjustSize();
            m_cursor->show();
        }
    }

    if (r.position.x() != -1 && r.position.y() != -1)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    Window::stackAboveProgram(this);

    // The title tells a box from the others: the frame shows it whole.
    Window::fitTitle(this);

    if (r.timeoutMs > 0) {
        // Owned by the box: it cannot outlive the box and answer a later one.
        m_timeout = new FormTimer(this, r.timeoutMs, false);
        connect(m_timeout, &FormTimer::timeout, this, &ExtendedMessageBox::timeoutElapsed);
        m_timeout->setEnabled(true);
    }
}

QPushButton* ExtendedMessageBox::buttonFor(int result) const
{
    for (const auto& [button, code] : m_buttons)
        if (code == result) return button;
    return nullptr;
}

MessageAnswer ExtendedMessageBox::answer() const
{
    MessageAnswer a;
    const QAbstractButton* clicked = clickedButton();
    for (const auto& [button, code] : m_buttons)
        if (button == clicked) a.result = code;
    if (m_check) a.checked = m_check->isChecked();
    return a;
}

QPoint ExtendedMessageBox::clampPosition(QPoint wanted, QSize box, QSize screen)
{
    int x = wanted.x();
    int y = wanted.y();
    const int maxX = screen.width() - box.width() - 1;
    const int maxY = screen.height() - box.height() - 1;
    if (x > maxX) x = maxX;
    if (y > maxY) y = maxY;
    if (x < 1) x = 1;
    if (y < 1) y = 1;
    return {x, y};
}

void ExtendedMessageBox::showEvent(QShowEvent* e)
{
    QMessageBox::showEvent(e); // sizes the box and centres it over its owner, where the toolkit believes that stands
    if (m_placed)
        return;
    m_placed = true;
    if (m_request.position.x() != -1 && m_request.position.y() != -1) {
        QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const QSize screenSize = screen ? screen->geometry().size() : QSize(1024, 768);
        Window::placeFrame(this, [wanted = m_request.position, screenSize](QSize frame) {
            return clampPosition(wanted, frame, screenSize);
        });
        return;
    }
    // An owner shown a moment ago has not been placed by the window manager yet: the toolkit
    // believes it where it had no place of its own, the screen's top-left corner. The box goes
    // over the middle of the owner's frame as the display shows it, once the manager has shown
    // both (it shows the owner first).
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (owner && owner->isVisible() && !(owner->windowHandle() && owner->windowHandle()->isExposed()))
        Window::placeFrame(this, [owner = QPointer<QWidget>(owner)](QSize frame) {
            const QRect over = owner ? owner->frameGeometry() : QRect();
            return over.topLeft() + QPoint((over.width() - frame.width()) / 2, (over.height() - frame.height()) / 2);
        });
}

void ExtendedMessageBox::timeoutElapsed()
{
    if (m_timeout) m_timeout->setEnabled(false);
    raise();
    activateWindow();
    if (m_check && focusWidget() == m_check) {
        if (m_request.timeoutMode == 1) {
            focusNextChild(); // a Tab first: the next control answers the Enter
        } else if (m_request.timeoutMode >= 2) {
            raise();
            activateWindow();
        }
    }
    pressDefault();
}

void ExtendedMessageBox::pressDefault()
{
    // The Enter key: a push button holding the focus answers it, else the default button.
    QPushButton* target = m_default;
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    for (const auto& entry : std::as_const(m_buttons))
        if (entry.first == focused) target = focused;
    if (target) target->click();
}

MessageAnswer showExtendedMessage(const MessageRequest& r)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return {};
    QWidget* owner = r.parent ? r.parent : QApplication::activeWindow();
    ExtendedMessageBox box(r, owner);
    box.exec();
    return box.answer();
}
