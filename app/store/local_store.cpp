// LocalStore: its repositories, each over the one handle.
#include "store/local_store.h"

namespace kavo::store {

LocalStore::LocalStore(Services services, Clock& clock)
    : StoreHandle(std::move(services), clock), messages_(*this), contacts_(*this), readState_(*this), pins_(*this),
      receipts_(*this), deletions_(*this), previews_(*this)
{
}

} // namespace kavo::store
