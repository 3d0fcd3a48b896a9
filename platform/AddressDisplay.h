#pragma once
#include <QString>

#include <optional>

class QAbstractItemView;
class QLineEdit;
class QWidget;

// Addresses on screen without their user name or password, while the controls keep the whole
// address for the code that reads them: a list's entries stay as they were added, a box gives its
// address back through address(). What the user types into an address box is theirs to see and
// is not touched.
namespace AddressDisplay {
// `address`, one address, as a box, a label, a tool tip, a title or a status line shows it: read
// as one address (AddressPrivacy::inAddress), so a blank or a tab in its password does not end it.
// Every control filled from one address shows it through this.
QString shown(const QString& address);
// Every entry of `view` is drawn as `shownAs` gives it: by default as free text that may hold
// addresses among other words, without the user part of each (AddressPrivacy::inText); a list
// whose entries are each one address passes shown.
using EntryText = QString (*)(const QString& entry);
void install(QAbstractItemView* view, EntryText shownAs = nullptr);
// `box`, a box the program fills, shows `address` as shown() does, and so does its tool tip. Its
// change handler runs when its address changes, as for any code write, also when what it shows
// stays the same.
void setAddress(QLineEdit* box, const QString& address);
// The program's change to the box's own address (a scheme put in front, say): what the user typed
// stays shown whole, with the change; an address the program put there goes through setAddress().
void rewrite(QLineEdit* box, const QString& address);
// Tells in a "Web Address Error" box over `parent` that `address`, what the program would have
// opened, is not valid; the box names it as shown() does, and when it reads two ways
// (AddressReading::readsTwoWays) says how to type such a user name or password.
void tellNotValid(const QString& address, QWidget* parent);
// The web page that `typed`, an address box's text, names (AddressReading::withWebScheme), when it
// is a plain web address (AddressReading::isWebAddress); else none, told as tellNotValid() tells
// it, and nothing is to be sent.
std::optional<QString> webPage(const QString& typed, QWidget* parent);
// The address given to setAddress() while the box still shows it; else the box's own text (what
// the user typed into it).
QString address(const QLineEdit* box);
}
