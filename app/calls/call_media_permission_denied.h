// The failure of placing or accepting a call when the microphone (or, for video, the camera) may not be
// used; the screens answer it with the call permission notice.
#pragma once

#include "base/errors.h"

namespace kavo {

class CallMediaPermissionDenied final : public KavoError {
public:
    CallMediaPermissionDenied() : KavoError("Call media permission denied") {}
    [[nodiscard]] const char* typeName() const noexcept override { return "CallMediaPermissionDenied"; }
};

} // namespace kavo
