#pragma once
#include <QFrame>
#include <QtGlobal>
#include <QString>
#include <cstdint>
#include <functional>

class QAction;
class QLineEdit;
class QObject;

// Small pieces the main program's forms share.
namespace FormParts {

// Path of a drawing of resources/main ("search" -> ":/main/search.svg").
QString artwork(const QString& name);

// A handler that lets no exception out: a failure ends that handler only, with a warning.
template <typename Form>
std::function<void()> guarded(Form* form, void (Form::*handler)())
{
    return [form, handler] {
        try {
            (form->*handler)();
        } catch (...) {
            qWarning("A handler of %s failed", qPrintable(form->objectName()));
        }
    };
}

// A menu command as the forms toolkit has it: choosing the item runs the handler and
// leaves the check mark to the handler (Qt would toggle a checkable item first).
void onCommand(QAction* item, QObject* ctx, std::function<void()> handler);

// A text box's key press as the forms toolkit has it: the handler gets the typed character
// before it reaches the box and may set it to 0 (refused) or to another character. Keys
// that type no character (Delete, arrows, Tab) are not seen. A box with the property
// "typedLimit" takes no typed character beyond that length unless it replaces a selection;
// text set by code is not limited.
void onKeyPress(QLineEdit* box, std::function<void(int16_t&)> handler);
// A click on a text box: the mouse button released over it; a double click is one click.
void onClick(QLineEdit* box, std::function<void()> handler);

// A frame without a caption of its own: an etched border a little below its top edge,
// where its caption label sits.
class PaneFrame : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaneFrame)
public:
    explicit PaneFrame(QWidget* parent = nullptr);
protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace FormParts
