// The draughts rules sheet on its variant's pages (the goal, the choice under both capture rules, the
// crowning during a capture, the draws) and the page controls alone: the status line offering routes and
// with a pending move, the material bar, and the settings sheet.
#include "game_screens.h"
#include "vs_computer_screens.h"

#include "games/draughts/draughts_page_controls.h"
#include "games/draughts/draughts_rules_sheet.h"
#include "games/draughts/draughts_settings.h"
#include "games/shell/game_feedback.h"
#include "games/shell/rules_sheet_frame.h"
#include "platform/preferences.h"

#include <QVBoxLayout>

#include <memory>

namespace kavo::tools {
namespace {

using namespace kavo::draughts;

// Opens the sheet in the builder and turns it from a timer on the fixture's clock. No moment is
// named, so the renderer steps through its full 2600 ms and the turn at 300 ms is long over in the
// picture.
GameScreen draughtsRulesScreen(DraughtsVariant variant, int page)
{
    return {QSize(420, 860),
            [variant, page](QWidget& host, GameScreenFixture& fixture) {
                (void)showDraughtsRules(&host, variant);
                fixture.clock.schedule(std::chrono::milliseconds(300), [&host, page] {
                    // The search covers all descendants of the host; with no frame found, the
                    // sheet stays on the page it opened on.
                    if (auto* frame = host.findChild<RulesSheetFrame*>()) frame->turnTo(page);
                });
            },
            {}};
}

// A piece in a column at the top of the host, the controller living with the host.
void pieceColumn(QWidget& host, QWidget* piece)
{
    // Built on the host, the layout becomes the host's own, so the host must not have one yet;
    // addWidget then makes the host the parent of a piece made without one.
    auto* column = new QVBoxLayout(&host);
    column->setContentsMargins(12, 12, 12, 12);
    column->addWidget(piece);
    column->addStretch(1);
}

GameScreen statusScreen(std::function<void(DraughtsBoardController&, DraughtsStatusLine&)> fill, DraughtsVariant variant)
{
    // The builder runs again for each theme, so fill is kept by copy and every run makes its own
    // controller and line.
    return {QSize(420, 90),
            [fill, variant](QWidget& host, GameScreenFixture&) {
                auto* controller = new DraughtsBoardController(&host);
                controller->bind(&host, {[](int) {}, [] {}, [] {}});
                auto* line = new DraughtsStatusLine(controller, variant);
                line->setText(QStringLiteral("Your move"));
                pieceColumn(host, line);
                // Runs last, when the line already stands on the controller with its text, so the
                // state arrives as a change.
                fill(*controller, *line);
            },
            {}};
}

} // namespace

void addDraughtsPiecesScreens()
{
    // The page number goes straight to turnTo and the name is written by hand: if the sheet's
    // pages change places, these numbers must follow.
    GameScreens::add(QStringLiteral("draughts-rules-goal-international"), draughtsRulesScreen(DraughtsVariant::international, 0));
    GameScreens::add(QStringLiteral("draughts-rules-choice-international"), draughtsRulesScreen(DraughtsVariant::international, 4));
    GameScreens::add(QStringLiteral("draughts-rules-choice-english"), draughtsRulesScreen(DraughtsVariant::english, 4));
    GameScreens::add(QStringLiteral("draughts-rules-king-russian"), draughtsRulesScreen(DraughtsVariant::russian, 5));
    GameScreens::add(QStringLiteral("draughts-rules-king-brazilian"), draughtsRulesScreen(DraughtsVariant::brazilian, 5));
    GameScreens::add(QStringLiteral("draughts-rules-draw-russian"), draughtsRulesScreen(DraughtsVariant::russian, 6));
    GameScreens::add(QStringLiteral("draughts-status-routes"),
                     statusScreen(
                         [](DraughtsBoardController& controller, DraughtsStatusLine&) {
                             // Two kings' routes ending on one square, taking two and three.
                             auto routes = std::make_shared<std::vector<DraughtsMove>>(std::vector<DraughtsMove>{
                                 {42, {28, 14}, {35, 21}, false}, {42, {24, 10, 28}, {33, 17, 19}, false}});
                             controller.set({std::nullopt, DraughtsRoutes(routes)});
                         },
                         DraughtsVariant::russian));
    GameScreens::add(QStringLiteral("draughts-status-pending"),
                     statusScreen(
                         [](DraughtsBoardController& controller, DraughtsStatusLine&) {
                             // On ten columns 63 is (6,3): the move goes over 54 (5,4) to 45
                             // (4,5), then over 34 (3,4) to 23 (2,3).
                             controller.set({std::nullopt, std::nullopt, DraughtsMove{63, {45, 23}, {54, 34}, false}});
                         },
                         DraughtsVariant::international));
    GameScreens::add(QStringLiteral("draughts-material-bar"),
                     {QSize(420, 60),
                      [](QWidget& host, GameScreenFixture&) {
                          DraughtsBoard board = draughtsStartBoard(DraughtsVariant::english);
                          // Each write replaces what stood on its square: White loses the man on
                          // (5,0), Black those on (0,1) and (0,3), the first giving way to a White
                          // king. Twelve a side become eleven men and a king against ten men.
                          board[40] = 0;
                          board[1] = kWhite | kKingBit;
                          board[3] = 0;
                          auto* bar = new DraughtsMaterialBar;
                          bar->setPosition(board, kWhite, kWhite);
                          pieceColumn(host, bar);
                      },
                      {}});
    GameScreens::add(QStringLiteral("draughts-settings"),
                     {QSize(420, 560),
                      [](QWidget& host, GameScreenFixture& fixture) {
                          // Cleared before load() reads, so that nothing an earlier screen stored
                          // shows here.
                          screenPreferences().clear();
                          // The host owns the settings, which keeps them alive for the sheet after
                          // the builder returns.
                          auto* settings = new DraughtsSettings(screenStore(), &host);
                          settings->load();
                          (void)showDraughtsSettings(&host, fixture.feedback, *settings);
                      },
                      {}});
}

} // namespace kavo::tools
