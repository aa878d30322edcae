// The note under a safety code that covers linked computers: how many take part, and a warning when the
// contact's program does not count them. Empty outside a linked-computer session or without computers.
#pragma once

#include "model/contact.h"

#include <QWidget>

namespace kavo {

class AppState;
class ContactKeyPins;

class SafetyCodeDevicesNote final : public QWidget {
    Q_OBJECT
public:
    SafetyCodeDevicesNote(const AppState& state, const ContactKeyPins& pins, const Contact& contact,
                          QWidget* parent = nullptr);

    // Whether anything is shown.
    [[nodiscard]] bool showsComputers() const { return computers_ > 0; }

private:
    int computers_ = 0;
};

} // namespace kavo
