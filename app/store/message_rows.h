// Stored message rows into records: the kind, the recall marks, the opened body and the per-row opening.
#pragma once

#include "model/message_kind.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace kavo {
class ChatMessage;
}

namespace kavo::store {

class LocalCipher;
class SqlRow;

[[nodiscard]] MessageKind rowKind(const SqlRow& row);
// Recalled by its column or by its status.
[[nodiscard]] bool rowIsRecalled(const SqlRow& row);
// A row with its opened body. FormatError for a created_at that does not parse; with strictManifest also
// for a media manifest that does not parse (without, such a message has no manifest and an empty body).
[[nodiscard]] ChatMessage messageFromRow(const SqlRow& row, const QString& text, bool strictManifest);

// Opens the envelopes in one batch; when the batch fails, each alone, so one bad row loses only itself
// (its entry is none and `onRowFailure` hears of it). None when `current` turns false meanwhile.
QCoro::Task<std::optional<std::vector<std::optional<QString>>>> openRows(
    LocalCipher& cipher, QStringList envelopes, std::function<bool()> current,
    std::function<void(qsizetype index, const std::exception_ptr&)> onRowFailure);

} // namespace kavo::store
