#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The desktop wallpaper. The desktop portal sets it where it runs (not on Xfce, where the
// portal's backend writes another desktop's setting); else GNOME's or Xfce's own setting,
// each tool started with an argument list. Failure is reported with a reason.
class Wallpaper {
public:
    struct Command {
        QString program;
        QStringList args;
        bool required = true;       // false: its failure does not fail the whole
        bool operator==(const Command& o) const
        {
            return program == o.program && args == o.args && required == o.required;
        }
    };
    struct Result {
        bool ok = false;
        QString error;              // why it failed
    };
    enum class Desktop { Gnome, Xfce, Other };

    virtual ~Wallpaper() = default;
    // Makes the picture file the wallpaper.
    virtual Result apply(const QString& imagePath) = 0;

    static Wallpaper& instance();
    static void setInstance(Wallpaper* w); // not owned; nullptr restores the real one

    // The one place of the wallpaper copy: dataDir()/wallpaper.png.
    static QString copyPath();
    // Writes the picture in `source` as the wallpaper copy (PNG, written whole, mode 0600).
    // On failure no earlier copy is left behind.
    static Result makeCopy(const QString& source);

    // From XDG_CURRENT_DESKTOP (a ":"-separated list).
    static Desktop desktopFrom(const QString& xdgCurrentDesktop);
    static QList<Command> gnomeCommands(const QString& imagePath);
    // `properties`: the output lines of "xfconf-query -c xfce4-desktop -l".
    static QList<Command> xfceCommands(const QString& imagePath, const QStringList& properties);
    static Command xfceListCommand();
};

// The real setter.
class DesktopWallpaper : public Wallpaper {
public:
    Result apply(const QString& imagePath) override;

    // Runs one command; exit code 0 is success. Replaceable for tests.
    std::function<bool(const Command&, QString* output, QString* error)> run;
    // Whether the desktop portal's wallpaper interface may be used; replaceable for tests.
    std::function<Result(const QString& uri)> portal;
    QString currentDesktop;         // empty: XDG_CURRENT_DESKTOP

    DesktopWallpaper();
    static bool runProcess(const Command& c, QString* output, QString* error);
    // nullopt-like: ok=false with an empty error means the portal is not there.
    static Result viaPortal(const QString& uri);
};

// Test double: records the pictures it was asked to apply and answers `answer`.
class FakeWallpaper : public Wallpaper {
public:
    FakeWallpaper() { Wallpaper::setInstance(this); }
    ~FakeWallpaper() override { Wallpaper::setInstance(nullptr); }
    Result apply(const QString& imagePath) override
    {
        applied.append(imagePath);
        return answer;
    }
    QStringList applied;
    Result answer{true, QString()};
};
