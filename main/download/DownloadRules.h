#pragma once
#include <QString>
#include <optional>

// The download window's rules that need no window: file names from addresses, the
// file-name line, the delay box, the activity bar and the new-user tips.
namespace DownloadRules {

// A file name made from an address: the last segment of its path. "/", "\", NUL and
// control characters become "_"; "", "." and ".." become "file"; the name is cut (at a
// character boundary) so that `reservedBytes` plus its UTF-8 length stays within 255 bytes.
// The query is not a separator: "a.php?id=3" stays one name.
struct FileName {
    QString name;
    bool deep = false;    // 13 or more "/" after the scheme: the window warns, the name holds
    bool operator==(const FileName&) const = default;
};
FileName fileNameFromAddress(const QString& address, int reservedBytes = 24);
// The same rule on a name that is already one segment.
QString safeFileName(const QString& segment, int reservedBytes = 24);

// A saved file is a movie when its path holds ".mpg", ".mpeg", ".avi" or ".wmv" anywhere,
// letter case counting.
bool isMovie(const QString& path);

// The shortened form of the file-name line: empty when the path is shown whole (under 49
// characters); else 26 + "..." + 26 characters in a box of 7040 twips or wider, 19 + "..."
// + 19 in a narrower one.
QString shortenedPath(const QString& path, int boxWidthTwips);

// The activity bar's next position: 20, 40, 60, 80, 100, then 20 again.
int nextActivity(int position);

// Delay box, typed character: what happens to `key` typed into a box holding `text`.
struct KeyRule {
    bool pass = false;
    std::optional<QString> rewriteFirst;   // the box is set to this before the key goes in
    bool operator==(const KeyRule&) const = default;
};
KeyRule delayKey(const QString& text, QChar key);

// Delay box, changed text: the text the box must be set to instead (the rules then run
// again for it), or nullopt when the text stays and is stored. `before` is the text from
// before the last key press ("" when none was pressed since the window loaded).
std::optional<QString> delayRewrite(const QString& text, const QString& before);

// The delay box's whole seconds in milliseconds; a text that is no number from 1 to 99
// gives the default of 5 seconds.
int delayMs(const QString& text);

// The new-user tip for a stored NewTip value; nullopt past the last tip.
std::optional<QString> newUserTip(int newTip);

} // namespace DownloadRules
