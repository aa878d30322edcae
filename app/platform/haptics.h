// The platform's haptics: impacts of three strengths, the selection click and the three notification
// kinds. A desktop has none, so each call goes to a recorder that does nothing unless one is given;
// tests give one to see what would have fired.
#pragma once

#include <functional>
#include <utility>

namespace kavo {

enum class HapticKind { lightImpact, mediumImpact, heavyImpact, selectionClick, success, warning, error };

using HapticRecorder = std::function<void(HapticKind)>;

class Haptics final {
public:
    // The desktop's: nothing fires.
    Haptics() = default;
    explicit Haptics(HapticRecorder recorder) : recorder_(std::move(recorder)) {}

    // Fires the haptic without waiting; a failing recorder is ignored, since feedback never fails an action.
    void fire(HapticKind kind) const;

private:
    HapticRecorder recorder_;
};

} // namespace kavo
