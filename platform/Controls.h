#pragma once
#include <QObject>
#include <QString>
#include <functional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QComboBox;
class QRadioButton;
class QWidget;
class QAbstractSlider;
class QAction;

// Setting a control from code runs its handler exactly when the value changes, as user
// input does. Handlers connect through onChange(); code sets through the set...() helpers.
namespace Controls {
// Check box value: 0 unchecked, 1 checked, 2 greyed.
int value(const QCheckBox* c);
void setValue(QCheckBox* c, int v);
void setText(QLineEdit* e, const QString& s);
void setListIndex(QListWidget* l, int index);       // -1: no selection
void setListIndex(QComboBox* l, int index);
void setValue(QAbstractSlider* s, int v);
void setValue(QRadioButton* r, bool v);

// Connects the control's change to a handler (click of a check box, change of a text box,
// click of a list): the handler runs for code and user alike.
QMetaObject::Connection onChange(QCheckBox* c, QObject* ctx, std::function<void()> fn);
QMetaObject::Connection onChange(QLineEdit* e, QObject* ctx, std::function<void()> fn);
QMetaObject::Connection onChange(QListWidget* l, QObject* ctx, std::function<void()> fn);
QMetaObject::Connection onChange(QComboBox* l, QObject* ctx, std::function<void()> fn);
QMetaObject::Connection onChange(QAbstractSlider* s, QObject* ctx, std::function<void()> fn);
QMetaObject::Connection onChange(QRadioButton* r, QObject* ctx, std::function<void()> fn);
// Mouse and focus as on a list box of the forms toolkit: any button but the left one (right,
// middle) leaves the selection as it is, a left click on the entry already selected runs
// `click` all the same (a double click counts once), and taking the focus (after a pop-up
// menu, say) makes no entry current. Install before any other filter
// on the list that must see a press after this one.
void clickLikeAListBox(QListWidget* l, std::function<void()> click);
// A click into a control (a text box, say): the button released over it, reported after the
// control has handled the press itself. A double click is one click, as the forms toolkit
// reports it.
void onClickInto(QWidget* w, std::function<void()> click);
// A menu item's command (setting its check mark from code runs nothing).
QMetaObject::Connection onClick(QAction* a, QObject* ctx, std::function<void()> fn);

// The control's own flags, whatever its parent window's state. A child control counts as
// shown unless it was hidden explicitly (so design visibility reads right before its window
// was ever shown); a window counts as shown while it is not hidden.
bool isShown(const QWidget* w);
bool isEnabledFlag(const QWidget* w); // own enabled attribute
}
