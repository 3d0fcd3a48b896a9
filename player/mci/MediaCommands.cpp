/*
 * Turns media operations into command strings for one alias and passes them to the service
 * instance, reading state back through "status" queries. Nothing is remembered here between calls,
 * so each function asks the service afresh. Commands whose failure the user should see go by
 * execute, which shows a box; queries and quiet commands go by send, whose empty reply stands for
 * no answer. The formatting and parsing helpers at the end work on plain values and need no
 * device.
 */
#include "player/mci/MediaCommands.h"
#include "player/mci/MciService.h"
#include "platform/Dialogs.h"

#include <QRegularExpression>
#include <QWidget>

namespace {
const QChar kQuote(34);

QString quoted(const QString& path) { return kQuote + path + kQuote; }

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
} // namespace

// The type name is matched without regard to case. The closing time format command goes by send in
// every case, so after an open that failed it adds no second box.
void OpenMedia(const QString& path, const QString& alias, const QString& typeName, long parentWindow)
{
    MciService& mci = MciService::instance();
    // `execute` decides two things: whether a failed open shows a box, and whether the command
    // carries the parent window.
    struct Row { const char* type; const char* middle; bool execute; };
    static const Row rows[] = {
        {"DVD", " TYPE MPEGVideo ALIAS ", true},
        {"AVI", " TYPE AVIVIDEO ALIAS ", true},
        {"MIDI", " TYPE sequencer ALIAS ", true},
        {"WAV", " ALIAS ", false},
        {"MPG", " ALIAS ", false},
        {"MP3", " ALIAS ", false},
    };
    const QString upper = typeName.toUpper();
    const Row* row = nullptr;
    for (const Row& r : rows)
        if (upper == QLatin1String(r.type))
            row = &r;
    if (!row) {
        MsgBox(QStringLiteral("FileType ") + kQuote + typeName + kQuote + QStringLiteral(" Unreconized"),
               Mb::OKOnly, QStringLiteral("Sorry,"), parentWindow > 0 ? QWidget::find(WId(parentWindow)) : nullptr);
    } else {
        // The quoted path stays one token: the service refuses a command whose path could
        // end the token early.
        const QString command = QStringLiteral("OPEN ") + quoted(path) + QLatin1String(row->middle) + alias;
        // With type "avi", path /a b.avi, alias m and parent 7 the command is: OPEN "/a b.avi"
        // TYPE AVIVIDEO ALIAS m parent 7.
        if (row->execute)
            mci.execute(command + QStringLiteral(" parent ") + QString::number(parentWindow));
        else
            mci.send(command, 0);
    }
    mci.send(QStringLiteral("set ") + alias + QStringLiteral(" time format milliseconds"), 0);
}

QString GetMediaSpeed(const QString& alias)
{
    return MciService::instance().send(QStringLiteral("status ") + alias + QStringLiteral(" speed"), 256);
}

void SetMediaSpeed(const QString& alias, int speed)
{
    MciService::instance().execute(QStringLiteral("SET ") + alias + QStringLiteral(" SPEED ") + QString::number(speed));
}

// Presence is judged by whether a reply came at all, not by its text.
bool IsMediaPresent(const QString& alias)
{
    return !MciService::instance().send(QStringLiteral("status ") + alias + QStringLiteral(" media present"), 5).isEmpty();
}

bool TogglePause(const QString& alias)
{
    MciService& mci = MciService::instance();
    // A length of 5 leaves four characters, so "playing" arrives as "play"; the test below depends
    // on that cut.
    const QString mode = mci.send(QStringLiteral("status ") + alias + QStringLiteral(" mode"), 5);
    if (mode.left(4) == QLatin1String("play")) {
        mci.execute(QStringLiteral("pause ") + alias);
        return true;
    }
    mci.execute(QStringLiteral("resume ") + alias);
    return false;
}

void SeekMedia(const QString& alias, int64_t positionMs)
{
    MciService::instance().execute(QStringLiteral("seek ") + alias + QStringLiteral(" to ") + QString::number(positionMs));
}

// Two separate commands, in this order; each can show its own box when it fails.
void StopMedia(const QString& alias, int64_t seekMinMs)
{
    MciService::instance().execute(QStringLiteral("stop ") + alias);
    SeekMedia(alias, seekMinMs);
}

void PlayMedia(const QString& alias, bool repeat, int16_t& indR)
{
    if (!IsMediaPresent(alias))
        return;
    // Set before the command goes out, and execute returns nothing, so this records what was asked
    // even if the play fails.
    indR = repeat ? -1 : 0;
    MciService::instance().execute(QStringLiteral("PLAY ") + alias + (repeat ? QStringLiteral(" Repeat") : QString()));
}

void CloseMedia(const QString& alias)
{
    // Without this check, closing an alias that has nothing open could show the user a failure
    // box.
    if (IsMediaPresent(alias))
        MciService::instance().execute(QStringLiteral("CLOSE ") + alias);
}

bool IsPlayingMedia(const QString& alias)
{
    // A length of 8 leaves seven characters, just enough for the whole word "playing"; a smaller
    // one would make this comparison fail always.
    return CutAtNul(MciService::instance().send(QStringLiteral("status ") + alias + QStringLiteral(" mode"), 8))
           == QLatin1String("playing");
}

long GetMediaWindow(const QString& alias)
{
    const QString reply = CutAtNul(MciService::instance().send(
        QStringLiteral("status ") + alias + QStringLiteral(" window handle"), 256));
    bool ok = false;
    const long h = reply.trimmed().toLong(&ok);
    // An empty or non-numeric reply gives 0, for which the service's window() returns nullptr.
    return ok ? h : 0;
}

QString FormatSeconds(int seconds)
{
    const int hours = seconds / 3600;
    // The remainder drops whole hours: 3725 seconds are 62 minutes, leaving 2, so the result is
    // "1:02:05".
    const int minutes = (seconds / 60) % 60;
    const int rest = seconds % 60;
    if (hours == 0)
        return twoDigits(minutes) + QLatin1Char(':') + twoDigits(rest);
    return QString::number(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(rest);
}

QString FormatHms(int seconds)
{
    const int hours = seconds / 3600;
    const int minutes = (seconds / 60) % 60;
    const int rest = seconds % 60;
    if (hours != 0)
        return QString::number(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(rest);
    // Minutes are not padded here: 65 seconds give "1:05", where FormatSeconds gives "01:05".
    if (minutes != 0)
        return QString::number(minutes) + QLatin1Char(':') + twoDigits(rest);
    return QStringLiteral("0:") + twoDigits(rest);
}

QString CutAtNul(const QString& text)
{
    const int at = text.indexOf(QChar(0));
    return at < 0 ? text : text.left(at);
}

double leadingNumber(const QString& reply, bool* ok)
{
    // Accepts leading blanks, a sign and a decimal point, and ignores what follows: "12.5 ms"
    // reads as 12.5. Exponents are not taken, so "1e3" reads as 1.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const QRegularExpressionMatch m = number.match(CutAtNul(reply));
    // `ok` lets a caller tell a real 0 from a reply without a number.
    if (ok)
        *ok = m.hasMatch();
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}
