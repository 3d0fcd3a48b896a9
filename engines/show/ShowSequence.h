#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// A show's play list and its position: next() and previous() wrap at both ends.
class ShowSequence {
public:
    ShowSequence() = default;
    explicit ShowSequence(QStringList names) : m_names(std::move(names)) {}

    int count() const { return int(m_names.size()); }
    int lastIndex() const { return count() - 1; }
    int index() const { return m_index; }
    void setIndex(int i) { m_index = (i >= 0 && i < count()) ? i : 0; }
    void restart() { m_index = 0; }
    QString current() const { return count() ? m_names.at(m_index) : QString(); }
    QString at(int i) const { return m_names.value(i); }
    const QStringList& names() const { return m_names; }

    void next() { m_index = (m_index >= lastIndex()) ? 0 : m_index + 1; }
    void previous() { m_index = (m_index <= 0) ? lastIndex() : m_index - 1; }

    // From the current entry on, stepping forward with wrap, the first entry that `showable`
    // accepts; each entry is tried once. Leaves the position on it, or unchanged with nullopt.
    std::optional<int> findShowable(const std::function<bool(const QString&)>& showable);

private:
    QStringList m_names;
    int m_index = 0;
};
