// The change stream of stored history: which conversation changed and how, told as it happens, so that an
// open conversation applies what concerns it and ignores the rest.
#pragma once

#include "store/message_window.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace kavo::store {

enum class HistoryChangeKind {
    // A message stored for the first time; the change carries the stored record.
    added,
    // A stored message written again (its status, media or body).
    updated,
    edited,
    recalled,
    read,
    deleted,
};

struct HistoryChange {
    // None: any conversation may have changed.
    std::optional<QString> conversationId;
    HistoryChangeKind kind = HistoryChangeKind::updated;
    QStringList ids;
    // The stored record of an added message, when the store kept one.
    MessageRecord record;

    [[nodiscard]] bool concerns(const QString& conversation) const
    {
        return !conversationId || *conversationId == conversation;
    }
};

class HistoryChanges final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void tell(const HistoryChange& change);

signals:
    void changed(const kavo::store::HistoryChange& change);
};

} // namespace kavo::store
