// Channel values between the engine's QVariant form and the runner's plain form.
#pragma once

#include "runner/common/channel_value.h"

class QVariant;

namespace kavo::runner {

// Kinds the standard codec does not carry become null.
[[nodiscard]] ChannelValue toChannelValue(const QVariant& value);
[[nodiscard]] QVariant toVariant(const ChannelValue& value);

} // namespace kavo::runner
