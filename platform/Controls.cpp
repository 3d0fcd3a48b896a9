/*
 * Gives code and user one path to a control's handler: onChange() hangs the handler on the
 * widget's change signal, and the setters cause that signal only when the value differs. Two event
 * filters add mouse behaviour the signals lack; their widget owns them, and they remember what a
 * press or double click did until the release arrives. The two state queries at the end read a
 * widget's own attributes, so a hidden or disabled parent does not alter the answer.
 */
#include "platform/Controls.h"

#include <QAbstractSlider>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QWidget>

namespace {

// Runs the click for a press on the row that was already current, where currentRowChanged stays
// silent. With row 2 current, a click on row 2 finds 2 at the press and runs it; a click on row 5
// also finds 2, so only the change handler runs.
class ListBoxButtons final : public QObject {
public:
    ListBoxButtons(QListWidget* list, std::function<void()> click)
        : QObject(list), m_list(list), m_click(std::move(click))
    {
        // Focus events go to the list but mouse events to its viewport, so both need the filter.
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            // A click that changed the selection has already run the handler.
            const int row = m_list->row(item);
            if (row == m_rowAtPress && row == m_list->currentRow())
                m_click();
        });
    }

protected:
    bool eventFilter(QObject* target, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (target == m_list) {
            // With no current row, Qt's own focus handling would make an entry current and so run
            // the change handler. The event is swallowed, and the repaint it would have brought is
            // asked for here.
            if (t != QEvent::FocusIn || m_list->currentRow() >= 0)
                return false;
            m_list->viewport()->update();
            return true;
        }
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick)
            return false;
        // Only the left button chooses an entry.
        if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
            return true;
        // The release that ends a double click is no further click.
        if (t == QEvent::MouseButtonPress)
            m_rowAtPress = m_list->currentRow();
        else if (t == QEvent::MouseButtonDblClick)
            m_rowAtPress = kNoRow;
        // The list still handles the event. The filter runs before it does, so the row stored at a
        // press is the one current before that press.
        return false;
    }

private:
    QListWidget* m_list;
    static constexpr int kNoRow = -2;   // matches no row, not even "none selected"
    std::function<void()> m_click;
    int m_rowAtPress = -1;
};

// Its parent must be the widget it is installed on, because the release is tested against the
// parent's rectangle.
class ClickInto final : public QObject {
public:
    ClickInto(QObject* parent, std::function<void()> clicked) : QObject(parent), m_clicked(std::move(clicked)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick) {
            m_inDoubleClick = true;
        } else if (e->type() == QEvent::MouseButtonRelease) {
            // The release that ends a double click is not a click of its own.
            auto* w = static_cast<QWidget*>(parent());
            // The position is in the widget's coordinates, so a press dragged off and released
            // outside does not count.
            if (!m_inDoubleClick && w->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint()))
                m_clicked();
            m_inDoubleClick = false;
        }
        return false;
    }

private:
    std::function<void()> m_clicked;
    bool m_inDoubleClick = false;
};

} // namespace

namespace Controls {

int value(const QCheckBox* c)
{
    switch (c->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void setValue(QCheckBox* c, int v)
{
    // Values other than 1 and 2 uncheck the box.
    const Qt::CheckState s = v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
    // Tristate stays on afterwards, so the user's clicks then pass through the grey state too.
    if (s == Qt::PartiallyChecked)
        c->setTristate(true);
    c->setCheckState(s); // emits stateChanged only on a change
}

void setText(QLineEdit* e, const QString& s)
{
    // Setting equal text would still move the cursor and drop the undo history.
    if (e->text() != s)
        e->setText(s);
}

void setListIndex(QListWidget* l, int index)
{
    // An index outside the list means no selection: in a list of 3 entries, 3 becomes -1.
    if (index < 0 || index >= l->count())
        index = -1;
    if (l->currentRow() == index)
        return;
    // Qt keeps the current row and the selection apart, so both are cleared.
    if (index < 0) {
        l->setCurrentRow(-1);
        l->clearSelection();
    } else {
        l->setCurrentRow(index);
    }
}

void setListIndex(QComboBox* l, int index)
{
    if (l->currentIndex() != index)
        l->setCurrentIndex(index);
}

void setValue(QAbstractSlider* s, int v)
{
    // The slider limits v to its range: 150 on a 0 to 100 slider standing at 100 changes nothing
    // and runs no handler.
    if (s->value() != v)
        s->setValue(v);
}

void setValue(QRadioButton* r, bool v)
{
    if (r->isChecked() != v)
        r->setChecked(v);
}

QMetaObject::Connection onChange(QCheckBox* c, QObject* ctx, std::function<void()> fn)
{
    return QObject::connect(c, &QCheckBox::stateChanged, ctx, [fn = std::move(fn)](int) { fn(); });
}

QMetaObject::Connection onChange(QLineEdit* e, QObject* ctx, std::function<void()> fn)
{
    return QObject::connect(e, &QLineEdit::textChanged, ctx, [fn = std::move(fn)](const QString&) { fn(); });
}

QMetaObject::Connection onChange(QListWidget* l, QObject* ctx, std::function<void()> fn)
{
    return QObject::connect(l, &QListWidget::currentRowChanged, ctx, [fn = std::move(fn)](int) { fn(); });
}

QMetaObject::Connection onChange(QComboBox* l, QObject* ctx, std::function<void()> fn)
{
    return QObject::connect(l, &QComboBox::currentIndexChanged, ctx, [fn = std::move(fn)](int) { fn(); });
}

QMetaObject::Connection onChange(QAbstractSlider* s, QObject* ctx, std::function<void()> fn)
{
    return QObject::connect(s, &QAbstractSlider::valueChanged, ctx, [fn = std::move(fn)](int) { fn(); });
}

QMetaObject::Connection onChange(QRadioButton* r, QObject* ctx, std::function<void()> fn)
{
    // Moving from one button to another toggles both; testing `on` runs just the handler of the
    // one switched on.
    return QObject::connect(r, &QRadioButton::toggled, ctx, [fn = std::move(fn)](bool on) {
        if (on)
            fn();
    });
}

void clickLikeAListBox(QListWidget* l, std::function<void()> click) { new ListBoxButtons(l, std::move(click)); }

// The widget is the filter's parent and deletes it.
void onClickInto(QWidget* w, std::function<void()> click) { w->installEventFilter(new ClickInto(w, std::move(click))); }

QMetaObject::Connection onClick(QAction* a, QObject* ctx, std::function<void()> fn)
{
    return QObject::connect(a, &QAction::triggered, ctx, [fn = std::move(fn)](bool) { fn(); });
}

bool isShown(const QWidget* w)
{
    if (w->isWindow())
        return !w->isHidden();
    // Qt marks a child as hidden until it is first shown, so that flag counts only together with
    // the explicit one, which hide() sets.
    return !(w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden));
}

// Qt sets this attribute when the widget itself is disabled, not when it is merely inside a
// disabled parent.
bool isEnabledFlag(const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

} // namespace Controls
