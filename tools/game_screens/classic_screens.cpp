// The classic rooms' screens: the gems, felt and trophy, the celebrations mid-flight, the match stage in
// its moments (playing, a selection with its partners, mid-cascade, won, watching, waiting), the puzzle
// stage (playing, a selection, the reference picture, a joint win, a round over), the draw panel and the
// game-turn push row. Positions come from tests/support/classic_positions, as the development server's
// "position" command loads them.
#include "game_screens.h"

#include "base/json.h"
#include "games/classic/classic_art.h"
#include "games/classic/classic_result.h"
#include "games/classic/game_motion.h"
#include "games/classic/game_turn_push_tile.h"
#include "games/classic/match_gem.h"
#include "games/classic/match_stage.h"
#include "games/classic/puzzle_board.h"
#include "games/classic/puzzle_stage.h"
#include "net/api_client.h"
#include "session/app_state.h"
#include "tests/support/fake_server.h"
#include "verad/verad_board_bounds.h"
#include "verad/verad_frames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QVBoxLayout>

namespace kavo::tools {
namespace {

using namespace std::chrono_literals;

// An unreadable file gives an empty object, which the callers take as it is; no error is raised
// here.
Json position(const char* name)
{
    QFile file(QStringLiteral(KAVO_CLASSIC_POSITIONS "/") + QString::fromLatin1(name) + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly)) return Json::object();
    return parseJson(file.readAll());
}

QVBoxLayout* column(QWidget& host, int margin = 16)
{
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(12);
    return layout;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    label->setStyleSheet(QStringLiteral("color: #8a8a99; font-size: 11px;"));
    return label;
}

// Rows 0 to 2 show each gem kind at three sizes, row 3 the cells on their board and row 4 the
// captions. Row 5 is empty and takes the spare height.
void gems(QWidget& host, GameScreenFixture&)
{
    auto* grid = new QGridLayout(&host);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(10);
    const int sizes[] = {24, 48, 96};
    for (int row = 0; row < 3; ++row) {
        for (int kind = 0; kind < kGameGemKinds; ++kind) {
            auto* gem = new GameGem(kind, &host);
            gem->setFixedSize(sizes[row], sizes[row]);
            grid->addWidget(gem, row, kind, Qt::AlignCenter);
        }
    }
    struct Cell {
        const char* label;
        MatchGemLook look;
    };
    // The entries differ in a flag or in having a tap handler: the disabled cell is simply the one
    // without onTap. The clearing cell starts out plain and is changed at the end.
    const Cell cells[] = {{"plain", {.kind = 0, .onTap = [] {}}},
                          {"selected", {.kind = 1, .selected = true, .onTap = [] {}}},
                          {"partner", {.kind = 2, .partner = true, .onTap = [] {}}},
                          {"clearing", {.kind = 3, .onTap = [] {}}},
                          {"disabled", {.kind = 4}}};
    auto* board = new QWidget(&host);
    board->setStyleSheet(QStringLiteral("background: #341A31; border-radius: 8px;"));
    auto* boardRow = new QHBoxLayout(board);
    boardRow->setContentsMargins(8, 8, 8, 8);
    boardRow->setSpacing(3);
    std::vector<MatchGem*> made;
    for (const Cell& c : cells) {
        auto* cell = new MatchGem(c.look, board);
        cell->setFixedSize(60, 60);
        boardRow->addWidget(cell);
        made.push_back(cell);
    }
    grid->addWidget(board, 3, 0, 1, kGameGemKinds, Qt::AlignCenter);
    // Captions are laid out by gem kind but read from cells, so kGameGemKinds may not exceed the
    // five entries there.
    for (int i = 0; i < kGameGemKinds; ++i) grid->addWidget(caption(QString::fromLatin1(cells[i].label), &host), 4, i, Qt::AlignCenter);
    grid->setRowStretch(5, 1);
    // The clearing cell halfway into its shrink and fade.
    MatchGemLook clearing = made[3]->look();
    // The flag is set on a cell that already exists, so the cell sees a change of look to animate.
    // Index 3 is the clearing entry, so the order of cells has to stay in step with it.
    clearing.clearing = true;
    made[3]->setLook(clearing);
}

void felt(QWidget& host, GameScreenFixture&)
{
    QVBoxLayout* layout = column(host);
    // The same height at a narrow and a wide size shows how the banner fills its width.
    for (const int width : {180, 600}) {
        auto* banner = new GameFeltBanner(&host);
        banner->setCornerRadius(8);
        banner->setFixedSize(width, 102);
        layout->addWidget(caption(QStringLiteral("%1 × 102").arg(width), &host));
        layout->addWidget(banner, 0, Qt::AlignLeft);
    }
    layout->addStretch(1);
}

void trophy(QWidget& host, GameScreenFixture&)
{
    auto* layout = new QHBoxLayout(&host);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(32);
    for (const QSize size : {QSize(92, 98), QSize(116, 124)}) {
        auto* emblem = new GameVictoryEmblem(&host);
        emblem->setFixedSize(size);
        layout->addWidget(emblem, 0, Qt::AlignTop);
    }
    layout->addStretch(1);
}

void burst(QWidget& host, GameScreenFixture&)
{
    QVBoxLayout* layout = column(host);
    auto* emblem = new GameVictoryEmblem;
    emblem->setFixedSize(116, 124);
    layout->addWidget(new GameVictoryBurst(emblem, false, &host), 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

void sparks(QWidget& host, GameScreenFixture&)
{
    QVBoxLayout* layout = column(host, 24);
    auto* line = new QLabel(QStringLiteral("Cascade 3   +360"));
    QFont bold = line->font();
    bold.setBold(true);
    bold.setPointSizeF(13);
    line->setFont(bold);
    line->setAlignment(Qt::AlignCenter);
    line->setMinimumHeight(48);
    layout->addWidget(new GameScoreCelebration(line, false, &host));
    layout->addStretch(1);
}

// An action is reported as accepted without changing the position, so a stage keeps the state it
// was given until setConfig brings another. Seat -1 stands for a viewer without a seat.
KavoMatchConfig matchConfig(Json shown, int seat = 0, bool live = true)
{
    KavoMatchConfig config;
    config.position = std::make_shared<const Json>(std::move(shown));
    config.mySeat = seat;
    config.live = live;
    config.onAction = [](Json) -> QCoro::Task<bool> { co_return true; };
    config.onAgain = [] {};
    return config;
}

KavoMatchStage* match(QWidget& host, GameScreenFixture& fixture, Json shown, int seat = 0)
{
    // The layout comes first because its margins are needed for the bounds, and the bounds come
    // before the stage, so they are in place when it is built.
    QVBoxLayout* layout = column(host);
    // The space inside the margins, as the room page publishes its stage area's.
    const QMargins margins = layout->contentsMargins();
    // The host must already have its size here. At 420 by 900 with margins of 16 the bounds come
    // to 388 by 868.
    new VeradBoardBounds(&host, QSizeF(host.width() - margins.left() - margins.right(), host.height() - margins.top() - margins.bottom()));
    auto* stage = new KavoMatchStage(fixture.state, matchConfig(std::move(shown), seat), &host);
    layout->addWidget(stage);
    return stage;
}

GameScreen matchScreen(const char* name, int seat = 0, std::function<void(KavoMatchStage&)> then = {},
                       std::optional<std::chrono::milliseconds> at = std::nullopt)
{
    // The builder keeps only the pointer in name and loads the position when it runs, so name has
    // to outlive this call, as a string literal does.
    return GameScreen{{420, 900}, [=](QWidget& host, GameScreenFixture& fixture) {
                          KavoMatchStage* stage = match(host, fixture, position(name), seat);
                          if (then) then(*stage);
                      }, at};
}

KavoPuzzleConfig puzzleConfig(const char* name)
{
    KavoPuzzleConfig config;
    Json shown = position(name);
    // The tiles and the status are read while shown still holds the position; the last assignment
    // below moves it away.
    config.tiles = puzzleTilesOf(shown["tiles"]);
    const QString status = jsonString(shown.value("status", Json(""))).value_or(QString());
    config.won = status == u"won";
    config.canPlay = true;
    config.onCell = [](int) {};
    // Playing again is offered only once the round is no longer being played: a won puzzle gets
    // the handler, one with the status playing does not.
    if (status != u"playing") config.onAgain = [] {};
    config.position = std::make_shared<const Json>(std::move(shown));
    return config;
}

GameScreen puzzleScreen(const char* name, std::function<void(KavoPuzzleStage&, KavoPuzzleConfig&)> then = {})
{
    return GameScreen{{420, 780}, [=](QWidget& host, GameScreenFixture& fixture) {
                          QVBoxLayout* layout = column(host);
                          KavoPuzzleConfig config = puzzleConfig(name);
                          auto* stage = new KavoPuzzleStage(fixture.state, config, &host);
                          layout->addWidget(stage);
                          stage->show();
                          // The configuration is handed over along with the stage, so that a
                          // screen can change a single field and pass the rest back unchanged
                          // through setConfig.
                          if (then) then(*stage, config);
                      }};
}

// The row reads its value from an in-process server, as it would from the game server.
class PushServer final : public QObject {
public:
    explicit PushServer(QObject* owner) : QObject(owner)
    {
        server.route("GET", QStringLiteral("/social/games/preferences"),
                     test::FakeReply::json(R"({"preferences":{"game_turns":true}})"));
    }
    // Members are destroyed in reverse order, so the network manager goes before the server it
    // talks to.
    test::FakeServer server;
    QNetworkAccessManager http;
};

void pushTile(QWidget& host, GameScreenFixture& fixture)
{
    // A child of the host, so the server and the network manager last as long as the screen. The
    // client made below holds a bare pointer to that manager.
    auto* served = new PushServer(&host);
    QVBoxLayout* layout = column(host);
    // The trailing slash is taken off because the route begins with one.
    const QString origin = served->server.origin().toString(QUrl::StripTrailingSlash);
    AppState* state = &fixture.state;
    Clock* clock = &fixture.clock;
    // The tile calls this with a token to get its client. The token is copied into tokenSource,
    // which is used after the call has returned; the language comes from the app's state, the
    // address from the local server.
    auto* tile = new GameTurnPushTile(fixture.state, [served, state, clock, origin](std::optional<QString> token) {
        ApiClient::Options options;
        options.config = AppConfig(origin, state->config().language());
        options.tokenSource = [token] { return token; };
        options.httpClient = &served->http;
        options.clock = clock;
        return ApiClient(std::move(options));
    }, &host);
    layout->addWidget(tile);
    layout->addStretch(1);
    // The reply arrives through the event loop in real time, which the fixture's clock cannot move
    // forward, so this wait is measured in real time as well. After 5 s it ends even if the tile
    // is still reading, and the picture shows that state.
    QElapsedTimer elapsed;
    elapsed.start();
    while (tile->reading() && elapsed.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // One more pass for events that the end of the reading may have left in the queue.
    QCoreApplication::processEvents();
}

} // namespace

void addClassicScreens()
{
    GameScreens::add(QStringLiteral("gems"), {{420, 360}, gems, 50ms});
    GameScreens::add(QStringLiteral("felt-banner"), {{640, 300}, felt, {}});
    GameScreens::add(QStringLiteral("trophy"), {{320, 180}, trophy, {}});
    GameScreens::add(QStringLiteral("victory-burst"), {{240, 200}, burst, 300ms});
    GameScreens::add(QStringLiteral("score-sparks"), {{320, 110}, sparks, 100ms});
    GameScreens::add(QStringLiteral("match-playing"), matchScreen("match_playing"));
    GameScreens::add(QStringLiteral("match-selected"), matchScreen("match_playing", 0, [](KavoMatchStage& stage) {
                         stage.hint(); // the first legal swap's cell, its partners lit
                     }));
    // The stage is built on match_playing and then given match_cascade, because the cascade is
    // shown as a change from one position to the next. The picture comes 30 ms later, before it
    // has run out.
    GameScreens::add(QStringLiteral("match-cascade"), matchScreen("match_playing", 0, [](KavoMatchStage& stage) {
                         stage.setConfig(matchConfig(position("match_cascade")));
                     }, 30ms));
    GameScreens::add(QStringLiteral("match-won"), matchScreen("match_won", 0, {}, 700ms));
    // The same position as match-playing, seen from seat -1.
    GameScreens::add(QStringLiteral("match-spectator"), matchScreen("match_playing", -1));
    GameScreens::add(QStringLiteral("match-waiting"), matchScreen("match_race_waiting"));
    GameScreens::add(QStringLiteral("puzzle-playing"), puzzleScreen("puzzle_playing"));
    // Selects through the configuration and not by a tap, since onCell does nothing in these
    // screens.
    GameScreens::add(QStringLiteral("puzzle-selected"), puzzleScreen("puzzle_playing", [](KavoPuzzleStage& stage, KavoPuzzleConfig& config) {
                         config.selected = 1;
                         stage.setConfig(config);
                     }));
    // The button is found by its object name; if it is missing, the stage stays as in
    // puzzle-playing.
    GameScreens::add(QStringLiteral("puzzle-reference"), puzzleScreen("puzzle_playing", [](KavoPuzzleStage& stage, KavoPuzzleConfig&) {
                         if (auto* button = stage.findChild<QAbstractButton*>(QStringLiteral("puzzle-reference"))) button->click();
                     }));
    // Only the builder is taken from puzzleScreen; the height of 900 replaces its 780, and the
    // time of the picture is set here.
    GameScreens::add(QStringLiteral("puzzle-won-coop"), {{420, 900}, puzzleScreen("puzzle_won").build, 600ms});
    GameScreens::add(QStringLiteral("puzzle-round-over"), {{420, 900}, puzzleScreen("puzzle_round_over").build, {}});
    GameScreens::add(QStringLiteral("classic-result-draw"), {{420, 900}, [](QWidget& host, GameScreenFixture& fixture) {
                         match(host, fixture, position("match_draw"));
                     }, {}});
    GameScreens::add(QStringLiteral("game-turn-push"), {{420, 160}, pushTile, {}});
}

} // namespace kavo::tools
