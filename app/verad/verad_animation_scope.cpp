// The animation preference scope and the propagation of its changes to nested scopes.
#include "verad/verad_animation_scope.h"

#include <QWidget>

namespace kavo {

// Combines two local switches with those of the enclosing scopes into one disable flag. The flag
// is worked out on each call and not stored, so a change only has to be announced to the scopes
// below.
VeradAnimationPreferenceScope::VeradAnimationPreferenceScope(QWidget* host, bool energySaving)
    : VeradScope(host), energySaving_(energySaving)
{
}

void VeradAnimationPreferenceScope::setSystemDisableAnimations(bool disable)
{
    if (systemDisable_ == disable)
        return;
    systemDisable_ = disable;
    notify();
}

void VeradAnimationPreferenceScope::setEnergySaving(bool saving)
{
    if (energySaving_ == saving)
        return;
    energySaving_ = saving;
    notify();
}

bool VeradAnimationPreferenceScope::disableAnimations() const
{
    if (systemDisable_ || energySaving_)
        return true;
    // Starts above the host, since a search from the host itself would find this scope again and
    // never end.
    const QObject* host = parent();
    const auto* enclosing = host ? veradNearestScope<VeradAnimationPreferenceScope>(host->parent()) : nullptr;
    return enclosing != nullptr && enclosing->disableAnimations();
}

void VeradAnimationPreferenceScope::notify()
{
    emit changed();
    if (QObject* host = parent()) {
        // Nested scopes derive their flag from this one.
        const auto nested = host->findChildren<VeradAnimationPreferenceScope*>();
        // The search includes this scope, which has already emitted. A nested scope is told even
        // if its own switches keep its flag the same.
        for (VeradAnimationPreferenceScope* scope : nested) {
            if (scope != this)
                emit scope->changed();
        }
    }
}

} // namespace kavo
