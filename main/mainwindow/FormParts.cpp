/*
 * Adapts Qt's text boxes, menu commands and frames to the behaviour the forms expect. Key presses
 * pass through an event filter that hangs on the box as a child object, where a handler can refuse
 * or replace the character before the box sees it. Text box and command handlers run inside try
 * blocks, so their exceptions stay out of Qt's event handling.
 */
#include "main/mainwindow/FormParts.h"

#include "platform/Controls.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace FormParts {

namespace {

class TextBoxEvents final : public QObject {
    Q_DISABLE_COPY_MOVE(TextBoxEvents)
public:
    explicit TextBoxEvents(QLineEdit* box) : QObject(box), m_box(box)
    {
        setObjectName(QString::fromLatin1(kName));
        // The box is also the parent, so the filter is deleted together with it and needs no other
        // owner.
        box->installEventFilter(this);
    }
    std::function<void(int16_t&)> keyPress;

    static TextBoxEvents* of(QLineEdit* box)
    {
        // Found by name: without a meta-object of its own a cast could not tell it apart.
        QObject* f = box->findChild<QObject*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly);
        // Reuses the filter already on the box, so a box has one filter however often it is asked
        // for. The cast relies on no other direct child bearing kName.
        return f ? static_cast<TextBoxEvents*>(f) : new TextBoxEvents(box);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != m_box)
            return false;
        if (e->type() == QEvent::KeyPress)
            return onKey(static_cast<QKeyEvent*>(e));
        return false;
    }

private:
    static constexpr const char* kName = "FormParts::TextBoxEvents";
    template <typename F> static void run(const F& f)
    {
        try {
            f();
        } catch (...) {
            qWarning("A text box handler failed");
        }
    }

    // True when the key must not reach the box.
    bool onKey(QKeyEvent* k)
    {
        const QString text = k->text();
        const bool typesCharacter = !text.isEmpty() && text[0] != QChar(0x7F)
            && k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab && k->key() != Qt::Key_Delete;
        if (!typesCharacter)
            return false;
        int16_t code = static_cast<int16_t>(text[0].unicode());
        // Remembered to tell afterwards whether the handler changed the character.
        const int16_t typed = code;
        if (keyPress)
            run([&] { keyPress(code); });
        // The handler runs before the length check, so it sees a character even when the box is
        // full.
        if (code == 0)
            return true;
        const int limit = m_box->property("typedLimit").toInt();
        // Selected text is subtracted because typing replaces it. With a limit of 2 and "12" in
        // the box, a digit is refused (2 - 0 >= 2); with the "2" selected it passes (2 - 1 = 1).
        if (limit > 0 && m_box->text().size() - m_box->selectedText().size() >= limit)
            return true;
        if (code != typed) {
            // The event still carries the original character, so the replacement is inserted here,
            // over any selection, and the event is stopped.
            m_box->insert(QString(QChar(static_cast<char16_t>(code))));
            return true;
        }
        return false;
    }

    QLineEdit* m_box;
};

} // namespace

void onKeyPress(QLineEdit* box, std::function<void(int16_t&)> handler)
{
    // A box holds one key handler: a later call replaces the earlier one.
    if (box)
        TextBoxEvents::of(box)->keyPress = std::move(handler);
}

void onClick(QLineEdit* box, std::function<void()> handler)
{
    if (!box)
        return;
    Controls::onClickInto(box, [handler = std::move(handler)] {
        try {
            handler();
        } catch (...) {
            qWarning("A text box handler failed");
        }
    });
}

QString artwork(const QString& name)
{
    return QStringLiteral(":/main/") + name + QStringLiteral(".svg");
}

void onCommand(QAction* item, QObject* ctx, std::function<void()> handler)
{
    if (!item)
        return;
    QObject::connect(item, &QAction::triggered, ctx, [item, handler = std::move(handler)](bool) {
        // triggered() arrives after Qt has toggled the item, so it is turned back first. Signals
        // are blocked only within this block, and the handler sees the mark as it was before the
        // click.
        if (item->isCheckable()) {
            // Undo Qt's own toggle: the handler decides the mark.
            const QSignalBlocker block(item);
            item->setChecked(!item->isChecked());
        }
        try {
            handler();
        } catch (...) {
        }
    });
}

PaneFrame::PaneFrame(QWidget* parent) : QFrame(parent)
{
    setAutoFillBackground(true);
}

void PaneFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int top = fontMetrics().height() / 2;
    // Two pixels are left at the right and bottom because drawRect() reaches one pixel past the
    // rectangle and the white line is shifted by one more. In a frame 100 wide, grey covers
    // columns 0 to 98 and white 1 to 99. White goes first so that grey lies on top.
    const QRect r = rect().adjusted(0, top, -2, -2);
    p.setPen(Qt::white);
    p.drawRect(r.translated(1, 1));
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(r);
}

} // namespace FormParts
