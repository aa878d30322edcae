// The overlays most screens use: the yes-or-no dialog, the bottom sheet of choices and the snack bar,
// each opened in the overlay host of the context's window.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace kavo {

class Clock;

struct VeradConfirmOptions {
    bool destructive = false;  // the confirm button is filled in the danger colour
    QWidget* footer = nullptr; // shown under the message (the dialog takes it)
    QString key;               // the dialog's object name
    QString confirmKey;        // the confirm button's object name (none: "verad-dialog-confirm")
    // While it answers false, confirming (the button or Enter) does nothing; none: always allowed.
    std::function<bool()> confirmAllowed;
};

// True only when the confirm button was pressed; cancel, a click outside and the back action give false.
QCoro::Task<bool> showVeradConfirmDialog(QWidget* context, QString title, QString message, QString cancelLabel,
                                         QString confirmLabel, VeradConfirmOptions options = {});

struct VeradSheetChoice {
    QString id;
    QString label;
};

// A bottom sheet listing the choices; the chosen id, or none when it was closed otherwise.
QCoro::Task<std::optional<QString>> showVeradSheet(QWidget* context, QString title,
                                                   std::vector<VeradSheetChoice> choices, QString key = {});

// A snack bar at the bottom that neither veils nor takes the focus; true when its action was pressed,
// false when it timed out after the duration on the clock.
QCoro::Task<bool> showVeradSnackBar(QWidget* context, QString text, QString actionLabel, Clock& clock,
                                    std::chrono::milliseconds duration = std::chrono::milliseconds(4000));

} // namespace kavo
