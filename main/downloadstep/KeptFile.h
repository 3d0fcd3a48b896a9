#pragma once
#include <QString>

// The user's file under a save name that a step is about to replace, kept under a hidden
// name in the same folder until the step knows how it ends: restore() puts it back over
// whatever the step left under the name, drop() lets the new file stay. A kept file still
// pending when the object ends is put back. The name is never without a file meanwhile: the
// keeping is a second hard link (or, where the file system has none, a copy).
class KeptFile final {
public:
    KeptFile() = default;
    ~KeptFile();
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;

    // Keeps the file under `path` aside; returns 0, or the errno of the failure (nothing is
    // kept then). A path with no file keeps nothing and returns 0.
    int keep(const QString& path);
    void restore();
    void drop();
    bool pending() const { return !m_aside.isEmpty(); }

private:
    QString m_path;
    QString m_aside;
};
