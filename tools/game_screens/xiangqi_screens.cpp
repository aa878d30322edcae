// The xiangqi screens: the set-up sheet, the page against the computer in its states and layouts, and the
// seven pages of the rules sheet.
#include "game_screens.h"
#include "vs_computer_screens.h"

#include "games/shell/game_services.h"
#include "games/xiangqi/xiangqi_ai_page.h"
#include "games/xiangqi/xiangqi_board.h"
#include "games/xiangqi/xiangqi_notation.h"
#include "games/xiangqi/xiangqi_rules_sheet.h"
#include "games/xiangqi/xiangqi_views.h"
#include "games/shell/game_feedback.h"
#include "games/shell/rules_sheet_frame.h"
#include "platform/preferences.h"

#include <QLocale>
#include <QPointer>
#include <QVBoxLayout>

#include <deque>
#include <memory>

namespace kavo::tools {
namespace {

using namespace kavo::xiangqi;
using std::chrono::milliseconds;

// What a screen sets up: where the match starts, what the computer answers, the user's moves once it is
// the user's turn, what is done once they are played, and whether the first-move hint is still unread.
struct XiangqiScene {
    std::string start;
    std::deque<std::string> replies;
    std::deque<std::string> human;
    milliseconds replyDelay{0};
    std::function<void(XiangqiAiPage&)> then;
    Side side = kRed;
    bool hintUnread = false;
};

void playXiangqiScene(QWidget& host, GameScreenFixture& fixture, XiangqiScene scene)
{
    screenPreferences().clear();
    // The hint has been read: the board gets the room.
    if (!scene.hintUnread) screenPreferences().setBool(QString::fromLatin1(XiangqiFirstHint::kPreference), true);
    XiangqiAiServices services;
    services.feedback = &fixture.feedback;
    services.store = screenStore();
    services.clock = &fixture.clock;
    services.workers = &fixture.games.workers;
    services.start = scene.start;
    services.moves = scriptedComputer(scene.replies, scene.replyDelay, fixture.clock);
    auto* page = new XiangqiAiPage(3, scene.side, services, &host);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    auto human = std::make_shared<std::deque<std::string>>(scene.human);
    const QPointer<XiangqiAiPage> shown(page);
    auto then = std::make_shared<std::function<void(XiangqiAiPage&)>>(scene.then);
    const auto step = [shown, human, then] {
        if (!shown) return;
        LocalXiangqiGame* game = shown->game();
        if (!game->humanToMove()) return;
        if (!human->empty()) {
            XiangqiPosition position = game->position();
            const std::optional<Move> move = parseCoord(position, human->front());
            human->pop_front();
            if (move) game->playHuman(*move);
            return;
        }
        if (*then) {
            const auto once = *then;
            *then = {};
            once(*shown);
        }
    };
    QObject::connect(page->game(), &LocalXiangqiGame::changed, page, step);
    fixture.clock.schedule(milliseconds(20), step);
}

GameScreen xiangqiPageScreen(QSize size, XiangqiScene scene, std::optional<milliseconds> at = std::nullopt)
{
    return GameScreen{size, [scene](QWidget& host, GameScreenFixture& fixture) { playXiangqiScene(host, fixture, scene); }, at};
}

void tap(XiangqiAiPage& page, const char* name) { page.board()->tapSquare(parseSquare(name)); }

void xiangqiRulesPage(QWidget& host, GameScreenFixture& fixture, int page)
{
    (void)showXiangqiRules(&host);
    fixture.clock.schedule(milliseconds(300), [&host, page] {
        if (auto* frame = host.findChild<RulesSheetFrame*>()) frame->turnTo(page);
    });
}

// A middlegame in which each side has taken four pieces.
XiangqiScene trays()
{
    XiangqiScene scene;
    const std::vector<std::string> line{"h2h9", "b7b0", "h9f9", "b9c7", "a3a4", "h7h8", "a0a3", "b0d0", "e0d0", "e9f9", "b2d2", "h8h6",
                                        "a3a1", "h6h2", "h0g2", "h2d2", "i0i1", "d2d1", "d0d1", "c7a8", "e3e4", "i9i7", "d1d0", "c9a7"};
    for (std::size_t i = 0; i < line.size(); ++i) (i % 2 == 0 ? scene.human : scene.replies).push_back(line[i]);
    return scene;
}

} // namespace

void addXiangqiScreens()
{
    const QSize phone(400, 800);
    GameScreens::add(QStringLiteral("xiangqi-ai-setup"), {phone, [](QWidget& host, GameScreenFixture&) {
        screenPreferences().clear();
        screenPreferences().setStringList(XiangqiAiRecord::key(3), {QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("0")});
        (void)showGameAiSetup(&host, xiangqiAiDescription(), GameAiChoice{3, QStringLiteral("red")}, screenStore());
    }, {}});
    GameScreens::add(QStringLiteral("xiangqi-ai-start"), xiangqiPageScreen(phone, {}));
    GameScreens::add(QStringLiteral("xiangqi-ai-selected"),
                     xiangqiPageScreen(phone, {{}, {"h9g7"}, {"b0c2"}, milliseconds(0), [](XiangqiAiPage& p) { tap(p, "h2"); }}));
    // The horse cannot reach d1: the elephant stands on its leg.
    GameScreens::add(QStringLiteral("xiangqi-ai-refusal"), xiangqiPageScreen(phone, {{}, {}, {}, milliseconds(0), [](XiangqiAiPage& p) {
                                                                              tap(p, "b0");
                                                                              tap(p, "d1");
                                                                          }},
                                                                          milliseconds(900)));
    // The cannon takes the horse and checks along the back rank; the stamp is half-way.
    GameScreens::add(QStringLiteral("xiangqi-ai-check"),
                     xiangqiPageScreen(phone, {{}, {"d9e8", "g9i7", "h7h4"}, {"b2b1", "g0e2", "b1f1", "h2h9"}}, milliseconds(1800)));
    GameScreens::add(QStringLiteral("xiangqi-ai-first-hint"), xiangqiPageScreen(phone, {{}, {}, {}, milliseconds(0), {}, kRed, true}));
    GameScreens::add(QStringLiteral("xiangqi-ai-trays"), xiangqiPageScreen(phone, trays()));
    // The computer's cannon takes a horse: a tray under the upper bar alone, the board where it was.
    GameScreens::add(QStringLiteral("xiangqi-ai-one-tray"), xiangqiPageScreen(phone, {{}, {"h7h0"}, {"b2e2"}}));
    GameScreens::add(QStringLiteral("xiangqi-ai-zh"), {phone, [](QWidget& host, GameScreenFixture& fixture) {
        host.setLocale(QLocale(QLocale::Chinese, QLocale::China));
        playXiangqiScene(host, fixture, {{}, {"h9g7", "i9h9"}, {"h2e2", "h0g2"}});
    }, {}});
    // A three-move mate played from the start (the cannon takes the elephant behind black's advisor), so the
    // board and the sheet's "3 moves" agree.
    GameScreens::add(QStringLiteral("xiangqi-ai-result"),
                     xiangqiPageScreen(phone, {{}, {"a6a5", "f9e8"}, {"b2b4", "b4c4", "c4c9"}}, milliseconds(3600)));
    GameScreens::add(QStringLiteral("xiangqi-ai-wide"),
                     xiangqiPageScreen(QSize(1040, 660), {{}, {"h9g7", "i9h9", "b9c7"}, {"h2e2", "h0g2", "i0h0"}}));
    for (int page = 0; page < 7; ++page) {
        GameScreens::add(QStringLiteral("xiangqi-rules-%1").arg(page + 1),
                         {QSize(420, 860), [page](QWidget& host, GameScreenFixture& fixture) { xiangqiRulesPage(host, fixture, page); }, {}});
    }
}

} // namespace kavo::tools
