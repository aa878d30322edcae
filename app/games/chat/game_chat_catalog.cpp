// The catalogue for chats, one load at a time per app state.
#include "games/chat/game_chat_catalog.h"

#include "base/async.h"
#include "base/bounded_wait.h"
#include "base/clock.h"
#include "base/errors.h"
#include "games/chat/game_chat_services.h"
#include "games/chat/game_chat_social.h"
#include "session/app_state.h"

#include <QPointer>

#include <algorithm>
#include <iterator>

namespace kavo {

// Fetches the list of games for chats and keeps the last snapshot together with the session token
// it was read under. Both load() and gameChatGroupEntryVisible() look at that snapshot first and
// otherwise go through startLoad, which hands concurrent callers one running task. That task is
// settle around fetchCatalog, which stores the result and then frees the slot. Coroutines hold the
// state by shared pointer, so it outlives the catalogue object while a load is under way.
struct GameChatCatalog::State {
    QPointer<AppState> app;
    Clock* clock = nullptr;
    std::optional<GameChatCatalogSnapshot> snapshot;
    // A snapshot is hidden, not erased, when this differs from the current session's token.
    std::optional<QString> snapshotToken;
    SharedTask<GameChatCatalogSnapshot> running;
};

namespace {

using CatalogState = GameChatCatalog::State;

bool showing(const QPointer<AppState>& app, SocialController& social)
{
    return app && social.contentVisible() && app->lock().foreground;
}

QCoro::Task<GameChatCatalogSnapshot> fetchCatalog(std::shared_ptr<CatalogState> state)
{
    QPointer<AppState> app = state->app;
    if (!app)
        throw StateError("App locked");
    // Taken before the first wait, so that a change of session during the load can be noticed
    // afterwards.
    const std::optional<QString> token = app->session().token;
    SocialController& social = gameChatController(*app);
    if (!showing(app, social))
        throw StateError("App locked");
    auto capabilities = social.ensureCapabilities(true);
    const bool enabled = co_await std::move(capabilities);
    // The app may have gone, been hidden or changed session while the capabilities were awaited,
    // so everything is tested again before the controller is used.
    if (!app || !showing(app, gameChatController(*app)) || app->session().token != token)
        throw StateError("Session changed");
    GameChatCatalogSnapshot snapshot;
    SocialController& live = gameChatController(*app);
    snapshot.hallAvailable = enabled && live.gameHallEnabled();
    // With the hall unavailable no list is requested, and the empty snapshot is still stored as a
    // valid answer.
    if (snapshot.hallAvailable) {
        auto reading = live.get(QStringLiteral("/social/games"));
        const Json answer = co_await std::move(reading);
        // An answer without a "games" list gives an empty snapshot, not an error, and entries that
        // are no objects are dropped.
        if (const Json* games = jsonMember(answer, "games"); games != nullptr && games->is_array()) {
            for (const Json& game : *games) {
                if (game.is_object())
                    snapshot.games.push_back(game);
            }
        }
    }
    snapshot.fetchedAt = state->clock->now();
    // The session may have changed during the second wait. The caller then still receives the
    // snapshot, but it is not kept for the new session.
    if (app && app->session().token == token) {
        state->snapshot = snapshot;
        state->snapshotToken = token;
    }
    co_return snapshot;
}

// Frees the running slot on success and on failure alike, so the next call can start afresh; a
// failure is passed on to those who joined and is not cached.
QCoro::Task<GameChatCatalogSnapshot> settle(std::shared_ptr<CatalogState> state)
{
    try {
        auto fetching = fetchCatalog(state);
        GameChatCatalogSnapshot snapshot = co_await std::move(fetching);
        state->running = {};
        co_return snapshot;
    } catch (...) {
        state->running = {};
        throw;
    }
}

SharedTask<GameChatCatalogSnapshot> startLoad(const std::shared_ptr<CatalogState>& state)
{
    if (!state->running.isValid() || state->running.isDone()) {
        SharedTask<GameChatCatalogSnapshot> load(settle(state));
        // The task may finish before its constructor returns, when settle has already cleared the
        // slot; storing it then would put a finished load back.
        if (!load.isDone())
            state->running = load;
        return load;
    }
    return state->running;
}

// Tests only whose snapshot it is, not its age; callers ask oldSnapshot for that.
std::optional<GameChatCatalogSnapshot> cachedOf(const CatalogState& state)
{
    if (!state.app || !state.snapshot || state.snapshotToken != state.app->session().token)
        return std::nullopt;
    return state.snapshot;
}

bool oldSnapshot(const CatalogState& state, const GameChatCatalogSnapshot& snapshot)
{
    // An age of exactly freshFor already counts as old.
    return state.clock->now().microsSince(snapshot.fetchedAt)
        >= std::chrono::duration_cast<std::chrono::microseconds>(GameChatCatalog::freshFor).count();
}

const char* const neverOffered[] = {"checkers_canadian", "checkers_pool", "halma", "tic_tac_toe", "quiz_team", "escape_coop"};
const char* const groupGameIds[] = {"tacit_quiz", "jigsaw", "match3"};

} // namespace

bool gameChatEligible(const Json& game)
{
    const Json* id = jsonMember(game, "id");
    if (id == nullptr || !id->is_string())
        return false;
    // Only an explicit false refuses a game; a missing "available" or one that is no boolean lets
    // it through.
    if (const Json* available = jsonMember(game, "available"); available != nullptr && available->is_boolean()
                                                               && !available->get<bool>())
        return false;
    const std::string& text = id->get_ref<const std::string&>();
    return std::none_of(std::begin(neverOffered), std::end(neverOffered), [&](const char* never) { return text == never; });
}

bool GameChatCatalogSnapshot::groupGames() const
{
    if (!hallAvailable)
        return false;
    // One listed id is enough, but it must also be eligible, so a jigsaw with "available" false
    // does not count.
    return std::any_of(games.begin(), games.end(), [](const Json& game) {
        const Json* id = jsonMember(game, "id");
        if (id == nullptr || !id->is_string())
            return false;
        const std::string& text = id->get_ref<const std::string&>();
        return std::any_of(std::begin(groupGameIds), std::end(groupGameIds), [&](const char* g) { return text == g; })
            && gameChatEligible(game);
    });
}

GameChatCatalog::GameChatCatalog(AppState& app) : state_(std::make_shared<CatalogState>())
{
    state_->app = &app;
    state_->clock = &app.clock();
}

GameChatCatalog::~GameChatCatalog() = default;

GameChatCatalog& GameChatCatalog::of(AppState& state) { return GameChatServices::of(state).catalog(); }

std::optional<GameChatCatalogSnapshot> GameChatCatalog::cached() const { return cachedOf(*state_); }

QCoro::Task<GameChatCatalogSnapshot> GameChatCatalog::load(bool force)
{
    // A copy of the pointer lives in the coroutine, so the state survives the wait even if this
    // object does not.
    std::shared_ptr<CatalogState> state = state_;
    if (!force) {
        if (std::optional<GameChatCatalogSnapshot> kept = cachedOf(*state); kept && !oldSnapshot(*state, *kept))
            co_return *kept;
    }
    // Forcing skips the stored snapshot only: a load already running is joined, not doubled.
    const SharedTask<GameChatCatalogSnapshot> running = startLoad(state);
    auto joining = running.join();
    co_return co_await std::move(joining);
}

QCoro::Task<bool> gameChatGroupEntryVisible(AppState& app)
{
    std::shared_ptr<CatalogState> state = GameChatCatalog::of(app).state_;
    if (std::optional<GameChatCatalogSnapshot> kept = cachedOf(*state)) {
        // An old snapshot still answers at once, while a refresh runs in the background. The load
        // is passed as a parameter so that the coroutine holds its own copy.
        if (oldSnapshot(*state, *kept))
            fireAndForget([](SharedTask<GameChatCatalogSnapshot> load) -> QCoro::Task<void> {
                try {
                    auto joining = load.join();
                    (void)co_await std::move(joining);
                } catch (...) {
                    // A background refresh: the next question sees its result, or the old one.
                }
            }(startLoad(state)), "game chat catalogue refresh");
        co_return kept->groupGames();
    }
    SharedTask<GameChatCatalogSnapshot> load = startLoad(state);
    Clock& clock = app.clock();
    auto bounded = endsWithin(clock, load, GameChatCatalog::groupEntryLimit);
    // With nothing stored, the wait is limited, and running out of time answers no. A later call
    // can still join the load or find its snapshot.
    if (!co_await std::move(bounded))
        co_return false;
    try {
        auto joining = load.join();
        co_return (co_await std::move(joining)).groupGames();
    } catch (...) {
        // A failed load hides the entry instead of reaching the caller as an error.
        co_return false;
    }
}

} // namespace kavo
