// The change stream of stored history.
#include "store/history_stream.h"

namespace kavo::store {

void HistoryChanges::tell(const HistoryChange& change)
{
    emit changed(change);
}

} // namespace kavo::store
