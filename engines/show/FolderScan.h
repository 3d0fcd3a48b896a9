#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <random>

// One listing of a folder for a show: its regular files, links followed (hidden ones too; no
// sub-folders, FIFOs, devices or dangling links), sorted by name with letter case ignored, and
// one entry for every picture-type row a name matches.
// Names keep their bytes (LocalNames): one that is not valid UTF-8 is listed too.
struct FolderScan {
    QStringList entries;      // file names in listing order, a name once per matching row
    int count = 0;            // entries.size(), held at 32767 at most
    QString lastPicture;      // the last picture name met; empty when none
    bool listed = false;      // false: the folder could not be listed
    int files = 0;            // files looked at, pictures or not
    bool operator==(const FolderScan&) const = default;
};

namespace FolderScanner {
inline constexpr int kMaxCount = 32767;
// The names of the folder's regular files in listing order; nullopt when it cannot be listed.
std::optional<QStringList> listFiles(const QString& folder);
// perFile runs once before each file is tested (the caller lets its windows breathe there).
FolderScan scan(const QString& folder, const std::function<void()>& perFile = {});
// A uniformly drawn permutation (each entry in a uniformly drawn free slot, without redraws).
void shuffle(QStringList& entries, std::mt19937& random);
// The process's generator, seeded once.
std::mt19937& processRandom();
}
