/*
 * Creates a small XML file beside a program and then starts theme support. The two-argument
 * WriteManifest takes the path from pathFor and the text from lines(), and creates the file
 * exclusively, so one already there counts as success. The overload without arguments supplies the
 * player's folder and name and drops the result.
 */
#include "player/manifest/Manifest.h"
#include "platform/Paths.h"
#include "shared/mdXpThemeSupport.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Manifest {

QString pathFor(const QString& folder, const QString& program)
{
    // Lower-casing serves the test only: "cinvor" gives "cinvor.exe.manifest", "Cinvor.EXE" gives
    // "Cinvor.EXE.manifest".
    const QString name = program.toLower().endsWith(QLatin1String(".exe")) ? program + QStringLiteral(".manifest")
                                                                           : program + QStringLiteral(".exe.manifest");
    return Paths::join(folder, name);
}

QStringList lines()
{
    const QString b5(5, QLatin1Char(' '));
    const QString b10(10, QLatin1Char(' '));
    const QString b15(15, QLatin1Char(' '));
    return {
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"),
        QStringLiteral("<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">"),
        b5 + QStringLiteral("<assemblyIdentity version=\"1.0.0.0\" processorArchitecture=\"X86\" name=\"QUENTAVO Personal Firewall\" type=\"win32\" />"),
        b5 + QStringLiteral("<description>Windows XP Theme.</description>"),
        b5 + QStringLiteral("<dependency>"),
        b10 + QStringLiteral("<dependentAssembly>"),
        b15 + QStringLiteral("<assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\" processorArchitecture=\"X86\" publicKeyToken=\"6595b64144ccf1df\" language=\"*\" />"),
        b10 + QStringLiteral("</dependentAssembly>"),
        b5 + QStringLiteral("</dependency>"),
        QStringLiteral("</assembly>"),
    };
}

bool WriteManifest(const QString& folder, const QString& program)
{
    // Made by the folder's own bytes; a file (or link) already under the name is left as it is.
    const QByteArray path = Paths::native(pathFor(folder, program));
    bool ok = true;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        QByteArray text;
        // The lines are plain ASCII, so their Latin-1 bytes are also the UTF-8 that the XML header
        // declares.
        for (const QString& l : lines())
            text += l.toLatin1() + "\r\n";
        ok = ::write(fd, text.constData(), size_t(text.size())) == ssize_t(text.size());
        // close stands first so that it runs even after a failed write; either failure makes the
        // result false.
        ok = ::close(fd) == 0 && ok;
    } else {
        // errno must be read before another call can change it.
        ok = errno == EEXIST;
    }
    // Reached on failure too: the styles do not depend on the file.
    InitThemeSupport();
    return ok;
}

void WriteManifest()
{
    WriteManifest(Paths::programDir(), QStringLiteral("cinvor"));
}

} // namespace Manifest
