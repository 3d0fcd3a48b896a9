#pragma once
#include "platform/Dialogs.h"

#include <QMessageBox>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class FormTimer;

// The extended message box: time-out, position (topmost), renamed buttons, an extra check
// box whose state is handed back, an icon, a cursor picture and a sound. Returns 1..7 (OK,
// Cancel, Abort, Retry, Ignore, Yes, No), 0 when no box could be shown. CheckValue is
// written only when CheckCaption is not empty. NewCaptions / OldCaptions are lists split
// at ",". TimeOutSeconds above 32 counts as 32; 0 or less: no time-out.
int MsgBoxEx(const QString& Prompt, int Buttons, const QString& Title, int TimeOutSeconds,
             int X, int Y, const QString& CheckCaption, bool& CheckValue, int CheckMode,
             const QString& NewCaptions, const QString& OldCaptions, const QPixmap& hIcon,
             const QString& CursorFile, const QString& SoundFile);

// The request MsgBoxEx hands to the dialogs.
MessageRequest msgBoxExRequest(const QString& Prompt, int Buttons, const QString& Title,
                               int TimeOutSeconds, int X, int Y, const QString& CheckCaption,
                               int CheckMode, const QString& NewCaptions,
                               const QString& OldCaptions, const QPixmap& hIcon,
                               const QString& CursorFile, const QString& SoundFile);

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
