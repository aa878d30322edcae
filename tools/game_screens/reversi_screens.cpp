// The reversi screens: the board alone in a square host (the start with its dots, a preview with its flip
// rings and badge, the badge at the top right corner, a five-ring flip frozen half way, a hint, the end),
// the score track beside its disc icons, and the six pages of the rules sheet.
#include "game_screens.h"

#include "games/reversi/reversi_board.h"
#include "games/reversi/reversi_board_painter.h"
#include "games/reversi/reversi_position.h"
#include "games/reversi/reversi_rules_sheet.h"
#include "games/shell/game_texts.h"
#include "games/shell/rules_sheet_frame.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_tokens.h"

#include <QPainter>

#include <functional>

namespace kavo::tools {
namespace {

using reversi::ReversiBoard;

// A middle game of eight moves, Black to move.
const std::vector<int> kReversiOpening{19, 18, 17, 34, 42, 26, 20, 11};

// What one board picture shows; left untouched, it is the start position with Black to move.
struct ReversiBoardScene {
    ReversiBoard board = reversi::reversiStartBoard();
    // Without a value the board is handed no legal moves.
    std::optional<int> toPlay = reversi::kReversiBlack;
    std::optional<int> lastMove;
    std::optional<int> preview;
    std::optional<int> hint;
    // A board handed after the first, as the page would after a move.
    std::optional<ReversiBoard> then;
};

// Takes the board apart from the scene so that the same marks can go with either the first board
// or the one that follows it. Last move, hint and side to move are therefore equal in both sets of
// inputs.
reversi::ReversiBoardInputs sceneInputs(const ReversiBoard& board, const ReversiBoardScene& scene, GameScreenFixture& fixture,
                                        BoardPreviewController* controller)
{
    reversi::ReversiBoardInputs in;
    in.board = board;
    in.toPlay = scene.toPlay;
    in.lastMove = scene.lastMove;
    // The legal moves are worked out from the board handed in, not from scene.board, which may
    // differ from it.
    if (scene.toPlay) {
        const std::vector<int> moves = reversi::reversiLegalMoves(board, *scene.toPlay);
        in.legal = {moves.begin(), moves.end()};
    }
    in.controller = controller;
    in.feedback = &fixture.feedback;
    in.dark = fixture.theme.isDark();
    in.hint = scene.hint;
    return in;
}

// The host is 20 larger than the board, which leaves a margin of 10 on all sides: a board of 400
// sits at (10, 10) in a host of 420.
GameScreen reversiBoardScreen(int side, ReversiBoardScene scene, std::optional<std::chrono::milliseconds> at = std::nullopt)
{
    return {QSize(side + 20, side + 20),
            [side, scene](QWidget& host, GameScreenFixture& fixture) {
                // A child of the host, so it outlives this function together with the view that
                // points to it.
                auto* controller = new BoardPreviewController(&host);
                // Set before the view is built, so the view finds the preview in place from the
                // start.
                controller->setPreview(scene.preview);
                auto* view = new reversi::ReversiBoardView(sceneInputs(scene.board, scene, fixture, controller), &host);
                view->setGeometry(10, 10, side, side);
                view->show();
                // Goes to the same view as a second set of inputs; a view built straight from the
                // second board would have no earlier one to turn discs from.
                if (scene.then) view->setInputs(sceneInputs(*scene.then, scene, fixture, controller));
            },
            at};
}

// Replays the moves instead of storing a board, so discs, side to move and last move agree.
ReversiBoardScene openingScene()
{
    reversi::ReversiPosition position;
    for (const int move : kReversiOpening) position.play(move);
    ReversiBoardScene scene;
    scene.board = position.board();
    scene.toPlay = position.toMove();
    scene.lastMove = position.lastMove();
    return scene;
}

ReversiBoardScene previewScene()
{
    // The opening played on until the side to move has a move that turns exactly three discs away from
    // the edges: that move is previewed.
    reversi::ReversiPosition position;
    for (const int move : kReversiOpening) position.play(move);
    // Stops at the end of the game or after 40 further moves, whichever comes first; the plain
    // opening then stands in, without a preview.
    for (int ply = 0; ply < 40 && position.status() == reversi::ReversiStatus::playing; ++ply) {
        for (const int move : position.legalMoves()) {
            // Column 7 and row 0 are passed over: 23 % 8 is 7 (h3) and 5 / 8 is 0 (f1). The left
            // column and the bottom row are still allowed.
            if (position.flipsFor(move).size() != 3 || move % 8 == 7 || move / 8 == 0) continue;
            ReversiBoardScene scene;
            scene.board = position.board();
            scene.toPlay = position.toMove();
            scene.lastMove = position.lastMove();
            scene.preview = move;
            return scene;
        }
        // Playing the first legal move keeps the search the same on every run. It counts on a game
        // in play having a legal move, as front() on an empty list is undefined.
        position.play(position.legalMoves().front());
    }
    return openingScene();
}

// Reads cells from a1 along the rows, so character 8 is a2. A character other than b or w is an
// empty cell, and a string shorter than 64 leaves the rest as initialised.
ReversiBoard rowBoard(const char* rows)
{
    ReversiBoard board{};
    for (int i = 0; i < 64 && rows[i] != '\0'; ++i)
        board[i] = rows[i] == 'b' ? reversi::kReversiBlack : rows[i] == 'w' ? reversi::kReversiWhite : reversi::kReversiEmpty;
    return board;
}

// Black is to move by the scene's default, and the preview depends on that.
ReversiBoardScene edgeScene()
{
    ReversiBoardScene scene;
    scene.board = rowBoard(".bwww..."
                           "...bw..."
                           "...bw..."
                           "...bww.."
                           "...wb..."
                           "........"
                           "........"
                           "........");
    // On the top right corner: the badge to the left and below.
    scene.board[7] = 0;
    // Together with row one above this makes an unbroken white run from 2 to 6, with black at 1.
    scene.board[5] = reversi::kReversiWhite;
    scene.board[6] = reversi::kReversiWhite;
    // Black at 7 closes that run and turns five discs: 6, 5, 4, 3 and 2. The cells below and
    // diagonally below the corner are empty, so no other line turns.
    scene.preview = 7;
    return scene;
}

// The board before the move and the board after it, for the view to turn from one into the other.
// Black plays 16 (a3), and 17 to 21 turn because black already holds 22: five discs at distances
// one to five, hence five rings.
ReversiBoardScene flipScene()
{
    ReversiBoardScene scene;
    scene.board = rowBoard("........"
                           "........"
                           ".wwwwwb."
                           "..w.b..."
                           "...wbw.."
                           "....bw.."
                           "....w..."
                           "........");
    ReversiBoard after = scene.board;
    after[16] = reversi::kReversiBlack;
    // Asked of the board before the move, while `after` is being changed; the played disc itself
    // was set just above.
    for (const int f : reversi::reversiFlips(scene.board, reversi::kReversiBlack, 16)) after[f] = reversi::kReversiBlack;
    scene.then = after;
    scene.lastMove = 16;
    // No side to move, so no legal dots lie over the turning discs.
    scene.toPlay.reset();
    return scene;
}

ReversiBoardScene endScene()
{
    ReversiBoardScene scene;
    // A full board of 64 with no dots: black holds 33 and white 31.
    scene.board = rowBoard("bbbbbbbwbbbbbbwwbbbbbwwwbbbbwbwwbbbwbwwwbbwwbwwwbwbwwwwwbwwwwwww");
    scene.toPlay.reset();
    // The last cell, h8, which is white.
    scene.lastMove = 63;
    return scene;
}

// The score bar's track between the two disc icons, black holding 38 of 64.
class ReversiScoreSample final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // On a sample 360 wide the left icon covers 12 to 40, the track 50 to 310 and the right
        // icon 320 to 348, so the gaps are 10 on both sides. Black's 38 / 64 of the 260 long track
        // is about 154.
        const VeradTokens& tokens = gameTokens(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), QColor::fromRgba(tokens.surface));
        const double icon = 28;
        // The painting functions get only a size and draw from the painter's origin, so each piece
        // moves the origin and puts it back; otherwise the shifts would add up.
        p.save();
        p.translate(12, (height() - icon) / 2);
        reversi::paintReversiDiscIcon(p, QSizeF(icon, icon), reversi::kReversiBlack);
        p.restore();
        p.save();
        p.translate(width() - 12 - icon, (height() - icon) / 2);
        reversi::paintReversiDiscIcon(p, QSizeF(icon, icon), reversi::kReversiWhite);
        p.restore();
        p.save();
        // Divided by 2.0 because both terms are whole numbers here; an odd height would lose its
        // half. The icons need no such care, as `icon` is a double.
        p.translate(12 + icon + 10, (height() - 14) / 2.0);
        reversi::paintReversiScoreTrack(p, QSizeF(width() - 2 * (12 + icon + 10), 14), 38.0 / 64, QColor::fromRgba(tokens.line),
                                        QColor::fromRgba(tokens.accent));
        p.restore();
    }
};

// The page counts from 0.
void reversiRulesPage(QWidget& host, GameScreenFixture& fixture, int page)
{
    (void)reversi::showReversiRules(&host);
    // Turned a little later, on the fixture's clock, so the sheet has time to open. The frame is
    // looked up only then, and if none is found under the host the page simply stays unturned.
    fixture.clock.schedule(std::chrono::milliseconds(300), [&host, page] {
        if (auto* frame = host.findChild<RulesSheetFrame*>()) frame->turnTo(page);
    });
}

} // namespace

// The scenes are computed here, at registration, and copied into the builders; widgets come into
// being only when a builder runs.
void addReversiScreens()
{
    GameScreens::add(QStringLiteral("reversi-board-start"), reversiBoardScreen(400, {}));
    GameScreens::add(QStringLiteral("reversi-board-preview"), reversiBoardScreen(400, previewScene()));
    GameScreens::add(QStringLiteral("reversi-board-preview-edge"), reversiBoardScreen(400, edgeScene()));
    // 263 ms into a run of 526: the nearest ring has turned, the middle one is edge-on, the farthest waits.
    GameScreens::add(QStringLiteral("reversi-board-flip-mid"), reversiBoardScreen(400, flipScene(), std::chrono::milliseconds(263)));
    ReversiBoardScene hint = openingScene();
    // Needs a side to move with at least one legal move, which the opening provides; both the
    // dereference and front() rest on it.
    hint.hint = reversi::reversiLegalMoves(hint.board, *hint.toPlay).front();
    GameScreens::add(QStringLiteral("reversi-board-hint"), reversiBoardScreen(400, hint, std::chrono::milliseconds(700)));
    GameScreens::add(QStringLiteral("reversi-board-end"), reversiBoardScreen(400, endScene()));
    GameScreens::add(QStringLiteral("reversi-score-track"), {QSize(360, 60), [](QWidget& host, GameScreenFixture&) {
                                                                 auto* sample = new ReversiScoreSample(&host);
                                                                 sample->setGeometry(host.rect());
                                                                 sample->show();
                                                             },
                                                             std::nullopt});
    // Names count from 1 and pages from 0, so reversi-rules-1 shows page 0.
    for (int page = 0; page < 6; ++page)
        GameScreens::add(QStringLiteral("reversi-rules-%1").arg(page + 1),
                         {QSize(420, 760), [page](QWidget& host, GameScreenFixture& fixture) { reversiRulesPage(host, fixture, page); },
                          std::nullopt});
}

} // namespace kavo::tools
