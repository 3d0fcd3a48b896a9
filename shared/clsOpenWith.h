#pragma once
#include <QString>

// Lets the user pick the program that opens a file. Returns at once; the choice has no
// effect on the caller.
class clsOpenWith {
public:
    void OpenDialog(QString StrFileName);
};
