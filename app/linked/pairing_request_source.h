// Where a primary device learns of the computers whose sign-in waits for its approval. No server call lists
// them yet, so production has none; a source lists them for the session's token.
#pragma once

#include "linked/linked_device_record.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace kavo {

class PairingRequestSource {
public:
    virtual ~PairingRequestSource() = default;
    // The requests waiting now, newest first; fails as the server client fails.
    virtual QCoro::Task<QList<DevicePairingRequest>> pendingRequests(std::optional<QString> token) = 0;
};

} // namespace kavo
