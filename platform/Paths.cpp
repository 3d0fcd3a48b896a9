#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {
QString envDir(const char* name)
{
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? QString() : QDir::cleanPath(QString::fromLocal8Bit(v));
}

// Creates the folder when missing and keeps it private to the user.
QString privateDir(const QString& path)
{
    QDir().mkpath(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

QString picturesDir()
{
    QString p = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (p.isEmpty())
        p = QDir::homePath() + QStringLiteral("/Pictures");
    return p;
}
} // namespace

namespace Paths {

QString programDir()
{
    const QString env = envDir("TARVEK_PROGRAM_DIR");
    if (!env.isEmpty())
        return env;
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

QString dataDir()
{
    QString d = envDir("TARVEK_DATA_DIR");
    if (d.isEmpty())
        d = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tarvek32");
    return privateDir(d);
}

QString configDir()
{
    QString d = envDir("TARVEK_CONFIG_DIR");
    if (d.isEmpty())
        d = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Tarvek32");
    return privateDir(d);
}

QString runtimeDir()
{
    QString d = envDir("TARVEK_RUNTIME_DIR");
    if (d.isEmpty()) {
        const QString rt = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        d = (rt.isEmpty() ? QDir::tempPath() + QStringLiteral("/tarvek-") + qEnvironmentVariable("USER") : rt)
            + QStringLiteral("/Tarvek32");
    }
    return privateDir(d);
}

QString defaultSaveFolder() { return picturesDir() + QStringLiteral("/Tarvek"); }

QString defaultFavoritesRoot() { return picturesDir() + QStringLiteral("/FavoritesCategories"); }

QString join(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString dataFile(const QString& name) { return join(dataDir(), name); }

QString program(const QString& name) { return join(programDir(), name); }

} // namespace Paths
