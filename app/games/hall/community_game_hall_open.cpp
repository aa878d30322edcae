// Opening games from the hall: the per-game dispatch of a card's tap, the creation of a room with its
// operation id kept until settled, the room page on the expand route and the records page.
#include "games/hall/community_game_hall_page.h"

#include "base/api_exception.h"
#include "base/async.h"
#include "base/errors.h"
#include "games/hall/game_mode_sheet.h"
#include "games/hall/game_records_page.h"
#include "games/hall/hall_lists.h"
#include "games/room_page/community_game_room_page.h"
#include "games/shell/game_catalog.h"
#include "games/shell/game_services.h"
#include "social/social_controller.h"
#include "social/social_failures.h"
#include "verad/verad_navigator.h"
#include "verad/verad_theme_scope.h"

#include <QPointer>

namespace kavo {
namespace {

// How the hall opens a game before any game registered its own ways in.
struct HallRow {
    // The values other than modeSheet and none are tried before the mode sheet. jigsaw, tacit and
    // ludo fall back to that sheet when the registered entry has no ownSheet; match3 never reaches
    // it.
    enum class Opens { modeSheet, jigsaw, match3, tacit, ludo, none };
    Opens opens = Opens::none;
    // When set, this wins over a computerPage or soloPage of the registered entry.
    bool bots = false;                  // the computer option plays online with bots
    // Used only when the registered entry brings no botOptions of its own.
    std::optional<Json> botOptions;     // with bots
    // create makes the room at once with fixed options, timeControl asks for them in the shared
    // sheet first, and ownSheet runs the setup of the registered entry.
    enum class Friends { create, timeControl, ownSheet };
    Friends friends = Friends::create;
    std::optional<Json> friendOptions;  // Friends::create
    QStringList variants;               // the time-control sheet's variants (game ids)
    // Stands in for the sheet's timeControl when the entry does not set one; only the
    // mahjong_riichi row turns it off.
    bool clock = true;
};

// The rows are filled by position (opens, bots, botOptions, friends, friendOptions, variants,
// clock), so a new field of HallRow belongs at the end unless all rows are changed with it. An id
// without a row gives nullopt, and dispatch then creates a room without options.
std::optional<HallRow> rowOf(const QString& id)
{
    using O = HallRow::Opens;
    using F = HallRow::Friends;
    if (id == u"doudizhu") return HallRow{O::modeSheet, true, Json{{"doubling", true}, {"bots", 2}}, F::create, Json{{"doubling", true}}, {}, true};
    if (id == u"jigsaw") return HallRow{O::jigsaw, false, {}, F::ownSheet, {}, {}, true};
    if (id == u"match3") return HallRow{O::match3, false, {}, F::create, Json::object(), {}, true};
    if (id == u"tacit_quiz") return HallRow{O::tacit, false, {}, F::ownSheet, {}, {}, true};
    // The variants here are lengths and not game ids, which is why dispatch handles the answer of
    // this game's sheet apart from the others.
    if (id == u"mahjong_riichi")
        return HallRow{O::modeSheet, true, Json{{"length", "east"}, {"bots", 3}}, F::timeControl, {}, {QStringLiteral("east"), QStringLiteral("half")}, false};
    if (id == u"guandan") return HallRow{O::modeSheet, true, Json{{"bots", 3}}, F::create, Json{{"bots", 0}}, {}, true};
    if (id == u"paodekuai") return HallRow{O::modeSheet, true, Json{{"bots", 2}}, F::create, Json::object(), {}, true};
    // Ids of one family share a row. The list holds the tapped id too, so the sheet opens with
    // that one chosen.
    if (id == u"gomoku" || id == u"renju")
        return HallRow{O::modeSheet, false, {}, F::timeControl, {}, {QStringLiteral("gomoku"), QStringLiteral("renju")}, true};
    if (id == u"go_9" || id == u"go_13" || id == u"go_19")
        return HallRow{O::modeSheet, false, {}, F::timeControl, {}, {QStringLiteral("go_9"), QStringLiteral("go_13"), QStringLiteral("go_19")}, true};
    if (id == u"ludo") return HallRow{O::ludo, false, {}, F::ownSheet, {}, {}, true};
    if (id == u"chinese_checkers") return HallRow{O::modeSheet, false, {}, F::ownSheet, {}, {}, true};
    if (id == u"draughts_10" || id == u"checkers" || id == u"draughts_russian" || id == u"draughts_brazilian")
        return HallRow{O::modeSheet, false, {}, F::timeControl, {}, {QStringLiteral("draughts_10"), QStringLiteral("checkers"),
                                                                     QStringLiteral("draughts_russian"), QStringLiteral("draughts_brazilian")}, true};
    // With no variants in the row the sheet offers a choice of them only if the registered entry
    // brings some.
    if (id == u"hex" || id == u"reversi" || id == u"connect_four" || id == u"xiangqi" || id == u"chess")
        return HallRow{O::modeSheet, false, {}, F::timeControl, {}, {}, true};
    return std::nullopt;
}

// One page of records; the copies it takes outlive the page that asked.
QCoro::Task<Json> recordsPageOf(QPointer<SocialController> social, std::optional<std::int64_t> before)
{
    // The controller may be gone by the time the records page asks. The exception is stored in the
    // task and reaches whoever awaits it.
    if (!social) throw StateError("App locked");
    QueryParameters query{{QStringLiteral("limit"), QStringLiteral("20")}};
    if (before) query.push_back({QStringLiteral("before"), QString::number(*before)});
    auto asking = social->get(QStringLiteral("/social/games/records"), query);
    co_return co_await std::move(asking);
}

} // namespace

// Both arguments are taken by value and moved into the coroutine, which goes on after this call
// has returned and the caller's objects may be gone.
void CommunityGameHallPage::startCreate(Json game, std::optional<Json> options)
{
    fireAndForget(create(std::move(game), std::move(options)), "the game hall's room creation");
}

void CommunityGameHallPage::startOpen(QString roomId, QString origin)
{
    fireAndForget(open(std::move(roomId), std::move(origin)), "the game hall's room page");
}

// Turns the sheet's answer into a creation. With go_9 tapped and "go_13" answered, the variant key
// is removed, the target becomes the go_13 game and the remaining keys become the options, through
// toOptions if there is one. A variant that matches no hall game leaves the tapped game as the
// target.
void CommunityGameHallPage::createForVariant(const Json& game, Json answer, const std::function<Json(const Json&)>& toOptions)
{
    Json target = game;
    if (answer.contains("variant")) {
        const QString variant = jsonString(answer["variant"]).value_or(QString());
        answer.erase("variant");
        for (const Json& candidate : hallGames())
            if (hallIdOf(candidate) == variant) target = candidate;
    }
    startCreate(std::move(target), toOptions ? toOptions(answer) : answer);
}

// Decides in steps what a tap does: an id without a row creates a room directly, some rows try a
// sheet or page of the game first, and the rest collect up to three callbacks for the mode sheet.
// Values of the registered entry go before those of the row.
void CommunityGameHallPage::dispatch(const Json& game)
{
    const QString id = hallIdOf(game);
    const std::optional<HallRow> row = rowOf(id);
    const GameServices* games = gameServicesOf(state());
    // Without services only the family member is known, so each later use of entry and rules has
    // to allow for null.
    const GamePieces pieces = games != nullptr ? games->piecesOf(id) : GamePieces{gameFamilyMember(id)};
    const GameHallEntry* entry = pieces.hallEntry;
    const GameRulesSheet* rules = pieces.rulesSheet;
    // The callbacks below run from sheets and pages that can outlive this one, so they hold a
    // guarded pointer and test it first.
    QPointer<CommunityGameHallPage> self(this);
    if (!row) {
        startCreate(game, std::nullopt);
        return;
    }
    std::function<void()> onRules;
    if (rules) {
        // Copied out, because the callback runs after this method has returned.
        const GameRulesSheet sheet = *rules;
        onRules = [self, sheet, member = pieces.game] {
            if (!self) return;
            fireAndForget(sheet(self, GameRulesRequest{member, std::nullopt}), "a rules sheet");
        };
    }
    // Shared by the rows that open their own sheet at once and by those that show it behind the
    // friends option.
    const auto ownSheet = [self, entry, game] {
        if (!self) return;
        if (!entry || !entry->ownSheet) {
            self->startCreate(game, std::nullopt);
            return;
        }
        const GameHallEntry::Setup setup = entry->ownSheet;
        // The page, setup and game are parameters and not captures: the closure is a temporary
        // that ends with this statement, while parameters live in the coroutine's frame until it
        // finishes.
        [](QPointer<CommunityGameHallPage> page, GameHallEntry::Setup setup, Json game) -> QCoro::Task<void> {
            auto asking = setup(page, game);
            const std::optional<Json> options = co_await std::move(asking);
            // The page may have gone while the sheet was open, and an empty answer means that no
            // room is wanted.
            if (!page || !options) co_return;
            page->startCreate(game, *options);
        }(self, setup, game);
    };
    // Opens without a mode sheet of ours.
    switch (row->opens) {
    case HallRow::Opens::jigsaw:
    case HallRow::Opens::tacit:
    case HallRow::Opens::ludo:
        if (entry && entry->ownSheet) {
            ownSheet();
            return;
        }
        break;
    case HallRow::Opens::match3:
        // soloPageCreating comes first because it gets a callback through which the solo page can
        // ask the hall for a room. Without either page the tap creates a room with the row's
        // options.
        if (entry && entry->soloPageCreating) {
            QPointer<CommunityGameHallPage> self(this);
            entry->soloPageCreating(this, game, [self, game](QWidget*, std::optional<Json> options) {
                if (self) self->startCreate(game, std::move(options));
            });
        } else if (entry && entry->soloPage) {
            entry->soloPage(this, game);
        } else {
            startCreate(game, row->friendOptions);
        }
        return;
    default: break;
    }
    std::function<void()> onComputer;
    // The first match wins: bots, then the computer page, then the solo page. If none applies,
    // onComputer stays empty and is handed to the sheet that way.
    if (row->bots) {
        const std::optional<Json> bots = entry && entry->botOptions ? entry->botOptions : row->botOptions;
        onComputer = [self, game, bots] {
            if (self) self->startCreate(game, bots);
        };
    } else if (entry && entry->computerPage) {
        const GameHallEntry::Opener opener = entry->computerPage;
        onComputer = [self, opener, game] {
            if (self) opener(self, game);
        };
    } else if (entry && entry->soloPage) {
        const GameHallEntry::Opener opener = entry->soloPage;
        onComputer = [self, opener, game] {
            if (self) opener(self, game);
        };
    }
    std::function<void()> onFriends;
    switch (row->friends) {
    case HallRow::Friends::create: {
        const std::optional<Json> options = entry && entry->friendOptions ? entry->friendOptions : row->friendOptions;
        onFriends = [self, game, options] {
            if (self) self->startCreate(game, options);
        };
        break;
    }
    case HallRow::Friends::ownSheet: onFriends = ownSheet; break;
    case HallRow::Friends::timeControl: {
        TimeControlSheetOptions sheet;
        sheet.timeControl = entry && entry->timeControl ? entry->timeControlClock : row->clock;
        if (entry && !entry->variants.empty()) {
            sheet.variants = entry->variants;
        } else {
            for (const QString& variant : row->variants) {
                // The id itself is the label until a game with that id is found, so a variant the
                // server did not list still gets a text.
                QString label = variant;
                for (const Json& candidate : games_)
                    if (hallIdOf(candidate) == variant) label = communityGameName(state(), candidate);
                sheet.variants.push_back({variant, label});
            }
        }
        // A tap on go_13 opens the sheet at go_13. A tap on mahjong_riichi starts at the first
        // variant, since its list holds lengths and not its id.
        if (!sheet.variants.empty()) sheet.initialVariant = row->variants.contains(id) ? id : sheet.variants.front().value;
        if (entry && entry->variantTitle) sheet.variantTitle = entry->variantTitle(this);
        if (entry) sheet.extras = entry->extras;
        const bool riichi = id == u"mahjong_riichi";
        std::function<Json(const Json&)> toOptions = entry ? entry->options : std::function<Json(const Json&)>();
        onFriends = [self, game, sheet, toOptions, riichi] {
            if (!self) return;
            [](QPointer<CommunityGameHallPage> page, Json game, TimeControlSheetOptions sheet, std::function<Json(const Json&)> toOptions,
               bool riichi) -> QCoro::Task<void> {
                auto asking = showTimeControlSheet(page, sheet);
                std::optional<Json> answer = co_await std::move(asking);
                if (!page || !answer) co_return;
                if (riichi) {
                    // The length is an option of the one game, not another game's id.
                    const QString length = jsonString(answer->value("variant", Json())).value_or(QStringLiteral("east"));
                    page->startCreate(game, Json{{"length", length}, {"bots", 0}});
                    co_return;
                }
                page->createForVariant(game, std::move(*answer), toOptions);
            }(self, game, sheet, toOptions, riichi);
        };
        break;
    }
    }
    QString title = entry && entry->modeTitle ? entry->modeTitle(this) : communityGameName(state(), game);
    GameModeSheetOptions options;
    options.aiIsBots = row->bots;
    if (entry && entry->computerSubtitle) options.aiSubtitle = entry->computerSubtitle(this);
    // One seat is the player's own, and the result is held between 2 and 3: 4 seats give 3 bots, 2
    // seats give 2, 6 seats give 3. A missing or non-numeric seat count is taken as 3 and gives 2.
    options.bots = int(std::clamp<std::int64_t>(jsonInt64(game.value("seats", Json(3))).value_or(3) - 1, 2, 3));
    fireAndForget(showGameModeSheet(this, onComputer, onFriends, onRules, title, options), "the game hall's mode sheet");
}

// Posts the creation, then opens the room. One creation runs at a time, and each step after a
// suspension first checks that the page still lives and that this run is still the current one.
QCoro::Task<void> CommunityGameHallPage::create(Json game, std::optional<Json> options)
{
    if (creating_ || !active()) co_return;
    // Makes a load under way stale. With loading_ set as well, a load asked for meanwhile is only
    // noted in reloadPending_ and made up for at the end.
    const std::uint64_t generation = ++generation_;
    const QString id = hallIdOf(game);
    loading_ = true;
    creating_ = true;
    creatingId_ = id;
    redraw();
    // A second try for the same game finds the id of the first one here and sends it again.
    if (!operations_.count(id)) operations_[id] = social_.socialOperation();
    Json body{{"operation_id", operations_[id]}, {"game_id", id}};
    if (options) body["options"] = *options;
    const LifeGuard::Watch alive = life_.watch();
    CommunityGameHallPage* self = this;
    // alive is tested first, because self may be read only while the page exists. A halt or a new
    // session raises generation_ and so also ends this run.
    const auto current = [alive, self, generation] { return alive.alive() && self->generation_ == generation; };
    SocialController& social = social_;
    std::optional<QString> roomId;
    try {
        auto posting = social.post(path, body);
        const Json answer = co_await std::move(posting);
        if (!alive.alive()) co_return;
        const Json room = answer.is_object() ? answer.value("room", Json()) : Json();
        const std::optional<QString> created = room.is_object() ? jsonString(room.value("id", Json())) : std::nullopt;
        // Lands in the handler below. It is no ApiException, so the operation id is kept for the
        // next tap.
        if (!created) throw FormatError("The created room has no id");
        // An interrupted creation keeps its id: the next tap asks for the same room, not a second one.
        if (current() && self->active()) {
            // The creation is settled: the id is dropped and the marks on the card are cleared
            // before the room page opens over the hall.
            self->operations_.erase(id);
            self->loading_ = false;
            self->creating_ = false;
            self->creatingId_.reset();
            self->redraw();
            roomId = created;
        }
    } catch (...) {
        if (!alive.alive()) co_return;
        // Throws the exception again just to sort it by type. Once the inner handlers are left,
        // the outer exception is the current one again, and the error text below is made from it.
        try {
            throw;
        } catch (const ApiException& refusal) {
            // A status below 500 is a final answer, so the next tap starts a new operation: 409
            // drops the id. With 503, or with no status at all, the room may exist and the id
            // stays.
            if (refusal.statusCode() && *refusal.statusCode() < 500) self->operations_.erase(id);
        } catch (...) {
        }
        if (current() && self->active()) {
            self->error_ = socialFailureText(social, std::current_exception());
            self->redraw();
        }
    }
    // Opened outside the try block, so a failure here is not reported as a failed creation.
    if (roomId) {
        auto opening = self->open(*roomId, QStringLiteral("game-") + id);
        co_await std::move(opening);
        if (!alive.alive()) co_return;
    }
    // Ends here when the run is no longer current, as after halt() while the room page covers the
    // hall; the state is then already cleared.
    if (!current()) co_return;
    self->loading_ = false;
    self->creating_ = false;
    self->creatingId_.reset();
    self->redraw();
    // A load that was asked for during the creation runs now; otherwise the refresh timer is set
    // anew.
    if (self->reloadPending_ && self->active()) self->startLoad(false);
    else self->scheduleRefresh();
}

QCoro::Task<void> CommunityGameHallPage::open(QString roomId, QString origin)
{
    VeradNavigator* navigator = VeradNavigator::of(this);
    if (!navigator) co_return;
    auto* page = new CommunityGameRoomPage(social_, std::nullopt, roomId);
    QPointer<CommunityGameHallPage> self(this);
    VeradRouteOptions options;
    options.transition = VeradPageTransitionKind::expand;
    // Looked up by key whenever the navigator asks, because a redraw of the hall replaces the card
    // the tap came from.
    options.origin = [self, origin]() -> std::optional<QRectF> { return self ? self->originOf(origin) : std::nullopt; };
    options.cardColor = VeradThemeScope::tokensOf(this).surface;
    auto pushing = navigator->pushPage(page, QStringLiteral("game-room"), options);
    // Sent after the push has been started and before its task is awaited.
    emit roomOpened(roomId);
    (void)co_await std::move(pushing);
}

void CommunityGameHallPage::openRecords()
{
    VeradNavigator* navigator = VeradNavigator::of(this);
    if (!navigator) return;
    // The records page can outlive both the hall and the controller, so its two callbacks hold
    // guarded pointers.
    QPointer<SocialController> social(&social_);
    QPointer<CommunityGameHallPage> self(this);
    GameRecordsPage::Loader loader = [social](std::optional<std::int64_t> before) { return recordsPageOf(social, before); };
    // Falls back to the plain id when the hall is gone or does not list the game.
    GameRecordsPage::GameName name = [self](const QString& id) {
        if (self)
            for (const Json& game : self->games())
                if (hallIdOf(game) == id) return communityGameName(self->social().appState(), game);
        return id;
    };
    fireAndForget(navigator->pushPage(new GameRecordsPage(std::move(loader), std::move(name)), QStringLiteral("game-records")),
                  "the records page");
}

} // namespace kavo
