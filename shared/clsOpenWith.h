#pragma once
#include <QString>

// Lets the user pick the program that opens a file. Returns at once, with the chooser open or
// with the reason it could not be opened; the caller tells the user about a failure.
class clsOpenWith {
public:
    struct Outcome {
        bool shown = false;  // the chooser is open for the file
        QString reason;      // why not, when !shown
        bool operator==(const Outcome&) const = default;
    };
    Outcome OpenDialog(QString StrFileName);
};
