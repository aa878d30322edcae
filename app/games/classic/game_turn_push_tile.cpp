/*
 * Shows one settings switch whose value comes from the server. The constructor starts load(),
 * which keeps the tile hidden until a usable answer is in; refresh() then builds the row and
 * afterwards only updates it. A flip runs save(), which changes the value first, posts it and puts
 * the old value back on failure. Both coroutines hold the tile through a QPointer and test it
 * after each wait, because the tile may be destroyed meanwhile.
 */
#include "games/classic/game_turn_push_tile.h"

#include "base/async.h"
#include "base/json.h"
#include "games/shell/game_texts.h"
#include "session/app_state.h"
#include "settings/verad_settings_icon.h"
#include "settings/verad_settings_switch_row.h"
#include "texts/local_text.h"
#include "verad/verad_glyphs.h"

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace kavo {

namespace {
const QString kPath = QStringLiteral("/social/games/preferences");
// Built outside the coroutine: g++ 12 cannot keep a braced list of literals in a coroutine frame.
Json turnsBody(bool value) { return Json{{"game_turns", value}}; }
} // namespace

GameTurnPushTile::GameTurnPushTile(AppState& state, SessionApi sessionApi, QWidget* parent)
    : QWidget(parent), state_(state), sessionApi_(std::move(sessionApi))
{
    setObjectName(QStringLiteral("gameTurnPushTile"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Nothing takes room until the server's value is in.
    setVisible(false);
    // A change in onboarding or config can alter the subtitle and texts. Before the value is read,
    // refresh() returns at once, so an early change shows nothing.
    state_.whenChanged(StateSlice::onboarding | StateSlice::config, this, [this] { refresh(); });
    fireAndForget(load(QPointer<GameTurnPushTile>(this)), "the game-turn push setting");
}

QCoro::Task<void> GameTurnPushTile::load(QPointer<GameTurnPushTile> self)
{
    AppState& state = self->state_;
    // The token is remembered so that an answer arriving after the session changed is dropped
    // instead of being shown to another account.
    const std::optional<QString> token = state.session().token;
    self->token_ = token;
    Json answer;
    bool failed = !self->sessionApi_;
    if (!failed) {
        try {
            const ApiClient client = self->sessionApi_(token);
            answer = co_await client.get(kPath);
        } catch (...) {
            failed = true; // the row stays away
        }
    }
    // This test comes before any use of self, since the tile may have gone while the request ran.
    if (!self) co_return;
    self->reading_ = false;
    if (failed || state.disposed() || state.session().token != self->token_) co_return;
    const Json* preferences = jsonMember(answer, "preferences");
    if (preferences == nullptr || !preferences->is_object()) co_return;
    const Json* turns = jsonMember(*preferences, "game_turns");
    // Only an explicit false turns it off.
    self->gameTurns_ = !(turns != nullptr && turns->is_boolean() && !turns->get<bool>());
    self->refresh();
}

QCoro::Task<void> GameTurnPushTile::save(QPointer<GameTurnPushTile> self, bool value)
{
    const std::optional<bool> previous = self->gameTurns_;
    self->gameTurns_ = value;
    // Set before refresh(), which then takes the handler off the row, so a second flip cannot
    // start another write while this one runs.
    self->saving_ = true;
    self->refresh();
    try {
        const ApiClient client = self->sessionApi_(self->state_.session().token);
        co_await client.post(kPath, turnsBody(value));
    } catch (...) {
        if (self) self->gameTurns_ = previous; // the switch goes back; nothing is reported
    }
    if (!self) co_return;
    self->saving_ = false;
    self->refresh();
}

void GameTurnPushTile::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) refresh();
}

void GameTurnPushTile::refresh()
{
    if (!gameTurns_) return;
    const LocalText t = state_.t();
    // The switch shows the stored value, but the subtitle also needs push notifications to be
    // enabled: with the value true and pushes off, the switch is on and the subtitle reads as off.
    const bool on = state_.onboarding().pushNotificationsEnabled && *gameTurns_;
    const QString subtitle = t.call(on ? QStringLiteral("onState") : QStringLiteral("offState"));
    if (row_ == nullptr) {
        row_ = new VeradSettingsSwitchRow(gameText(this, QStringLiteral("game_turn_push")), subtitle,
                                          new VeradSettingsIcon(VeradGlyph::hourglass,
                                                                VeradSettingsTone::accent, 36),
                                          *gameTurns_, {}, QStringLiteral("gameTurnNotifications"), this);
        layout()->addWidget(row_);
        setVisible(true);
    }
    row_->setValue(*gameTurns_);
    row_->setSubtitle(subtitle);
    if (isEnabled() && !saving_ && sessionApi_) {
        row_->setOnChanged([this](bool next) { fireAndForget(save(QPointer<GameTurnPushTile>(this), next), "the game-turn push setting"); });
    } else {
        row_->setOnChanged({});
    }
}

} // namespace kavo
