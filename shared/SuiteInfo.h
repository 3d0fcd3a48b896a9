#pragma once
#include <QString>

// The suite's own places: its HTML help page lies beside the programs and stands for the
// product's web page wherever a window names or opens it.
namespace SuiteInfo {
// file:// address of the help page.
QString helpAddress();
// The help page's path.
QString helpFile();
// The help page of one program ("tarvekon" -> help/tarvekon.html) and its file:// address.
QString programHelpFile(const QString& program);
QString programHelpAddress(const QString& program);
// How windows name that place in their texts ("Visit ... for helpful information").
inline QString helpPlace() { return QStringLiteral("the Web Tarvek help page"); }
// Short caption for a button that opens it.
inline QString helpCaption() { return QStringLiteral("Web Tarvek Help"); }
// Where users write to the makers.
inline QString mailAddress() { return QStringLiteral("tarvek@example.org"); }
}
