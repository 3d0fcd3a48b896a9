#pragma once
#include <QString>

// Path helpers of the hidden "Open Playing Folder" item.
namespace PathText {
// The path up to its last separator (kept or not); the path itself when it has none.
QString ParentPath(const QString& path, const QString& separator, bool keepSeparator);
// "Normal", the set attributes ("ReadOnly", "Hidden", "Directory" ...) highest first joined
// by "; ", or "File or Folder Not Found".
QString AttributeText(const QString& path);
}
