#pragma once
#include <QString>
#include <functional>

class QListWidget;

// A walk over a list that waits at each entry, safe against whatever runs during the waits.
namespace ListWalk {
// Steps the selection of `list` through its entries, pausing `pauseMs` at each as the user
// sees it, then hands the entry's text to `each`. The texts are taken before the first pause:
// however events meanwhile change the list (emptied, shortened, refilled) or delete it, each
// text handed over is one the list held when the walk began, in its order, each once. The
// selection moves only while the list and that row still exist. `stillThere` is asked after
// every pause; once it is false the walk ends without handing that text over.
// Returns whether the walk went to its end.
bool stepThrough(QListWidget* list, int pauseMs, const std::function<bool()>& stillThere,
                 const std::function<void(const QString&)>& each);
}
