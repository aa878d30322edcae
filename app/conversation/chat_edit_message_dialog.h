// The dialog that edits a sent text: one field of one to five lines under "Edit message", kept within the
// one-envelope limit and the edit's own length limit, with the limit notice under the field once either was
// reached. It yields the trimmed text, or nothing when cancelled.
#pragma once

#include "conversation/chat_composer.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kavo {

class AppState;

// Keeps a field's text at most `maxLength` UTF-16 code units: an edit that would pass it keeps the part of
// the inserted text that fits (never half a surrogate pair) and runs the callback; shortening edits pass.
[[nodiscard]] ChatEditFormatter chatEditLengthFormatter(qsizetype maxLength, std::function<void()> onLimit);

QCoro::Task<std::optional<QString>> showEditMessageDialog(QWidget* context, AppState& state, QString body);

} // namespace kavo
