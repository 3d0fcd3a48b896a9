#pragma once
#include <QString>

class QWidget;

// Lets the user choose a folder. Returns its full path without a trailing "/" ("/" stays
// "/"), or "" when nothing usable was chosen (cancel, or a path that is no folder).
QString BrowseForFolder(QWidget* hwndOwner, const QString& title);

// The form of a chosen path that callers append names to.
QString normaliseChosenFolder(const QString& chosen);
