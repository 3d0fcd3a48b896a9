#include "main/downloadstep/NumberedNames.h"

#include "platform/Paths.h"
#include "shared/NextNumberedName.h"

namespace NumberedNames {

QString nextLetter(const QString& letter)
{
    QString s = letter;
    for (int i = s.size() - 1; i >= 0; --i) {
        if (s[i] != QLatin1Char('z')) {
            s[i] = QChar(s[i].unicode() + 1);
            return s;
        }
        s[i] = QLatin1Char('a');
    }
    return QLatin1Char('a') + s;
}

namespace {
QString numbered(const QString& folder, qint64 n, const QString& letter, const QString& file)
{
    return Paths::join(folder, QString::number(n) + letter + QLatin1Char('_') + file);
}

// Letters after the run number until a free name; continues from the last letter used.
std::optional<QString> withLetter(RenameState& st, const QString& folder, const QString& file,
                                  const RenameProbe& probe)
{
    for (;;) {
        st.indLetter = nextLetter(st.indLetter);
        if (st.indLetter.size() > kMaxLetterLength)
            return std::nullopt;
        const QString candidate = numbered(folder, st.Hn, st.indLetter, file);
        if (!probe.taken(candidate))
            return candidate;
    }
}
} // namespace

std::optional<QString> saveName(RenameState& st, bool& newSite, const QString& folder,
                                const QString& file, const RenameProbe& probe)
{
    // 1. Run number.
    if (st.indHighNumFound == 0) {
        const qint64 n = probe.nextRunNumber();
        if (n < 1 || n > kMaxRunNumber)
            return std::nullopt;
        st.Hn = n;
        st.indHighNumFound = 1;
        newSite = false; // the fresh scan already gives this site its own number
    } else if (newSite) {
        newSite = false;
        if (st.Hn >= kMaxRunNumber)
            return std::nullopt;
        ++st.Hn;
        st.indLetter.clear();
    }
    const QString plain = Paths::join(folder, file);
    // 2. Mode, decided by the run's first file.
    if (st.indNF == 0 && st.indFileFound == 0) {
        if (!probe.taken(plain)) {
            st.indNF = 1;
        } else {
            // 3a. Name-taken mode: the number alone moves on until the name is free.
            st.indFileFound = 1;
            QString candidate = numbered(folder, st.Hn, QString(), file);
            while (probe.taken(candidate)) {
                if (st.Hn >= kMaxRunNumber)
                    return std::nullopt;
                candidate = numbered(folder, ++st.Hn, QString(), file);
            }
            return candidate;
        }
    }
    // 3b and 4: the run number; a taken name gets a letter, or (first file of a
    // number-prefix run) moves the number on.
    const QString candidate = numbered(folder, st.Hn, QString(), file);
    if (!probe.taken(candidate)) {
        st.indLettersOK = 1;
        return candidate;
    }
    if (st.indNF == 1 && st.indLettersOK == 0) {
        QString next = candidate;
        while (probe.taken(next)) {
            if (st.Hn >= kMaxRunNumber)
                return std::nullopt;
            next = numbered(folder, ++st.Hn, QString(), file);
        }
        st.indLettersOK = 1;
        return next;
    }
    st.indLettersOK = 1;
    return withLetter(st, folder, file, probe);
}

} // namespace NumberedNames
