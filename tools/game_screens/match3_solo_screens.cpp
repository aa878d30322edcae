// The match-3 solo road: the level map fresh, in chapter 2, all cleared and with a locked level's hint,
// the start cards, the pack error, a level page wide and narrow with its quit question, and the results. Progress lives in a temporary preferences store per
// screen; tries play fixed seeds.
#include "game_screens.h"

#include "base/async.h"

#include "games/match3/match3_hud.h"
#include "games/match3/match3_game.h"
#include "games/match3/match3_level_page.h"
#include "games/match3/match3_result_overlay.h"
#include "games/match3/match3_levels_page.h"
#include "games/match3/match3_solo.h"
#include "games/match3/match3_start_card.h"
#include "platform/preferences.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <memory>

namespace kavo::tools {

namespace {

using namespace kavo::match3;

// The store, pack and progress of one screen, kept as long as its host.
class SoloScreenRig final : public QObject {
public:
    SoloScreenRig(QWidget& host, GameFeedback& feedback, const QString& stored, QString resource)
        : QObject(&host), prefs(folder.filePath(QStringLiteral("prefs.json")))
    {
        if (!stored.isEmpty()) prefs.setString(QString::fromLatin1(kMatch3ProgressKey.data()), stored);
        solo = std::make_unique<Match3Solo>([this]() -> Preferences& { return prefs; }, feedback,
                                            [this] { return ++seed; }, std::move(resource));
    }

    QTemporaryDir folder;
    Preferences prefs;
    std::unique_ptr<Match3Solo> solo;
    std::uint32_t seed = 6;
};

SoloScreenRig& rigOn(QWidget& host, GameScreenFixture& fixture, const QString& stored,
                     QString resource = QString::fromLatin1(kMatch3LevelPackResource))
{
    return *new SoloScreenRig(host, fixture.feedback, stored, std::move(resource));
}

void fill(QWidget& host, QWidget* page)
{
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
}

GameScreen mapScreen(QString stored, std::function<void(Match3LevelsPage&)> act = {})
{
    return {QSize(420, 760), [stored, act](QWidget& host, GameScreenFixture& fixture) {
                SoloScreenRig& rig = rigOn(host, fixture, stored);
                // The hall's challenge creation is offered, so the banner shows.
                auto* map = new Match3LevelsPage(*rig.solo, catalogueGame("match3").value("levels", Json()), nullptr,
                                                 [](std::optional<int>) {});
                fill(host, map);
                if (act) act(*map);
            }};
}

Match3LevelPage* levelPage(QWidget& host, GameScreenFixture& fixture, int level, const QString& stored = {})
{
    SoloScreenRig& rig = rigOn(host, fixture, stored);
    rig.solo->progress.load();
    auto* page = new Match3LevelPage(*rig.solo, rig.solo->pack.load(), level);
    fill(host, page);
    return page;
}

// The gem pictures of a screen's display pieces, kept as long as its host.
class HudArt final : public QObject {
public:
    explicit HudArt(QObject* host) : QObject(host) {}
    M3GemArt art;
};

// Badges at 6 and 5 moves, score bars below, between and beyond the thresholds, chips open and done, the
// stars rows, and the panel in both arrangements.
void hudPieces(QWidget& host, GameScreenFixture&)
{
    M3GemArt& art = (new HudArt(&host))->art;
    auto* column = new QVBoxLayout(&host);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    auto* badges = new QHBoxLayout;
    badges->addWidget(new M3MovesBadge(6, 70));
    badges->addWidget(new M3MovesBadge(5, 70));
    badges->addWidget(new M3MovesBadge(12, 58));
    badges->addStretch(1);
    column->addLayout(badges);
    const std::vector<std::int64_t> stars{1000, 2000};
    auto* bars = new QHBoxLayout;
    bars->addWidget(new M3ScoreBar(300, stars, 500, false, 170));
    bars->addWidget(new M3ScoreBar(1200, stars, 500, true, 170));
    bars->addWidget(new M3ScoreBar(2500, stars, std::nullopt, true, 170));
    bars->addStretch(1);
    column->addLayout(bars);
    const M3HudState hud{.score = 1200, .moves = 5, .jelly = 4, .ice = 0, .collected = {14, 3, 0, 0, 0}};
    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    for (const Match3Goal& goal : {Match3Goal::score(1000), Match3Goal::collect(0, 12), Match3Goal::collect(1, 10), Match3Goal::jelly(),
                                   Match3Goal::ice()})
        chips->addWidget(new M3GoalChip(art, goal, hud, false));
    chips->addWidget(new M3GoalChip(art, Match3Goal::collect(1, 10), hud, true));
    chips->addStretch(1);
    column->addLayout(chips);
    auto* rows = new QHBoxLayout;
    for (int count = 0; count <= 3; ++count) rows->addWidget(new M3Stars(count, 24, 3));
    rows->addStretch(1);
    column->addLayout(rows);
    Match3Spec spec;
    spec.moves = 20;
    spec.stars = stars;
    spec.goals = {Match3Goal::score(1000), Match3Goal::collect(0, 12), Match3Goal::jelly()};
    auto* panels = new QHBoxLayout;
    auto* wide = new M3HudPanel(art, spec, hud, 1500, true);
    wide->setFixedWidth(340);
    panels->addWidget(wide, 0, Qt::AlignTop);
    panels->addWidget(new M3HudPanel(art, spec, hud, std::nullopt, false), 1, Qt::AlignTop);
    column->addLayout(panels);
    column->addStretch(1);
}

// A level of the pack played by the engine's hint on a fixed seed until it is over; moves caps the budget.
Match3Game playedOut(std::vector<Match3Goal> goals, int moves, std::optional<std::vector<std::int64_t>> stars, std::int64_t id)
{
    Match3Spec spec;
    spec.id = id;
    spec.rows = 8;
    spec.cols = 8;
    spec.colors = 5;
    spec.moves = moves;
    spec.goals = std::move(goals);
    spec.stars = std::move(stars);
    Match3Game game(spec, 11);
    while (game.status() == Match3Status::playing) {
        const auto hint = game.hint();
        if (!hint) break;
        (void)game.move((*hint)[0], (*hint)[1]);
    }
    return game;
}

GameScreen resultScreen(std::function<Match3Game()> make, bool newBest, bool withNext, std::optional<std::chrono::milliseconds> at = {})
{
    return {QSize(420, 760),
            [make, newBest, withNext](QWidget& host, GameScreenFixture& fixture) {
                const Match3Game game = make();
                auto* overlay = new Match3ResultOverlay(fixture.feedback,
                                                        {.game = &game,
                                                         .newBest = newBest,
                                                         .onRetry = [] {},
                                                         .onLevels = [] {},
                                                         .onNext = withNext ? std::function<void()>([] {}) : std::function<void()>()},
                                                        &host);
                overlay->show();
            },
            at};
}

// A board of one row whose middle is a hole: no swap can ever line up three, so the game is stuck at once.
Match3Game stuckAtOnce()
{
    Match3Spec spec;
    spec.id = 4;
    spec.rows = 1;
    spec.cols = 3;
    spec.colors = 5;
    spec.moves = 20;
    spec.layout = std::vector<std::string>{".#."};
    spec.goals = {Match3Goal::score(1500)};
    return Match3Game(spec, 9);
}

// The start card of a level without goals, as the challenge's random board has.
void freeStartCard(QWidget& host, GameScreenFixture&)
{
    Match3Spec spec;
    spec.id = 12;
    spec.rows = 8;
    spec.cols = 8;
    spec.colors = 5;
    spec.moves = 25;
    spec.stars = std::vector<std::int64_t>{8000, 14000};
    fireAndForget(showMatch3StartCard(&host, spec, 1, std::int64_t{9350}, [] {}), "the free-play start card sample");
}

// A level page after one move, asking whether to leave it.
void quitDialog(QWidget& host, GameScreenFixture& fixture)
{
    Match3LevelPage* page = levelPage(host, fixture, 3, QStringLiteral(R"({"cleared": 2, "tutorial": true})"));
    QPointer<Match3LevelPage> shown(page);
    // Once the intro drop has settled, one move; once it has settled too, the back question.
    fixture.clock.schedule(std::chrono::milliseconds(1500), [shown] {
        if (!shown || !shown->game()) return;
        if (const auto hint = shown->game()->hint()) (void)shown->board()->trySwap((*hint)[0], (*hint)[1]);
    });
    fixture.clock.schedule(std::chrono::milliseconds(3500), [shown] {
        if (shown) fireAndForget(shown->askLeave(), "the quit question sample");
    });
}

} // namespace

void addMatch3SoloScreens()
{
    GameScreens::add(QStringLiteral("match3-map-fresh"), mapScreen({}));
    GameScreens::add(QStringLiteral("match3-map-chapter-2"),
                     mapScreen(QStringLiteral(R"({"cleared": 13, "tutorial": true, "best": {"13": 5200}, "stars": {"11": 3, "12": 2, "13": 1}})")));
    QString allCleared = QStringLiteral(R"({"cleared": 30, "tutorial": true, "best": {}, "stars": {)");
    for (int n = 1; n <= 30; ++n) allCleared += QStringLiteral("\"%1\": %2%3").arg(n).arg(1 + n % 3).arg(n < 30 ? "," : "");
    allCleared += QStringLiteral("}}");
    GameScreens::add(QStringLiteral("match3-map-all-cleared"), mapScreen(allCleared));
    // Taken while the locked level's two-second hint still shows.
    GameScreen lockedHint = mapScreen(QStringLiteral(R"({"cleared": 2, "stars": {"1": 3, "2": 2}})"), [](Match3LevelsPage& map) { map.openLevel(5); });
    lockedHint.at = std::chrono::milliseconds(1200);
    GameScreens::add(QStringLiteral("match3-map-locked-hint"), std::move(lockedHint));
    GameScreens::add(QStringLiteral("match3-start-card"),
                     mapScreen(QStringLiteral(R"({"cleared": 9, "best": {"9": 12480}, "stars": {"9": 2}})"), [](Match3LevelsPage& map) { map.openLevel(9); }));
    GameScreens::add(QStringLiteral("match3-start-card-free"), {QSize(420, 760), freeStartCard});
    GameScreens::add(QStringLiteral("match3-quit-dialog"), {QSize(1000, 900), quitDialog, std::chrono::milliseconds(4500)});
    GameScreens::add(QStringLiteral("match3-result-stuck"), resultScreen(stuckAtOnce, false, false));
    GameScreens::add(QStringLiteral("match3-pack-error"), {QSize(420, 760), [](QWidget& host, GameScreenFixture& fixture) {
        SoloScreenRig& rig = rigOn(host, fixture, {}, QStringLiteral(":/no/such/levels.json"));
        fill(host, new Match3LevelsPage(*rig.solo, std::nullopt));
    }});
    GameScreens::add(QStringLiteral("match3-result-won"),
                     resultScreen([] { return playedOut({Match3Goal::score(1000)}, 12, std::vector<std::int64_t>{1500, 2500}, 7); }, true,
                                  true, std::chrono::milliseconds(700)));
    GameScreens::add(QStringLiteral("match3-result-lost"),
                     resultScreen([] { return playedOut({Match3Goal::score(900000), Match3Goal::collect(0, 12)}, 6, std::nullopt, 9); },
                                  false, false));
    GameScreens::add(QStringLiteral("match3-result-last-level"),
                     resultScreen([] { return playedOut({Match3Goal::score(1000)}, 12, std::vector<std::int64_t>{1500, 2500}, 30); }, false,
                                  false));
    GameScreens::add(QStringLiteral("match3-hud-pieces"), {QSize(900, 640), hudPieces});
    GameScreens::add(QStringLiteral("match3-play-wide"), {QSize(1200, 800), [](QWidget& host, GameScreenFixture& fixture) {
        (void)levelPage(host, fixture, 14);
    }});
    GameScreens::add(QStringLiteral("match3-play-narrow"), {QSize(1000, 900), [](QWidget& host, GameScreenFixture& fixture) {
        (void)levelPage(host, fixture, 8);
    }});
    // The first try of level 1: the guide's hand and lit line, its coach text, the hint button disabled.
    GameScreens::add(QStringLiteral("match3-play-tutorial"), {QSize(1000, 900), [](QWidget& host, GameScreenFixture& fixture) {
        (void)levelPage(host, fixture, 1);
    }, std::chrono::milliseconds(1500)});
}

} // namespace kavo::tools
