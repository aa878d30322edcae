// The safety code dialog and the key change confirmation, dialogs of the overlay host that follow
// AppState while they are open.
#pragma once

#include "model/contact.h"

#include <QCoro/QCoroTask>

class QWidget;

namespace kavo {

class AppState;
class ContactKeyPins;
class SafetyKeyChangedException;

// Shows the current safety code with the contact; completes when the dialog is closed.
QCoro::Task<void> showSafetyCode(QWidget* context, AppState& state, ContactKeyPins& pins, Contact contact);

// Shows the previous and the new code of the change. True only when the user accepted exactly this
// change while it was still pending and its new key was trusted; a change that is trusted elsewhere or
// replaced while the dialog is open closes it with false. The state and the pins must outlive the task.
QCoro::Task<bool> confirmSafetyKeyChange(QWidget* context, AppState& state, ContactKeyPins& pins,
                                         SafetyKeyChangedException change);

} // namespace kavo
