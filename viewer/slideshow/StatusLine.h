#pragma once
#include <QString>

class FormTimer;
class QLabel;
class QWidget;

// A show's status line: `text` at once; with `after`, `after` replaces it once the status
// pause is over. Then `timer` starts its count afresh to hide it. Nothing more happens when
// `owner` is gone after the pause.
void showStatusLine(QWidget* owner, QLabel* label, FormTimer* timer, const QString& text,
                    const QString& after);
