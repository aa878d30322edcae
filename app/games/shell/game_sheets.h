// The four modal surfaces every game shares, each an overlay of the window's overlay host whose result is
// a task: the result card of a finished game (with confetti on a win), the confirmation before an
// irreversible step, the sound and vibration switches, and the result a spectator sees.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kavo {

class GameFeedback;

enum class GameResultKind { win, lose, draw };

// Completes when the sheet closes. The primary and secondary buttons close the sheet first, then run
// their callback; closing it any other way runs neither.
QCoro::Task<void> showGameResult(QWidget* context, std::optional<QString> detail, GameResultKind kind,
                                 std::function<void()> onPrimary, std::function<void()> onSecondary,
                                 QString primaryLabel, QString reason,
                                 std::optional<QString> secondaryLabel = std::nullopt);

// True only when the confirm button was pressed; cancel, Esc and a click outside give false.
QCoro::Task<bool> showGameConfirm(QWidget* context, QString message, QString confirmLabel, QString title,
                                  bool destructive = false);

// The switches of the feedback; the sheet redraws whenever the feedback tells its listeners.
QCoro::Task<void> showGameSettings(QWidget* context, GameFeedback& feedback);

// At most 90 % of the window high, scrolling when taller. Watching only closes the sheet; leaving closes
// it, then runs onLeave, which the caller makes close the room the way its place needs.
QCoro::Task<void> showSpectatorResult(QWidget* context, std::optional<QString> detail, bool draw, QString leaveLabel,
                                      std::function<void()> onLeave, QString reason, QString title,
                                      QString watchLabel);

} // namespace kavo
