#pragma once
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

// The numbered save names of Auto Rename: run number, "_", file name. The state lives on
// the main window for the length of a run (the hand-off resets it); this function moves it on.
struct RenameState {
    qint64 Hn = 0;               // the run number
    int16_t indHighNumFound = 0; // 1 once the save folder was scanned this run
    int16_t indFileFound = 0;    // 1: name-taken mode (the first file's plain name existed)
    int16_t indNF = 0;           // 1: number-prefix mode
    int16_t indLettersOK = 0;    // 1: a taken name gets a letter (after the first file)
    QString indLetter;           // the collision letter last used in this site
    bool operator==(const RenameState&) const = default;
};

struct RenameProbe {
    // The save folder's next run number (nextRunNumber): a whole number of at least 1.
    std::function<qint64()> nextRunNumber;
    // Whether a file of that path exists (hidden files count as taken).
    std::function<bool(const QString& path)> taken;
};

namespace NumberedNames {
// The letter after `letter`: "" -> "a", "a".."y" -> next, "z" -> "aa", "az" -> "ba", ...
QString nextLetter(const QString& letter);
// Letters stop after this many characters ("zzz"); past it the file is not saved.
constexpr int kMaxLetterLength = 3;

// The save name for `sourceFile` in `folder`; `newSite` is the queue marker (consumed here).
// nullopt when no free name is found within the letter bound or the run number would pass
// kMaxRunNumber.
std::optional<QString> saveName(RenameState& state, bool& newSite, const QString& folder,
                                const QString& sourceFile, const RenameProbe& probe);
}
