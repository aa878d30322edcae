// The animation preference scope: the disable-animations flag that every widget below its host sees,
// set by the operating system's accessibility setting or while the app saves energy.
#pragma once

#include <QObject>

class QWidget;

namespace kavo {

class VeradAnimationPreferenceScope final : public QObject {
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

signals:
    // Emitted on this scope and on every scope nested below its host when the effective flag may have
    // changed; widgets that read motion connect to the scope they found and refresh.
    void changed();

private:
    void notify();

    bool systemDisable_ = false;
    bool energySaving_ = false;
};

} // namespace kavo
