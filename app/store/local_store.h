// LocalStore: the account's local database service, a set of per-feature repositories over one handle.
// The handle (store_handle.h) holds the file, the choice of account, the wipe, the counters that make
// earlier work stale and the memory cache; callers reach those here and the rest through a repository.
#pragma once

#include "store/contact_repository.h"
#include "store/deletion_repository.h"
#include "store/message_repository.h"
#include "store/preview_repository.h"
#include "store/read_state_repository.h"
#include "store/receipt_repository.h"
#include "store/shared_message_pins.h"
#include "store/store_handle.h"

namespace kavo::store {

// The handle is a private base so that the repositories, which hold it, are built after it and go before it.
class LocalStore final : private StoreHandle {
public:
    using StoreHandle::Services;

    LocalStore(Services services, Clock& clock);

    [[nodiscard]] MessageRepository& messages() { return messages_; }
    [[nodiscard]] ContactRepository& contacts() { return contacts_; }
    [[nodiscard]] ReadStateRepository& readState() { return readState_; }
    [[nodiscard]] PinRepository& pins() { return pins_; }
    [[nodiscard]] ReceiptRepository& receipts() { return receipts_; }
    [[nodiscard]] DeletionRepository& deletions() { return deletions_; }
    [[nodiscard]] PreviewRepository& previews() { return previews_; }

    using StoreHandle::maxIdsPerStatement;
    using StoreHandle::placeholders;
    using StoreHandle::database;
    using StoreHandle::databasePath;
    using StoreHandle::databaseFileName;
    using StoreHandle::selectAccount;
    using StoreHandle::clearMemoryCache;
    using StoreHandle::resumeMemoryCache;
    using StoreHandle::setMediaInvalidation;
    using StoreHandle::destroyAllLocalData;
    using StoreHandle::messagesChanged;
    using StoreHandle::historyChanged;
    using StoreHandle::historyStamp;
    using StoreHandle::historyChanges;
    using StoreHandle::rememberRead;
    using StoreHandle::remembersRead;
    using StoreHandle::cachedMessage;
    using StoreHandle::trackTaskInFlight;
    using StoreHandle::accountGeneration;
    using StoreHandle::storeEpoch;
    using StoreHandle::lifeWatch;
    using StoreHandle::historyVersion;
    using StoreHandle::historyGeneration;
    using StoreHandle::memoryCacheEnabled;
    using StoreHandle::accountOwner;
    using StoreHandle::legacyFile;
    using StoreHandle::clock;

private:
    MessageRepository messages_;
    ContactRepository contacts_;
    ReadStateRepository readState_;
    PinRepository pins_;
    ReceiptRepository receipts_;
    DeletionRepository deletions_;
    PreviewRepository previews_;
};

} // namespace kavo::store
