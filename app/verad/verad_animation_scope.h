// The animation preference scope: the disable-animations flag that every widget below its host sees,
// set by the operating system's accessibility setting or while the app saves energy.
#pragma once

#include "verad/verad_scope.h"

namespace kavo {

class VeradAnimationPreferenceScope final : public VeradScope {
    Q_OBJECT
public:
    // Attaches itself to the host; the host owns it.
    explicit VeradAnimationPreferenceScope(QWidget* host, bool energySaving = false);

    // The operating system asks to disable animations (only the outermost scope usually sets it).
    void setSystemDisableAnimations(bool disable);
    void setEnergySaving(bool saving);
    [[nodiscard]] bool systemDisableAnimations() const { return systemDisable_; }
    [[nodiscard]] bool energySaving() const { return energySaving_; }

    // True when this scope or any enclosing one disables animations.
    [[nodiscard]] bool disableAnimations() const;

private:
    // changed() goes out on this scope and on every scope nested below its host, since their effective
    // flag derives from this one.
    void notify();

    bool systemDisable_ = false;
    bool energySaving_ = false;
};

} // namespace kavo
