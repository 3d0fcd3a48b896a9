#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

// One category slot: its number (1 to 10), the caption (the stored name, or the default text
// "Add To Sorted Favorites #N" while none is stored) and its folder (root/N).
struct FavouriteSlot {
    int number = 0;
    QString caption;
    QString folder;
    bool operator==(const FavouriteSlot&) const = default;
};

// A setting the caller is to write (the store reads and writes no settings itself).
struct SettingChange {
    QString key;
    QString value;
    bool operator==(const SettingChange&) const = default;
};

// How a file is filed when its bare name is taken.
enum class NameClash {
    Lettered,  // same size: already there; other size: the first free name_a .. name_z
    Refuse,    // any file under the name: already there (the viewer's general favourites)
};

enum class FileOutcome {
    Copied,         // the file is in the folder under `storedPath`
    AlreadyThere,   // a file of the same name and size, or every lettered name, is taken
    NotSetUp,       // no root is set: the caller runs the first-use set-up
    FolderMissing,  // the favourites or category folder does not exist
    Refused,        // no file, a missing file, or a name that cannot be stored safely
    CopyFailed,     // the copy itself failed; `reason` says why
    Cancelled,      // the copy was stopped (CopyProgress said so); nothing was filed
};

struct FileResult {
    FileOutcome outcome = FileOutcome::Refused;
    QString storedPath;  // Copied: the new file; otherwise where the copy would have gone, if known
    bool movie = false;  // the file's path names a movie (.mpg .avi .wmv .mpeg, exact case)
    QString reason;
    bool noFreeName = false;  // AlreadyThere because every lettered name is taken
    bool operator==(const FileResult&) const = default;
};

// The status texts that follow a filing. Each program gives its own; these are the download
// window's.
struct FilingTexts {
    QString moviesUpdated = QStringLiteral("Favorite Movies Updated");
    QString picturesUpdated = QStringLiteral("Favorite Pictures Updated");
    QString alreadyExists = QStringLiteral("File Already Exists");
    // Shown instead of alreadyExists when every lettered name is taken; "" keeps alreadyExists.
    QString noFreeName;
    // The status after `r`; empty where none is shown (a failure is told by a box instead).
    QString statusFor(const FileResult& r) const;
};

// The favourites store: the general favourites are the files of the root folder, category N
// (1 to 10) the files of its sub-folder N, the category names the settings Category1 to
// Category10. The folders are the store; there is no index. Built from the settings the caller
// read (`Favorites` and `Category1` .. `Category10`); changes the caller is to store come back
// as SettingChange values.
class FavouritesStore {
public:
    static constexpr int kCategories = 10;
    static constexpr int kGeneral = 0;  // the number of the general favourites in fileInto()

    // `root`: the setting `Favorites` ("" or a path that is not absolute = not set up).
    // `categoryValues`: the settings Category1 .. Category10 in order, as stored ("" or
    // missing = none stored).
    explicit FavouritesStore(const QString& root, const QStringList& categoryValues = {});

    QString root() const { return m_root; }
    bool isSetUp() const { return !m_root.isEmpty(); }

    // Category slots 1 .. 10, in order.
    QVector<FavouriteSlot> slotTable() const; // "slots" is a Qt keyword
    FavouriteSlot slot(int n) const;
    // The folder of category n, or the root for kGeneral; "" when not set up or n is out of range.
    QString folder(int n) const;
    // Whether category n has a name of its own (a stored value other than its default text).
    bool isNamed(int n) const;

    // Names category n: an empty caption, or n out of range, changes nothing.
    std::optional<SettingChange> rename(int n, const QString& caption);

    // Copies of more than this many bytes are long enough for the windows to run them off
    // their thread and show progress.
    static constexpr qint64 kLargeCopyBytes = 8 * 1000 * 1000;
    // Bytes copied so far and the total; called on the thread that copies, after each piece and
    // about every 20 ms while the whole copy waits for its folder's lock. false stops the copy
    // (Cancelled).
    using CopyProgress = std::function<bool(qint64 done, qint64 total)>;

    // Copies `file` into category n (or the general favourites, kGeneral). Never replaces a
    // file; a file that cannot be read is Refused, never compared. The copy is written to a
    // hidden part file in the folder (PartFile) and put under its name only when whole: a copy
    // that fails, is cancelled or whose program is ended outright leaves nothing under the name,
    // and a part file left by a program ended outright goes at the next copy into the folder.
    // A name taken while the copy runs is planned again as one taken before it (the same
    // picture filed by another program is AlreadyThere, another file gets the next free name).
    // The new file has the mode of any file the program makes (0666 less the umask).
    // Where the folder is put to under its lock (no rename flag, no links: FAT, exFAT), a lock
    // another program holds past PartFile::kLockWaitMs fails the copy with a reason that says
    // the folder is in use, and a file system without locks fails it with the system's reason.
    // Safe to call on any thread.
    FileResult fileInto(int n, const QString& file, NameClash clash = NameClash::Lettered,
                        const CopyProgress& progress = {}) const;
    // Where fileInto() would put `file`, without copying: Copied means "would copy to
    // storedPath".
    FileResult plan(int n, const QString& file, NameClash clash = NameClash::Lettered) const;

    // First use: makes `root` and its folders 1 .. 10 (those that exist are kept) and returns
    // the setting to store; nullopt when `root` is not an absolute path or cannot be made.
    static std::optional<SettingChange> setUp(const QString& root);

    // The root a stored `Favorites` value stands for: the value when it is an absolute path,
    // else "" (not set). A relative or blank root would file relative to whatever folder the
    // program happens to run in.
    static QString usableRoot(const QString& stored);

    static QString rootKey();                 // "Favorites"
    static QString categoryKey(int n);        // "CategoryN"
    static QString defaultCaption(int n);     // "Add To Sorted Favorites #N"

    // The name a file is stored under: the last component of its path, without surrounding
    // blanks; nullopt when that is empty, "." or "..", holds a control character, or is longer
    // than a file name may be (255 bytes). A lettered name that would pass 255 bytes is Refused.
    static std::optional<QString> bareName(const QString& path);
    // name_a .. name_z: "_" and the letter go before the last "." (readme -> readme_a).
    static QString letteredName(const QString& bare, QChar letter);
    // The size of the regular file `path` names (links followed), looked up by the name's own
    // bytes (LocalNames), as every test and copy of the store is; nullopt when there is none.
    static std::optional<qint64> regularFileSize(const QString& path);
    // Whether the path names a movie: ".mpg", ".avi", ".wmv" or ".mpeg" anywhere, exact case.
    static bool isMovie(const QString& path);

private:
    QString m_root;
    QStringList m_values;  // Category1 .. Category10
};
