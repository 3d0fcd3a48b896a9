#include "assistant/StepTable.h"

#include <QRegularExpression>
#include <QSet>
#include <stdexcept>

namespace StepTable {
namespace {

// Statements 1 to 4 that begin every arm whose text does not order them itself.
const char* const kPrefix = "step flash caption disable ";

// The step table: arm k runs when indStep holds k.
const char* const kArmText[kArms] = {
    /* 0 */ "step ticker:T1 flash caption -imgExclamation(6) -lblInfo1(18) -imgDot(2) -lblInfo1(19)"
            " -imgDot(5) -lblInfo1(20) -imgExclamation(8) -cmdWebTarvek -cmdClose disable"
            " -lblInfo1(0) -imgDot(0) -imgDot(2) -imgDot(4)"
            " | [300] +imgDot(0) [300] +lblInfo1(1) [500] +imgform(0) +imgform(1)",
    /* 1 */ "-lblInfo1(1) -imgDot(0) | [300] +imgDot(0) [300] +lblInfo1(2) [1000] +imgform(2)",
    /* 2 */ "-lblInfo1(2) -imgDot(0) | [300] +imgExclamation(2) [300] +lblInfo1(3)",
    /* 3 */ "-lblInfo1(3) -imgExclamation(2) | [300] +imgExclamation(4) [300] +lblInfo1(6)",
    /* 4 */ "-lblInfo1(6) -imgExclamation(4) | [300] +imgDot(0) [300] +lblInfo1(7)",
    /* 5 */ "-lblInfo1(7) -imgDot(0) | [300] +imgExclamation(3) [300] +lblInfo1(4)"
            " [300] -imgform(2) -imgform(1)",
    /* 6 */ "step -imgExclamation(3) flash caption disable +Picture2(1)"
            " | [300] lblSteps(1)=\"Step #1\" +lblSteps(1) [500] -lblSteps(1) [500] +lblSteps(1)"
            " [300] +imgButton(1) [300] +lineButton(1) [300] +imgDot(1) [300] +lblButton(1)",
    /* 7 */ "-imgDot(1) -lblButton(1) | [300] +imgExclamation(1) [300] +lblButton(11)",
    /* 8 */ "-imgExclamation(1) -lblButton(11) -lineButton(1) -imgButton(1)"
            " | [500] [300] +imgButton(11) [300] +lineButton(11) +imgExclamation(1) [300] +lblButton(12)",
    /* 9 */ "-lineButton(11) -imgButton(11) -imgExclamation(1) -lblButton(12) -lblSteps(1)"
            " | [300] lblSteps(1)=\"Step #2\" +lblSteps(1) [500] -lblSteps(1) [500] +lblSteps(1)"
            " [300] +imgButton(2) [300] +lineButton(2) [300] +imgDot(1) [300] +lblButton(2)",
    /* 10 */ "-lineButton(2) -imgButton(2) -imgDot(1) -lblButton(2) -lblSteps(1)"
             " | [300] lblSteps(3)=\"Step #3\" +lblSteps(3) [500] -lblSteps(3) [500] +lblSteps(3)"
             " [300] +imgButton(3) [300] +lineButton(3) [300] -imgDot(3) [300] +lblButton(3)",
    /* 11 */ "-lineButton(3) -imgButton(3) +imgDot(3) -lblButton(3)"
             " | [300] +imgButtonSmall(4) [300] +imgButton(4) [300] +lineButton(3)"
             " [300] +imgExclamation(0) [300] +lblButton(4)",
    /* 12 */ "step flash caption -lineButton(3) -imgButton(4) disable -imgExclamation(0) -lblButton(4)"
             " | [300] +imgButtonSmall(5) [300] +imgButton(5) [300] +lineButton(3)"
             " [300] +imgExclamation(0) [300] +lblButton(5)",
    /* 13 */ "-lineButton(3) -imgButton(5) -imgExclamation(0) -lblButton(5) -lblSteps(3)"
             " | [500] lblSteps(1)=\"Step #4\" +lblSteps(1) [500] -lblSteps(1) [500] +lblSteps(1)"
             " [300] +imgButtonSmall(5) +imgButtonSmall(6) [300] +imgButton(6) [300] +lineButton(6)"
             " [300] +imgDot(1) [300] +lblButton(6)",
    /* 14 */ "-lineButton(6) -imgButton(6) -imgDot(1) -lblButton(6)"
             " | [300] +imgButtonSmall(5) +imgButtonSmall(6) [300] +imgButton(7) [300] +lineButton(7)"
             " [300] +imgExclamation(1) [300] +lblButton(7)",
    /* 15 */ "-lineButton(7) -imgButton(7) -imgDot(1) -lblButton(7) -imgExclamation(1)"
             " | [300] +imgButtonSmall(5) +imgButtonSmall(6) [300] +imgExclamation(1)"
             " [300] -lblSteps(1) +lblButton(8)",
    /* 16 */ "-imgButton(13) -lblInfo1(17) -lineButton(9) -imgDot(7) -lblInfo1(8) -imgDot(8)"
             " -lblInfo1(9) +Picture2(2) -imgExclamation(1) -lblButton(8) -lblSteps(1)"
             " -imgButtonSmall(4) -imgButtonSmall(5) -imgButtonSmall(6)"
             " | [300] +imgDot(7) [300] +lblInfo1(8) [300] +imgDot(8) [300] +lblInfo1(9)",
    /* 17 */ "-imgDot(7) -lblInfo1(8) -imgDot(8) -lblInfo1(9)"
             " | [500] +imgButton(12) [300] +lineButton(5) [300] +imgDot(7) [300] +lblInfo1(5)",
    /* 18 */ "-imgDot(7) -lblInfo1(5) -imgButton(12) -lineButton(5)"
             " | [500] +imgButton(14) [300] +lineButton(10) [300] +imgDot(7) [300] +lblInfo1(10)",
    /* 19 */ "-imgDot(7) -lblInfo1(10) -imgButton(14) -lineButton(10)"
             " | [500] +imgButton(10) [300] +lineButton(0) [300] +imgDot(7) [300] +lblInfo1(11)",
    /* 20 */ "-imgDot(7) -lblInfo1(11) | [500] +imgExclamation(5) [300] +lblInfo1(12)",
    /* 21 */ "-imgExclamation(5) -lblInfo1(12) -imgButton(10) -lineButton(0)"
             " | [500] +imgButton(9) [300] +lineButton(4) [300] +imgExclamation(5) [300] +lblInfo1(13)",
    /* 22 */ "-imgExclamation(5) -lblInfo1(13) | [500] +imgExclamation(7) [300] +lblInfo1(14)",
    /* 23 */ "-imgExclamation(7) -lblInfo1(14) -imgButton(9) -lineButton(4)"
             " | [500] +imgButton(15) [300] +lineButton(12) [300] +lineButton(14) [300] +imgDot(7)"
             " [300] +lblInfo1(15)",
    /* 24 */ "-imgDot(7) -lblInfo1(15) -imgButton(15) -lineButton(14) -lineButton(12)"
             " | [500] +imgButton(16) [300] +lineButton(13) [300] +imgDot(7) [300] +lblInfo1(16)",
    /* 25 */ "-imgDot(7) -lblInfo1(16) -lblInfo1(21) -lblInfo1(22) -imgButton(16) -lineButton(13)"
             " | [500] +imgButton(13) [300] +lineButton(9) [300] +imgDot(7) [300] +lblInfo1(17)",
    /* 26 */ "step disable timeroff ticker:T2 flash caption -btnPause -imgform(0) -imgform(1)"
             " -imgform(2) -lblInfo1(4) -imgExclamation(4) +Picture2(0) -Picture2(1) -Picture2(2)"
             " +imgExclamation(6)"
             " | [300] +lblInfo1(18) [300] -lblInfo1(18) [300] +lblInfo1(18) [300] -lblInfo1(18)"
             " [300] +lblInfo1(18) [700] +imgDot(2) [300] +lblInfo1(19) [300] +imgDot(5)"
             " [300] +lblInfo1(20) [300] +imgExclamation(8) [300] +cmdWebTarvek [300] +cmdClose",
};

struct Patch {
    enum Kind {
        InsertAfter,   // after the first op matching `anchor`
        Replace,       // the first op matching `anchor` becomes `ops`
        Remove,        // every op matching one of the tokens of `anchor`
        AtOnce,        // appended to the changes made at once (before "|")
        ReplaceTimed,  // the timed sequence becomes `ops`
        PrefixTimed,   // `ops` run before the arm's timed sequence
    };
    Runner runner;
    int arm;           // -1: every arm
    Kind kind;
    const char* anchor;
    const char* ops;
};

// Differences of Play, Next and Previous from the step table.
const Patch kPatches[] = {
    // Play
    {Runner::Play, 0, Patch::InsertAfter, "-lblInfo1(0)", "-lblInfo1(21) -lblInfo1(22)"},
    {Runner::Play, 16, Patch::Remove, "-lblInfo1(8) -imgDot(8) -lblInfo1(9)", ""},
    // Next: the command disables the step buttons itself, once.
    {Runner::Next, -1, Patch::Remove, "disable", ""},
    {Runner::Next, 0, Patch::Replace, "ticker:T1", "ticker:manual"},
    {Runner::Next, 0, Patch::InsertAfter, "-lblInfo1(0)", "-lblInfo1(21) -lblInfo1(22)"},
    {Runner::Next, 1, Patch::InsertAfter, "step", "ticker:manual"},
    {Runner::Next, 15, Patch::InsertAfter, "-imgExclamation(1)", "-Picture2(2)"},
    // Previous: row k takes away what step k + 2 (or the finished screen) showed, then
    // replays step k + 1.
    {Runner::Previous, -1, Patch::Remove, "disable", ""},
    {Runner::Previous, 0, Patch::AtOnce, "",
     "-imgDot(0) -lblInfo1(2) -imgform(2) +imgform(1) -lblInfo1(21) -lblInfo1(22)"},
    {Runner::Previous, 1, Patch::AtOnce, "", "-imgExclamation(2) -lblInfo1(3)"},
    {Runner::Previous, 1, Patch::InsertAfter, "step", "ticker:T1"},
    {Runner::Previous, 1, Patch::PrefixTimed, "", "[300]"},
    {Runner::Previous, 2, Patch::AtOnce, "", "-lblInfo1(6) -imgExclamation(4)"},
    {Runner::Previous, 3, Patch::AtOnce, "", "-lblInfo1(7) -imgDot(0)"},
    {Runner::Previous, 4, Patch::AtOnce, "", "-lblInfo1(4) -imgExclamation(3) +imgform(2)"},
    {Runner::Previous, 5, Patch::AtOnce, "",
     "-Picture2(1) -lblSteps(1) -imgButton(1) -lineButton(1) -imgDot(1) -lblButton(1) -lblInfo1(4)"
     " +imgform(0) +imgform(2)"},
    {Runner::Previous, 6, Patch::AtOnce, "",
     "-imgExclamation(1) -lblButton(11) -imgButton(1) -lineButton(1)"},
    {Runner::Previous, 7, Patch::AtOnce, "",
     "-imgButton(11) -lineButton(11) -imgExclamation(1) -lblButton(12)"},
    {Runner::Previous, 7, Patch::ReplaceTimed, "",
     "[300] +imgButton(1) [300] +lineButton(1) [300] +imgExclamation(1) [300] +lblButton(11)"},
    {Runner::Previous, 8, Patch::AtOnce, "",
     "-imgButton(2) -lineButton(2) -imgDot(1) -lblButton(2) lblSteps(1)=\"Step #1\""},
    {Runner::Previous, 8, Patch::ReplaceTimed, "",
     "[300] +imgButton(11) [300] +lineButton(11) +imgExclamation(1) [300] +lblButton(12)"},
    {Runner::Previous, 9, Patch::AtOnce, "",
     "-lblSteps(3) -imgButton(3) -lineButton(3) -imgDot(1) -lblButton(3) +imgDot(3)"},
    {Runner::Previous, 10, Patch::AtOnce, "",
     "-imgButtonSmall(4) -imgButton(4) -lineButton(3) -imgExclamation(0) -lblButton(4)"},
    {Runner::Previous, 11, Patch::AtOnce, "",
     "-imgButtonSmall(5) -imgButton(5) -lineButton(3) -imgExclamation(0) -lblButton(5)"},
    {Runner::Previous, 12, Patch::AtOnce, "",
     "-lblSteps(1) -imgButtonSmall(5) -imgButtonSmall(6) -imgButton(6) -lineButton(6) -imgDot(1)"
     " -lblButton(6)"},
    {Runner::Previous, 12, Patch::PrefixTimed, "", "[300] +lblSteps(3)"},
    {Runner::Previous, 13, Patch::AtOnce, "",
     "-imgButtonSmall(5) -imgButtonSmall(6) -imgButton(7) -lineButton(7) -imgExclamation(1)"
     " -lblButton(7)"},
    {Runner::Previous, 14, Patch::AtOnce, "",
     "-imgButtonSmall(5) -imgButtonSmall(6) -imgExclamation(1) -lblButton(8) +lblSteps(1)"},
    {Runner::Previous, 15, Patch::AtOnce, "",
     "-imgButtonSmall(5) -imgButtonSmall(6) -imgExclamation(1) -lblButton(8) -Picture2(2)"
     " +Picture2(1)"},
    {Runner::Previous, 15, Patch::PrefixTimed, "", "[300] +lblSteps(1)"},
    {Runner::Previous, 16, Patch::AtOnce, "", "-imgButton(12) -lineButton(5) -imgDot(7) -lblInfo1(5)"},
    {Runner::Previous, 17, Patch::AtOnce, "", "-imgButton(14) -lineButton(10) -imgDot(7) -lblInfo1(10)"},
    {Runner::Previous, 18, Patch::AtOnce, "", "-imgButton(10) -lineButton(0) -imgDot(7) -lblInfo1(11)"},
    {Runner::Previous, 19, Patch::AtOnce, "",
     "-imgExclamation(5) -lblInfo1(12) -imgButton(10) -lineButton(0)"},
    {Runner::Previous, 20, Patch::AtOnce, "",
     "-imgButton(9) -lineButton(4) -imgExclamation(5) -lblInfo1(13) -imgButton(10) -lineButton(0)"},
    {Runner::Previous, 20, Patch::ReplaceTimed, "",
     "[500] +imgButton(10) [300] +lineButton(0) [300] +imgExclamation(5) [300] +lblInfo1(12)"},
    {Runner::Previous, 21, Patch::AtOnce, "",
     "-imgExclamation(7) -lblInfo1(14) -imgButton(9) -lineButton(4)"},
    {Runner::Previous, 22, Patch::AtOnce, "",
     "-imgButton(15) -lineButton(12) -lineButton(14) -imgDot(7) -lblInfo1(15)"},
    {Runner::Previous, 22, Patch::ReplaceTimed, "",
     "[300] +imgButton(9) [300] +lineButton(4) [300] +imgExclamation(7) [300] +lblInfo1(14)"},
    {Runner::Previous, 23, Patch::AtOnce, "", "-imgButton(16) -lineButton(13) -imgDot(7) -lblInfo1(16)"},
    {Runner::Previous, 24, Patch::AtOnce, "", "-imgButton(13) -lineButton(9) -imgDot(7) -lblInfo1(17)"},
    {Runner::Previous, 25, Patch::AtOnce, "",
     "-imgExclamation(6) -lblInfo1(18) -imgDot(2) -lblInfo1(19) -imgDot(5) -lblInfo1(20)"
     " -imgExclamation(8) -cmdWebTarvek -cmdClose -imgButton(13) -lineButton(9) -imgDot(7)"
     " -lblInfo1(17) +Picture2(2)"},
    {Runner::Previous, 25, Patch::InsertAfter, "flash", "ticker:manual"},
};

Op parseToken(const QString& tok)
{
    static const QRegularExpression wait(QStringLiteral("^\\[(\\d+)\\]$"));
    static const QRegularExpression text(QStringLiteral("^([A-Za-z0-9_]+\\(\\d+\\))=\"(.*)\"$"));
    static const QRegularExpression name(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*(\\(\\d+\\))?$"));
    if (tok == QLatin1String("step")) return {Op::SetStep, {}, 0, {}};
    if (tok == QLatin1String("flash")) return {Op::Flash, {}, 0, {}};
    if (tok == QLatin1String("caption")) return {Op::Caption, {}, 0, {}};
    if (tok == QLatin1String("disable")) return {Op::Disable, {}, 0, {}};
    if (tok == QLatin1String("timeroff")) return {Op::TimerOff, {}, 0, {}};
    if (tok == QLatin1String("|")) return {Op::Begin, {}, 0, {}};
    if (tok.startsWith(QLatin1String("ticker:"))) {
        const QString which = tok.mid(7);
        if (which == QLatin1String("T1") || which == QLatin1String("T2")
            || which == QLatin1String("manual"))
            return {Op::Ticker, which, 0, {}};
    }
    if (auto m = wait.match(tok); m.hasMatch()) return {Op::Wait, {}, m.captured(1).toInt(), {}};
    if (auto m = text.match(tok); m.hasMatch()) return {Op::Text, m.captured(1), 0, m.captured(2)};
    if ((tok.startsWith('+') || tok.startsWith('-')) && name.match(tok.mid(1)).hasMatch())
        return {tok.startsWith('+') ? Op::Show : Op::Hide, tok.mid(1), 0, {}};
    throw std::invalid_argument("bad step token: " + tok.toStdString());
}

// Splits on blanks, keeping quoted texts whole.
QStringList tokens(const QString& s)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (QChar c : s) {
        if (c == '"') quoted = !quoted;
        if (c == ' ' && !quoted) {
            if (!cur.isEmpty()) out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.isEmpty()) out << cur;
    return out;
}

int indexOf(const Arm& arm, const Op& op)
{
    for (int i = 0; i < arm.size(); ++i)
        if (arm[i] == op) return i;
    return -1;
}

int beginOf(const Arm& arm)
{
    for (int i = 0; i < arm.size(); ++i)
        if (arm[i].kind == Op::Begin) return i;
    return arm.size();
}

void apply(Arm& arm, const Patch& p)
{
    const Arm ops = parse(QString::fromUtf8(p.ops));
    switch (p.kind) {
    case Patch::InsertAfter:
    case Patch::Replace: {
        const int at = indexOf(arm, parseToken(QString::fromUtf8(p.anchor)));
        if (at < 0) throw std::logic_error(std::string("patch anchor missing: ") + p.anchor);
        if (p.kind == Patch::Replace) arm.remove(at);
        int pos = p.kind == Patch::Replace ? at : at + 1;
        for (const Op& o : ops) arm.insert(pos++, o);
        break;
    }
    case Patch::Remove:
        for (const QString& t : tokens(QString::fromUtf8(p.anchor))) arm.removeAll(parseToken(t));
        break;
    case Patch::AtOnce: {
        int pos = beginOf(arm);
        for (const Op& o : ops) arm.insert(pos++, o);
        break;
    }
    case Patch::ReplaceTimed:
        arm.resize(beginOf(arm) + 1);
        arm += ops;
        break;
    case Patch::PrefixTimed: {
        int pos = beginOf(arm) + 1;
        for (const Op& o : ops) arm.insert(pos++, o);
        break;
    }
    }
}

QVector<Arm> buildBase()
{
    QVector<Arm> arms;
    for (const char* t : kArmText) {
        QString text = QString::fromUtf8(t);
        if (!text.startsWith(QLatin1String("step "))) text.prepend(QString::fromUtf8(kPrefix));
        arms << parse(text);
    }
    return arms;
}

} // namespace

Arm parse(const QString& text)
{
    Arm arm;
    for (const QString& t : tokens(text)) arm << parseToken(t);
    return arm;
}

const Arm& baseArm(int k)
{
    static const QVector<Arm> arms = buildBase();
    return arms.at(k);
}

Arm armFor(Runner runner, int k)
{
    Arm arm = baseArm(k);
    if (runner == Runner::Tick) return arm;
    for (const Patch& p : kPatches)
        if (p.runner == runner && (p.arm == -1 || p.arm == k)) apply(arm, p);
    return arm;
}

int waitSum(const Arm& arm)
{
    int sum = 0;
    for (const Op& o : arm)
        if (o.kind == Op::Wait) sum += o.ms;
    return sum;
}

int newStep(int k) { return k == kSteps ? 0 : k + 1; }

QString caption(int step)
{
    if (step == 0) return QStringLiteral("Assistant Finished");
    return QStringLiteral("Getting Started %1 of 26").arg(step);
}

QVector<QString> controlsNamed()
{
    QSet<QString> seen;
    QVector<QString> out;
    for (Runner r : {Runner::Tick, Runner::Play, Runner::Next, Runner::Previous})
        for (int k = 0; k < kArms; ++k) {
            if (r == Runner::Previous && k == kSteps) continue;
            for (const Op& o : armFor(r, k))
                if ((o.kind == Op::Show || o.kind == Op::Hide || o.kind == Op::Text)
                    && !seen.contains(o.control)) {
                    seen.insert(o.control);
                    out << o.control;
                }
        }
    return out;
}

}
