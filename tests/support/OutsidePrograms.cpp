#include "tests/support/OutsidePrograms.h"

#include <QStandardPaths>

namespace OutsidePrograms {

const std::vector<Program>& table()
{
    static const std::vector<Program> programs = {
        // Displays, the window manager, input as a user gives it, the session bus.
        {"Xvfb", "xvfb", Use::Tests},
        {"xvfb-run", "xvfb", Use::Tests},
        {"openbox", "openbox", Use::Tests},
        {"xdotool", "xdotool", Use::Tests},
        {"dbus-run-session", "dbus", Use::Tests},
        {"dbus-daemon", "dbus", Use::Tests},
        // The desktop's opener, as the programs start it.
        {"xdg-open", "xdg-utils", Use::Tests},
        // Fixtures made at test time, and watching a program's system calls.
        {"ffmpeg", "ffmpeg", Use::Tests},
        {"openssl", "openssl", Use::Tests},
        {"strace", "strace", Use::Tests},
        // File systems without the rename's flag.
        {"mkfs.exfat", "exfatprogs", Use::Tests},
        {"mount.exfat-fuse", "exfat-fuse", Use::Tests},
        {"bindfs", "bindfs", Use::Tests},
        {"losetup", "mount", Use::Tests},
        // The base system, and the package manager that says where a program comes from.
        {"sh", "dash", Use::Tests},
        {"bash", "bash", Use::Tests},
        {"true", "coreutils", Use::Tests},
        {"ls", "coreutils", Use::Tests},
        {"nohup", "coreutils", Use::Tests},
        {"mktemp", "coreutils", Use::Tests},
        {"dpkg-query", "dpkg", Use::Tests},
        // The test runner, to end a test at its bound as it does, and the build's own bounds.
        {"ctest", "cmake", Use::Tests},
        {"cmake", "cmake", Use::Tests},
        // The reference tools of the benchmarks.
        {"curl", "curl", Use::Benchmarks},
        {"convert", "imagemagick", Use::Benchmarks},
        {"vipsthumbnail", "libvips-tools", Use::Benchmarks},
        {"djpeg", "libjpeg-turbo-progs", Use::Benchmarks},
        {"mpv", "mpv", Use::Benchmarks},
    };
    return programs;
}

namespace {
const Program* row(const QString& name)
{
    for (const Program& p : table())
        if (name == QLatin1String(p.name))
            return &p;
    return nullptr;
}
} // namespace

QStringList candidates(const QString& name)
{
    if (!row(name))
        return {};
    QStringList folders = qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const char* system : {"/usr/sbin", "/sbin"})
        folders << QString::fromLatin1(system);
    QStringList found;
    for (const QString& folder : folders) {
        const QString path = QStandardPaths::findExecutable(name, {folder});
        if (!path.isEmpty() && !found.contains(path))
            found << path;
    }
    return found;
}

Found find(const QString& name)
{
    const Program* p = row(name);
    if (!p)
        return {{}, QStringLiteral("%1 is not in the table of outside programs (tests/support/OutsidePrograms.cpp): "
                                   "add it there with its Debian package, and the package to scripts/deps")
                        .arg(name)};
    const QStringList found = candidates(name);
    if (!found.isEmpty())
        return {found.first(), {}};
    return {{}, QStringLiteral("%1 is not installed: install the Debian package %2 (scripts/deps%3 installs it)")
                    .arg(name, QLatin1String(p->package),
                         p->use == Use::Benchmarks ? QStringLiteral(" --bench") : QString())};
}

} // namespace OutsidePrograms
