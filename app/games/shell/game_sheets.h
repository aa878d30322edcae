// The four modal surfaces every game shares, each an overlay of the window's overlay host whose result is
// a task: the result card of a finished game (with confetti on a win), the confirmation before an
// irreversible step, the switches (a game's own, then sound and vibration), and the result a spectator sees.
#pragma once

#include "verad/verad_glyphs.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace kavo {

class GameFeedback;
class GameSwitchSettings;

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

// One switch row of a settings sheet: icon, title, optional subtitle, the switch's object name, its value
// and what setting it does.
struct GameSwitchRow {
    VeradGlyph glyph = VeradGlyph::sliders;
    QString title;
    std::optional<QString> subtitle;
    QString key;
    std::function<bool()> value;
    std::function<void(bool)> set;
};
// The game's rows, then sound and vibration; redrawn on the feedback's and the settings' changes. A lead,
// when given, goes above the rows (the sheet takes it); it follows its own state.
QCoro::Task<void> showGameSwitchSheet(QWidget* context, GameFeedback& feedback, std::vector<GameSwitchRow> rows,
                                      GameSwitchSettings* settings, QWidget* lead = nullptr);

// At most 90 % of the window high, scrolling when taller. Watching only closes the sheet; leaving closes
// it, then runs onLeave, which the caller makes close the room the way its place needs.
QCoro::Task<void> showSpectatorResult(QWidget* context, std::optional<QString> detail, bool draw, QString leaveLabel,
                                      std::function<void()> onLeave, QString reason, QString title,
                                      QString watchLabel);

} // namespace kavo
