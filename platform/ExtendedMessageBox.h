#pragma once
#include "platform/Dialogs.h"

#include <QMessageBox>
#include <QPoint>
#include <QSize>
#include <QVector>

class QCheckBox;
class QLabel;
class QPushButton;
class FormTimer;

// Shows a request as a real modal box (with all its extras) and returns the answer.
MessageAnswer showExtendedMessage(const MessageRequest& r);

// The real box of a request. Built complete (buttons, captions, check box, icon, cursor,
// time-out); the wanted position is applied when it is shown.
class ExtendedMessageBox : public QMessageBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExtendedMessageBox)
public:
    explicit ExtendedMessageBox(const MessageRequest& r, QWidget* parent = nullptr);

    // The answer after the box closed (0 while none was given).
    MessageAnswer answer() const;
    // The button that answers with `result` (nullptr when the box has none).
    QPushButton* buttonFor(int result) const;
    QCheckBox* extraCheckBox() const { return m_check; }
    FormTimer* timeoutTimer() const { return m_timeout; }
    QLabel* cursorLabel() const { return m_cursor; }

    // Top-left corner for a wanted position: the right and bottom edges end one pixel inside
    // the screen, and neither coordinate is below 1.
    static QPoint clampPosition(QPoint wanted, QSize box, QSize screen);

    // The time-out: presses the default button, after the check-box mode's step.
    void timeoutElapsed();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void pressDefault();
    MessageRequest m_request;
    QVector<QPair<QPushButton*, int>> m_buttons;
    QPushButton* m_default = nullptr;
    QCheckBox* m_check = nullptr;
    QLabel* m_cursor = nullptr;
    FormTimer* m_timeout = nullptr;
    bool m_placed = false;
};
