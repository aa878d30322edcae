// Whether the system asks programs to leave animations out. Qt 6.4 has no interface for it, so the
// setting is read where each platform keeps it.
#pragma once

#include <QString>

#include <memory>

namespace kavo {

class MotionPreference {
public:
    virtual ~MotionPreference() = default;
    // Read afresh on every call, so a change of the system setting is seen at the next reading.
    [[nodiscard]] virtual bool reducesMotion() const = 0;
};

// Windows: client-area animations switched off (SPI_GETCLIENTAREAANIMATION). Linux: the GTK settings
// files' "gtk-enable-animations" off, else KDE's animation speed at 0; animations on when none says.
[[nodiscard]] std::unique_ptr<MotionPreference> systemMotionPreference();

// The desktop settings of Linux, read below a configuration folder; public so that tests can hand it a
// folder of their own.
class DesktopMotionPreference final : public MotionPreference {
public:
    explicit DesktopMotionPreference(QString configHome);
    [[nodiscard]] bool reducesMotion() const override;

private:
    QString configHome_;
};

} // namespace kavo
