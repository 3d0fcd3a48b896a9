/*
 * Copies the list's texts first, then for each text selects its row, waits and calls back, so only
 * the selection touches the live widget.
 */
#include "platform/ListWalk.h"

#include "platform/Clock.h"

#include <QListWidget>
#include <QPointer>
#include <QStringList>

namespace ListWalk {

bool stepThrough(QListWidget* list, int pauseMs, const std::function<bool()>& stillThere,
                 const std::function<void(const QString&)>& each)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    // Becomes null if the list is deleted during a pause, where the raw pointer would dangle.
    const QPointer<QListWidget> alive(list);
    for (int i = 0; i < texts.size(); ++i) {
        if (alive && i < alive->count())
            alive->setCurrentRow(i);
        Pause(pauseMs);
        if (!stillThere())
            return false;
        each(texts.at(i));
    }
    return true;
}

} // namespace ListWalk
