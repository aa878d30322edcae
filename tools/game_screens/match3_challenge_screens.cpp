// The match-3 score challenge room over positions of seeded runs of the server's referee: the lobby wide
// and narrow, the try being played and its give-up question, the try being sent and a failed send, a tie
// for first, an expired challenge, a spectator and the reconnecting strip; the game card's body of a
// running and of a finished challenge in stand-in message rows, incoming and outgoing.
#include "games/match3/match3_chat_card.h"
#include "games/match3/match3_game.h"
#include "games/match3/match3_online_view.h"
#include "games/match3/match3_play_view.h"
#include "platform/preferences.h"
#include "server/match3_challenge_referee.h"
#include "tools/game_screens/game_screens.h"
#include "tools/game_screens/vs_computer_screens.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_texts.h"

#include <QPainter>
#include <QVBoxLayout>

namespace kavo::tools {
namespace {

using namespace std::chrono_literals;
using namespace kavo::match3;

// A fixed start in epoch milliseconds: with the fixed seed it lets a run come out the same at each
// render, where the real clock would shift the times in the position.
constexpr std::int64_t kM3ScreenStart = 1'700'000'000'000;

// A seeded run of the referee: a challenge of the seats started with the options, tries submitted by seat.
struct Match3Run {
    gameserver::Match3ChallengeReferee referee{gameserver::match3EmbeddedLevels()};
    gameserver::GameRandom random;
    std::int64_t now = kM3ScreenStart;
    // Has to stay below referee, random and now: members are initialised in declaration order, and
    // the constructor's call to startTable() already uses those three.
    Json position;

    // The vector holds one false per seat, so 3 seats give {false, false, false}. The default seed
    // makes runs with equal options and seats start alike.
    Match3Run(const Json& options, int seats, std::uint64_t seed = 2026)
        : random(seed), position(referee.startTable(gameserver::GameTable{std::vector<bool>(std::size_t(seats), false), now, 1, {}, 0}, options, random))
    {
    }
    // Parsed from seat 0's view whoever is about to play. play() and keepTry() take the spec and
    // seed from here, so tries of different seats start on the same board.
    [[nodiscard]] Match3ChallengeView challenge() const { return Match3ChallengeView::parse(referee.view(position, 0, now)); }
    // The seat's try, the engine's hint at every move for at most the moves; given up when cut short.
    void play(int seat, int moves)
    {
        // The try is first played out on a local game; the referee then gets the move list and the
        // claimed score in one submit action.
        const Match3ChallengeView c = challenge();
        Match3Game game(c.spec, c.seed);
        for (int i = 0; i < moves && !game.over(); ++i) {
            const auto hint = game.hint();
            if (!hint) break;
            (void)game.move((*hint)[0], (*hint)[1]);
        }
        Json list = Json::array();
        for (const Match3Move& m : game.moveLog()) list.push_back(Json::array({m[0], m[1]}));
        Json action{{"type", "submit"}, {"moves", list}, {"score", game.score() + game.bonus()}};
        // Covers both ways the loop can leave a game unfinished: the move count ran out, as
        // play(2, 3) intends, or no hint was left.
        if (!game.over()) action["stopped"] = true;
        // Each submission comes a minute after the last, so three calls arrive one, two and three
        // minutes past the start.
        now += 60'000;
        // An outcome without a position leaves the old one in place and reports nothing, though
        // now has already moved on.
        gameserver::GameReferee::Outcome outcome = referee.applyAt(position, seat, action, gameserver::GameMoment{now, random});
        if (outcome.position) position = std::move(*outcome.position);
    }
    // Moves the clock once, then lets the referee take follow-up steps at that same moment until
    // it has none. The limit of five ends the loop even if advance() kept returning positions.
    void after(std::int64_t millis)
    {
        now += millis;
        for (int step = 0; step < 5; ++step) {
            std::optional<Json> next = referee.advance(position, gameserver::GameMoment{now, random});
            if (!next) break;
            position = std::move(*next);
        }
    }
    [[nodiscard]] Json seen(int seat) const { return referee.view(position, seat, now); }
};

struct M3OnlineOptions {
    int seat = 0;
    bool live = true;
    // None: the action never answers (the try stays on its way).
    std::optional<bool> accept = true;
};

// Answers after a day: long past the picture.
QCoro::Task<bool> match3NeverAnswers(Clock& clock)
{
    // Waits on the fixture's clock, held here by reference, so the clock has to outlive the
    // suspended task.
    co_await clock.delay(24h);
    co_return false;
}

// The host must come without a layout, since the one made here is installed on it. The view is a
// child of the host, so callers use the returned pointer without owning it.
Match3OnlineView* match3Online(QWidget& host, GameScreenFixture& fixture, Json position, M3OnlineOptions options = {})
{
    GameOnlineContract contract;
    contract.gameId = QStringLiteral("match3");
    contract.position = std::move(position);
    contract.revision = 4;
    contract.mySeat = options.seat;
    contract.seats = {GameSeatInfo{QStringLiteral("Mia"), {}}, GameSeatInfo{QStringLiteral("Leo"), {}}, GameSeatInfo{QStringLiteral("Ava"), {}}};
    Clock* clock = &fixture.clock;
    // Both captures are read before the co_await suspends. A coroutine lambda keeps its captures
    // in the lambda object, not in the coroutine frame, so reading them after the wait would need
    // onAction to be alive still.
    contract.onAction = [accept = options.accept, clock](Json) -> QCoro::Task<bool> {
        if (!accept) co_return co_await match3NeverAnswers(*clock);
        co_return *accept;
    };
    contract.title = QStringLiteral("Level 5 challenge");
    contract.live = options.live;
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    // The view gets the same screenPreferences() that leoPlayed() clears and keepTry() writes,
    // which is how a kept try reaches it.
    auto* view = new Match3OnlineView(contract, Match3OnlineServices{&fixture.feedback, [] () -> Preferences& { return screenPreferences(); }}, &host);
    layout->addWidget(view);
    return view;
}

// A level-5 challenge of three in which Leo has played; Mia's own try is still open and nothing is kept.
Match3Run leoPlayed()
{
    Match3Run run(Json{{"level", 5}}, 3);
    run.play(1, 14);
    // Runs with the same seed and start share this key, so a try stored by keepTry() for one
    // screen could turn up in another. Because of this removal, keepTry() has to come after
    // leoPlayed().
    screenPreferences().remove(QStringLiteral("games.match3.challenge.%1.%2").arg(run.challenge().seed).arg(run.challenge().deadlineAt));
    return run;
}

void keepTry(const Match3Run& run, int moves, bool stopped)
{
    const Match3ChallengeView c = run.challenge();
    Match3Game game(c.spec, c.seed);
    for (int i = 0; i < moves && !game.over(); ++i) {
        const auto hint = game.hint();
        if (!hint) break;
        (void)game.move((*hint)[0], (*hint)[1]);
    }
    Json list = Json::array();
    for (const Match3Move& m : game.moveLog()) list.push_back(Json::array({m[0], m[1]}));
    // The key must match the one leoPlayed() removes: seed first, then deadline. The referee's
    // position is not touched, so there the seat has still not played.
    screenPreferences().setString(QStringLiteral("games.match3.challenge.%1.%2").arg(c.seed).arg(c.deadlineAt),
                                  dumpJsonText(Json{{"moves", list}, {"stopped", stopped}}));
}

// Takes a function instead of a position, so the run is played when the screen is shown and not
// when it is registered.
GameScreen lobbyScreen(QSize size, std::function<Json()> position, M3OnlineOptions options = {})
{
    return GameScreen{size, [position, options](QWidget& host, GameScreenFixture& fixture) { match3Online(host, fixture, position(), options); },
                      std::nullopt};
}

// A stand-in message bubble around a card body: the raised surface for an incoming row, the soft accent for
// an outgoing one.
class M3StandInBubble final : public QWidget {
public:
    // In a 420 px screen the 16 px margins leave 388, so a 300 px bubble has 88 px to spare and
    // the left and right rows stand visibly apart.
    M3StandInBubble(bool outgoing, QWidget* parent) : QWidget(parent), outgoing_(outgoing) { setFixedWidth(300); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const VeradTokens& t = gameTokens(this);
        p.setPen(QPen(QColor::fromRgba(t.line), 1));
        p.setBrush(QColor::fromRgba(outgoing_ ? t.accentSoftOpaque() : t.surface));
        // The 1 px pen is centred on the outline. Half a pixel of inset puts the line fully inside
        // the widget; without it the outer half would be clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    }

private:
    bool outgoing_;
};

void cardRows(QWidget& host, const Json& position, Match3CardKind kind)
{
    auto* column = new QVBoxLayout(&host);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    for (const bool outgoing : {false, true}) {
        auto* bubble = new M3StandInBubble(outgoing, &host);
        auto* inside = new QVBoxLayout(bubble);
        inside->setContentsMargins(14, 12, 14, 12);
        inside->addWidget(new Match3ChatCardBody(position, kind, [](int seat) { return QStringList{"Mia", "Leo", "Ava"}.value(seat); },
                                                 [](int seat, double size, QWidget* parent) -> QWidget* {
                                                     auto* avatar = new GameGlyph(VeradGlyph::person, size * 0.8, gameInkSecondary, parent);
                                                     avatar->setObjectName(QStringLiteral("m3-card-avatar-%1").arg(seat));
                                                     return avatar;
                                                 },
                                                 bubble));
        column->addWidget(bubble, 0, outgoing ? Qt::AlignRight : Qt::AlignLeft);
    }
    column->addStretch(1);
}

} // namespace

void addMatch3ChallengeScreens()
{
    GameScreens::add(QStringLiteral("match3-challenge-lobby-wide"), lobbyScreen(QSize(760, 900), [] { return leoPlayed().seen(0); }));
    // One pixel narrower than the wide lobby, so the two widths belong together: 760 shows the
    // wide form and 759 the narrow one.
    GameScreens::add(QStringLiteral("match3-challenge-lobby-narrow"), lobbyScreen(QSize(759, 1200), [] { return leoPlayed().seen(0); }));
    // Seat -1 is given twice, to seen() for the position and to the options for the contract's
    // mySeat, and the two have to agree.
    GameScreens::add(QStringLiteral("match3-challenge-spectator"),
                     lobbyScreen(QSize(420, 1200), [] { return leoPlayed().seen(-1); }, M3OnlineOptions{.seat = -1}));
    GameScreens::add(QStringLiteral("match3-challenge-reconnecting"),
                     lobbyScreen(QSize(420, 900), [] { return leoPlayed().seen(0); }, M3OnlineOptions{.live = false}));
    GameScreens::add(QStringLiteral("match3-challenge-playing"), GameScreen{QSize(1000, 800), [](QWidget& host, GameScreenFixture& fixture) {
                         match3Online(host, fixture, leoPlayed().seen(0))->start();
                     }, 1500ms});
    GameScreens::add(QStringLiteral("match3-challenge-give-up"), GameScreen{QSize(1000, 800), [](QWidget& host, GameScreenFixture& fixture) {
                         Match3OnlineView* view = match3Online(host, fixture, leoPlayed().seen(0));
                         view->start();
                         // The play view need not exist when start() returns, so the question is
                         // asked only after it has appeared.
                         waitFor([view] { return view->playView() != nullptr; });
                         view->giveUp();
                     }, 1500ms});
    GameScreens::add(QStringLiteral("match3-challenge-sending"), GameScreen{QSize(420, 900), [](QWidget& host, GameScreenFixture& fixture) {
                         Match3Run run = leoPlayed();
                         // Mia's six moves sit in the preferences as a given-up try while the
                         // position still has her seat open, which leaves the view something to
                         // send.
                         keepTry(run, 6, true);
                         match3Online(host, fixture, run.seen(0), M3OnlineOptions{.accept = std::nullopt});
                     }, 1000ms});
    GameScreens::add(QStringLiteral("match3-challenge-send-failed"), GameScreen{QSize(420, 900), [](QWidget& host, GameScreenFixture& fixture) {
                         Match3Run run = leoPlayed();
                         keepTry(run, 6, true);
                         match3Online(host, fixture, run.seen(0), M3OnlineOptions{.accept = false});
                     }, std::nullopt});
    // Mia and Leo play the same try and tie for first; Ava gives up early.
    GameScreens::add(QStringLiteral("match3-challenge-ranked"), lobbyScreen(QSize(420, 1200), [] {
                         // The tie rests on equal move counts: both seats follow the same hints on
                         // the same seed, so changing one 14 alone can break it.
                         Match3Run run(Json{{"level", 5}}, 3);
                         run.play(0, 14);
                         run.play(1, 14);
                         run.play(2, 3);
                         return run.seen(0);
                     }));
    GameScreens::add(QStringLiteral("match3-card-challenge"), GameScreen{QSize(420, 460), [](QWidget& host, GameScreenFixture&) {
                         cardRows(host, leoPlayed().seen(-1), Match3CardKind::challenge);
                     }, std::nullopt});
    GameScreens::add(QStringLiteral("match3-card-result"), GameScreen{QSize(420, 520), [](QWidget& host, GameScreenFixture&) {
                         Match3Run run(Json{{"level", 5}}, 3);
                         run.play(0, 14);
                         run.play(1, 14);
                         run.play(2, 3);
                         cardRows(host, run.seen(-1), Match3CardKind::result);
                     }, std::nullopt});
    // Only Mia played before the day ran out.
    GameScreens::add(QStringLiteral("match3-challenge-expired"), lobbyScreen(QSize(420, 1200), [] {
                         Match3Run run(Json::object(), 2);
                         run.play(0, 20);
                         // play() has already moved the clock a minute, so this ends 61 seconds
                         // beyond challengeMillis, counted from the start. Leo's seat has no try
                         // by then.
                         run.after(gameserver::Match3ChallengeReferee::challengeMillis + 1'000);
                         return run.seen(0);
                     }));
}

} // namespace kavo::tools
