#pragma once
#include <QString>

class QAbstractItemView;
class QLineEdit;

// Addresses on screen without their user name or password (AddressPrivacy::inText), while the
// controls keep the whole address for the code that reads them: a list's entries stay as they
// were added, a box gives its address back through address(). What the user types into an
// address box is theirs to see and is not touched.
namespace AddressDisplay {
// Every entry of `view` is drawn without the user part of the addresses in it.
void install(QAbstractItemView* view);
// `box`, a box the program fills, shows `address` as one address, and so does its tool tip,
// without the user part. Its change handler runs when its address changes, as for any code write,
// also when what it shows stays the same.
void setAddress(QLineEdit* box, const QString& address);
// The program's change to the box's own address (a scheme put in front, say): what the user typed
// stays shown whole, with the change; an address the program put there goes through setAddress().
void rewrite(QLineEdit* box, const QString& address);
// The address given to setAddress() while the box still shows it; else the box's own text (what
// the user typed into it).
QString address(const QLineEdit* box);
}
