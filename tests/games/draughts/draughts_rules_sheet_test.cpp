// The draughts rules sheet: the diagrams computed for each variant (free or majority capture, crowning
// during a capture, flying or stepping kings, the chain's hop labels), an arranged board without White,
// and the sheet's texts, variant chips (faded where more lie aside), diagram widths and button.
#include "games/draughts/draughts_rules_sheet.h"

#include "games/draughts/draughts_position.h"
#include "games/draughts/draughts_registration.h"
#include "games/draughts/draughts_strings.h"
#include "games/shell/game_scroll_fade.h"
#include "games/shell/game_services.h"
#include "tests/games/shell/game_shell_fixture.h"
#include "tests/verad/verad_caught.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>

using namespace kavo;
using namespace kavo::draughts;

namespace {

// Flat index of a square on the variant's own board, so the same row and column give different
// numbers per size: row 6, column 1 is 49 on the 8 x 8 board and 61 on the 10 x 10. Rows written
// as n minus something count from White's side and keep a diagram at the bottom of either board.
int at(DraughtsVariant variant, int row, int col) { return row * DraughtsRules::of(variant).size + col; }

// Where the rules demand the largest capture, the diagram shows the one legal route and crosses
// out the smaller capture. Elsewhere both routes are legal moves and nothing is crossed.
TEST(DraughtsRuleDiagrams, TheChoicePageFollowsTheCaptureRule)
{
    for (DraughtsVariant variant : kDraughtsVariants) {
        const int n = DraughtsRules::of(variant).size;
        const DraughtsRuleDiagram choice = draughtsRuleDiagrams(variant).at(QStringLiteral("choice")).front();
        SCOPED_TRACE(std::string(draughtsVariantName(variant)));
        if (DraughtsRules::of(variant).mustTakeMost) {
            ASSERT_EQ(choice.moves.size(), 1u);
            EXPECT_EQ(choice.moves.front().captured.size(), 2u);
            ASSERT_EQ(choice.crossed.size(), 1u);
            // The refused capture jumps one man: on the 8 x 8 board from 49 over 42 to 35, on the
            // 10 x 10 from 81 over 72 to 63.
            EXPECT_EQ(choice.crossed.front().from, at(variant, n - 2, 1));
            EXPECT_EQ(choice.crossed.front().path, (std::vector<int>{at(variant, n - 4, 3)}));
            EXPECT_EQ(choice.crossed.front().captured, (std::vector<int>{at(variant, n - 3, 2)}));
        } else {
            ASSERT_EQ(choice.moves.size(), 2u);
            std::vector<std::size_t> taken{choice.moves[0].captured.size(), choice.moves[1].captured.size()};
            // Sorted because the order in which the two routes are listed does not matter here.
            std::sort(taken.begin(), taken.end());
            EXPECT_EQ(taken, (std::vector<std::size_t>{1, 2}));
            EXPECT_TRUE(choice.crossed.empty());
        }
    }
}

// The second king diagram is a capture whose first landing is on the back row, and the variants
// part ways there: the English man is crowned and stops, the Russian man is crowned and goes on,
// and in the international and Brazilian games he passes through and stays a man.
TEST(DraughtsRuleDiagrams, CrowningDuringACaptureStopsContinuesOrPasses)
{
    struct Case {
        DraughtsVariant variant;
        // Number of legal routes in the diagram; Russian has two of them, the other variants one.
        std::size_t routes;
        bool crowns;
    };
    for (const Case& c : {Case{DraughtsVariant::english, 1, true}, Case{DraughtsVariant::russian, 2, true},
                          Case{DraughtsVariant::international, 1, false}, Case{DraughtsVariant::brazilian, 1, false}}) {
        SCOPED_TRACE(std::string(draughtsVariantName(c.variant)));
        const auto king = draughtsRuleDiagrams(c.variant).at(QStringLiteral("king"));
        ASSERT_EQ(king.size(), 2u);
        const DraughtsRuleDiagram& second = king[1];
        ASSERT_EQ(second.moves.size(), c.routes);
        // Row 0 makes this index 3 on both board sizes.
        const int crownSquare = at(c.variant, 0, 3);
        for (const DraughtsMove& move : second.moves) {
            EXPECT_EQ(move.crowns, c.crowns);
            // The path holds landing squares without the start, so its front is where the first
            // jump ends.
            EXPECT_EQ(move.path.front(), crownSquare);
        }
        if (c.variant == DraughtsVariant::english) {
            EXPECT_EQ(second.moves.front().path.size(), 1u);
        } else {
            EXPECT_GE(second.moves.front().path.size(), 2u);
        }
        // A man that merely passes the back row must not be drawn as a king, so the set stays
        // empty for those variants.
        EXPECT_EQ(second.crowned, c.crowns ? std::set<int>{crownSquare} : std::set<int>{});
    }
}

// Works out the king's reach again by walking the four diagonals over the diagram's board, then
// compares it with the targets that the diagram offers.
TEST(DraughtsRuleDiagrams, KingTargetsRunTheDiagonalsOrTheFourNeighbours)
{
    for (DraughtsVariant variant : kDraughtsVariants) {
        SCOPED_TRACE(std::string(draughtsVariantName(variant)));
        const int n = DraughtsRules::of(variant).size;
        const DraughtsRuleDiagram first = draughtsRuleDiagrams(variant).at(QStringLiteral("king")).front();
        std::set<int> expected;
        // The king stands at row n - 4, column 3, which is 35 on the 8 x 8 board and 63 on the 10
        // x 10.
        const int r0 = n - 4;
        const int c0 = 3;
        for (const auto& [dr, dc] : {std::pair(-1, -1), std::pair(-1, 1), std::pair(1, -1), std::pair(1, 1)}) {
            for (int r = r0 + dr, c = c0 + dc; r >= 0 && r < n && c >= 0 && c < n; r += dr, c += dc) {
                // The test for an occupied square comes before the insert, so a blocking man is
                // not counted as a target. Down and to the left on the 8 x 8 board a flying king
                // collects 42 and 49 and stops at the man on 56.
                if (first.board[std::size_t(at(variant, r, c))] != 0) break;
                expected.insert(at(variant, r, c));
                // A stepping king leaves the diagonal after its first free square, so this break
                // has to follow the insert.
                if (!DraughtsRules::of(variant).flyingKings) break;
            }
        }
        EXPECT_EQ(first.targets, expected);
        EXPECT_EQ(first.marked, std::set<int>{at(variant, n - 4, 3)});
        // The own man in the corner stops the diagonal: neither it nor anything behind is a target.
        EXPECT_EQ(first.targets.count(at(variant, n - 1, 0)), 0u);
        if (DraughtsRules::of(variant).flyingKings) {
            EXPECT_EQ(first.targets.count(at(variant, n - 2, 1)), 1u);
        } else {
            // All four neighbours are free, so the stepping king has exactly four targets.
            EXPECT_EQ(first.targets.size(), 4u);
        }
    }
}

TEST(DraughtsRuleDiagrams, TheChainIsLabelledInHopOrderAndEveryPageHasItsDiagrams)
{
    for (DraughtsVariant variant : kDraughtsVariants) {
        SCOPED_TRACE(std::string(draughtsVariantName(variant)));
        const int n = DraughtsRules::of(variant).size;
        const auto diagrams = draughtsRuleDiagrams(variant);
        const DraughtsRuleDiagram& chain = diagrams.at(QStringLiteral("chain")).front();
        // The labels lie two rows apart, the length of a man's jump: squares 42, 28 and 10 on the
        // 8 x 8 board, 72, 54 and 32 on the 10 x 10. The route climbs the board, so English men,
        // who capture forwards only, can take it as well.
        EXPECT_EQ(chain.labels, (std::map<int, QString>{{at(variant, n - 3, 2), QStringLiteral("1")},
                                                        {at(variant, n - 5, 4), QStringLiteral("2")},
                                                        {at(variant, n - 7, 2), QStringLiteral("3")}}));
        ASSERT_EQ(chain.moves.size(), 1u);
        EXPECT_EQ(chain.moves.front().captured.size(), 3u);
        for (const QString& key : draughtsRulePageKeys())
            EXPECT_EQ(diagrams.at(key).size(), key == u"king" ? 2u : 1u) << key.toStdString();
        // The capture page's idle man may not step while the capture is due.
        const DraughtsRuleDiagram& capture = diagrams.at(QStringLiteral("capture")).front();
        ASSERT_EQ(capture.moves.size(), 1u);
        EXPECT_EQ(capture.moves.front().from, at(variant, n - 2, 1));
        EXPECT_EQ(capture.crossed.size(), 2u);
        const DraughtsRuleDiagram& move = diagrams.at(QStringLiteral("move")).front();
        // Both targets are in row n - 4, on either side of column 2: 33 and 35 on the 8 x 8 board,
        // 61 and 63 on the 10 x 10.
        EXPECT_EQ(move.targets, (std::set<int>{at(variant, n - 4, 1), at(variant, n - 4, 3)}));
    }
}

// A side without pieces counts as unable to move, so the win carries the reason "blocked". Once
// the game is won no moves are listed, although the black man on square 1 has free squares ahead
// of him.
TEST(DraughtsRuleDiagrams, AnArrangedBoardWithoutWhiteIsWonByBlackBlocked)
{
    DraughtsBoard board(64, 0);
    board[std::size_t(at(DraughtsVariant::english, 0, 1))] = kBlack;
    const DraughtsPosition position = DraughtsPosition::from(DraughtsVariant::english, board);
    EXPECT_EQ(position.status(), DraughtsStatus::won);
    EXPECT_EQ(position.winner(), kBlack);
    EXPECT_EQ(position.reason(), std::optional<std::string>("blocked"));
    EXPECT_TRUE(position.legalMoves().empty());
}

TEST(DraughtsRulePageText, EnglishBodiesComeFromItsRulesRecord)
{
    // Returns the page's title as first and its body as second. With a null first argument the
    // texts come out in English, which the literal strings below depend on.
    const auto text = [](DraughtsVariant variant, const char* key) { return draughtsRulePageText(nullptr, variant, QString::fromLatin1(key)); };
    EXPECT_TRUE(text(DraughtsVariant::english, "goal").second.endsWith(QStringLiteral("8×8 board, 12 pieces each; Black moves first.")));
    EXPECT_TRUE(text(DraughtsVariant::russian, "goal").second.endsWith(QStringLiteral("8×8 board, 12 pieces each; White moves first.")));
    EXPECT_TRUE(text(DraughtsVariant::international, "goal").second.endsWith(QStringLiteral("10×10 board, 20 pieces each; White moves first.")));
    EXPECT_TRUE(text(DraughtsVariant::english, "capture").second.contains(QStringLiteral("Men capture forwards only.")));
    EXPECT_TRUE(text(DraughtsVariant::brazilian, "capture").second.contains(QStringLiteral("Men capture backwards too.")));
    EXPECT_EQ(text(DraughtsVariant::english, "choice").first, QStringLiteral("Any capture"));
    EXPECT_EQ(text(DraughtsVariant::international, "choice").first, QStringLiteral("Take the most"));
    const auto tr = [](const char* key) { return draughtsText(nullptr, QString::fromLatin1(key)); };
    // The king page joins two texts with a blank line: how a king moves, then what happens to a
    // man that reaches the back row during a capture.
    EXPECT_EQ(text(DraughtsVariant::english, "king").second, tr("r_king_step") + QStringLiteral("\n\n") + tr("r_crown_stops"));
    EXPECT_EQ(text(DraughtsVariant::russian, "king").second, tr("r_king_fly") + QStringLiteral("\n\n") + tr("r_crown_continues"));
    EXPECT_EQ(text(DraughtsVariant::international, "king").second, tr("r_king_fly") + QStringLiteral("\n\n") + tr("r_crown_passes"));
    EXPECT_EQ(text(DraughtsVariant::english, "draw").second, tr("r_draw_common") + QStringLiteral("\n") + tr("r_draw_english"));
    EXPECT_EQ(text(DraughtsVariant::english, "tips").first, QStringLiteral("Tips"));
    // The middle height is 0.86 of its screen, since 0.86 times 800 is 688. The same share of 400
    // and 1000 would be 344 and 860, but 480 and 760 are expected there.
    for (const auto& [screen, card] : {std::pair(400, 480), std::pair(800, 688), std::pair(1000, 760)})
        EXPECT_EQ(RulesSheetFrame::cardHeight(draughtsRulesOptions(), screen), card) << screen;
}

// Gives the sheet's void task a value, so that the caught result can report whether the sheet has
// closed. The task is taken by value and so lives in this coroutine's frame while it is awaited;
// QCoro tasks can be moved but not copied, hence the std::move.
QCoro::Task<bool> sheetClosed(QCoro::Task<void> shown)
{
    co_await std::move(shown);
    co_return true;
}

// The helpers find their widgets again on each call, so a check made after a variant change reads
// the pages as they are then. They dereference what they find without a test, so a test has to
// assert that the sheet exists before it asks for a page.
class DraughtsRulesSheetTest : public test::GameShellTest {
protected:
    DraughtsRulesSheetTest() : GameShellTest(std::chrono::milliseconds(16)) {}
    RulesSheetFrame* sheet() const { return window.findChild<RulesSheetFrame*>(); }
    QWidget* page(int index) const { return sheet()->findChild<QScrollArea*>(QStringLiteral("rules-page-%1").arg(index)); }
    QString title(int index) const { return page(index)->findChild<QLabel*>(QStringLiteral("rules-title"))->text(); }
    QString body(int index) const
    {
        // The label holds rich text. Passing it through a document leaves the plain text, with
        // paragraph breaks as newlines, which can be compared with the string table.
        QTextDocument shown;
        shown.setHtml(page(index)->findChild<QLabel*>(QStringLiteral("rules-body"))->text());
        return shown.toPlainText();
    }
    std::vector<DraughtsDiagram*> diagramsOf(int index) const
    {
        // The diagram has no meta-object of its own: the widgets are sorted by their type.
        std::vector<DraughtsDiagram*> found;
        for (QWidget* widget : page(index)->findChildren<QWidget*>())
            if (auto* diagram = dynamic_cast<DraughtsDiagram*>(widget)) found.push_back(diagram);
        return found;
    }
};

TEST_F(DraughtsRulesSheetTest, EnglishThenInternationalOnTheSamePage)
{
    WorkerPools workers;
    GameServices games(clock, workers);
    // Registration fills the table of rules sheets, so it has to come before the lookup.
    registerDraughtsGame(games);
    const GameRulesSheet* registered = games.rulesSheets.find(QStringLiteral("draughts_10"));
    ASSERT_NE(registered, nullptr);
    // The sheet is looked up under draughts_10 but asked for checkers, and the English texts below
    // show that the request decides the variant, not the key. The wrapped task stays unfinished
    // while the sheet is open, and its result is kept for the last check.
    auto closed = test::caught(sheetClosed((*registered)(&window, GameRulesRequest{gameFamilyMember(QStringLiteral("checkers")), std::nullopt})));
    advance(400);
    ASSERT_NE(sheet(), nullptr);
    ASSERT_EQ(sheet()->pageCount(), 8);
    EXPECT_TRUE(body(0).contains(QStringLiteral("Black moves first.")));
    EXPECT_TRUE(body(2).contains(QStringLiteral("Men capture forwards only.")));
    EXPECT_EQ(title(4), QStringLiteral("Any capture"));
    ASSERT_EQ(diagramsOf(4).size(), 1u);
    EXPECT_EQ(diagramsOf(4).front()->diagram().moves.size(), 2u);
    EXPECT_TRUE(diagramsOf(4).front()->diagram().crossed.empty());
    // The king page's two texts stand apart, a blank line between them.
    EXPECT_EQ(body(5), draughtsText(nullptr, QStringLiteral("r_king_step")) + QStringLiteral("\n\n") +
                           draughtsText(nullptr, QStringLiteral("r_crown_stops")));
    EXPECT_TRUE(body(6).endsWith(draughtsText(nullptr, QStringLiteral("r_draw_english"))));
    // The window is 420 wide: a single diagram takes 330, the two kings' 0.86 of that.
    EXPECT_DOUBLE_EQ(diagramsOf(0).front()->diagramWidth(), 330);
    ASSERT_EQ(diagramsOf(5).size(), 2u);
    for (DraughtsDiagram* diagram : diagramsOf(5)) EXPECT_DOUBLE_EQ(diagram->diagramWidth(), 0.86 * 330);

    // Four presses lead from page 0 to page 4, the choice page, where the two variants differ in
    // both title and diagram.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sheet()->button()->text(), QStringLiteral("→")) << i;
        sheet()->press();
        advance(400);
    }
    ASSERT_EQ(sheet()->page(), 4);
    auto* international = sheet()->findChild<QAbstractButton*>(QStringLiteral("draughts-rules-international"));
    ASSERT_NE(international, nullptr);
    EXPECT_EQ(international->accessibleName(), QStringLiteral("International · 10×10"));
    international->click();
    advance(100);
    // Changing the variant swaps the content but must not send the reader back to the first page.
    EXPECT_EQ(sheet()->page(), 4);
    EXPECT_EQ(title(4), QStringLiteral("Take the most"));
    ASSERT_EQ(diagramsOf(4).size(), 1u);
    EXPECT_EQ(diagramsOf(4).front()->variant(), DraughtsVariant::international);
    EXPECT_EQ(diagramsOf(4).front()->diagram().moves.size(), 1u);
    EXPECT_EQ(diagramsOf(4).front()->diagram().crossed.size(), 1u);
    // Qt leaves a widget hidden when it is added to a parent that is already showing, so a page
    // put in place by the switch is checked for being visible too.
    EXPECT_TRUE(page(4)->isVisible());

    // Three more presses lead to page 7, the last of eight, where the same button reads "Done" and
    // closes the sheet.
    for (int i = 4; i < 7; ++i) {
        EXPECT_EQ(sheet()->button()->text(), QStringLiteral("→")) << i;
        sheet()->press();
        advance(400);
    }
    EXPECT_EQ(sheet()->page(), 7);
    EXPECT_EQ(sheet()->button()->text(), QStringLiteral("Done"));
    sheet()->press();
    advance(600);
    // The awaiting coroutine finishes once the sheet has closed, and this is where that shows.
    EXPECT_TRUE(closed->done);
}

// The variant chips are wider than a 420-px sheet: where a chip runs past an end of the strip that end
// fades out (more lies aside), the chosen chip stands clear of both fades, and an end scrolled to has none.
TEST_F(DraughtsRulesSheetTest, TheVariantStripFadesAtAnEndWhereMoreLiesAside)
{
    int cuts = 0;
    for (const DraughtsVariant variant : kDraughtsVariants) {
        SCOPED_TRACE(std::string(draughtsVariantName(variant)));
        auto* chips = new DraughtsRulesChips(variant, &window);
        // 396 is the 420-px window less a margin of 12 on each side.
        chips->setGeometry(12, 0, 396, 40);
        chips->show();
        advance(50);
        const auto* scroll = chips->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        const QWidget* view = scroll->viewport();
        std::vector<const GameScrollFade*> fades;
        for (const QObject* child : scroll->children())
            if (const auto* fade = dynamic_cast<const GameScrollFade*>(child)) fades.push_back(fade);
        ASSERT_EQ(fades.size(), 2u);
        for (const GameScrollFade* fade : fades) {
            const bool left = fade->edge() == GameScrollFade::Edge::left;
            // The last visible pixel is width - 1. As QRect's right() is also the last pixel
            // inside, a chip that ends exactly at the edge is not cut. A chip 100 wide at -20
            // spans -20 to 79 and is cut by the left edge at 0.
            const int edge = left ? 0 : view->width() - 1;
            bool cut = false;
            for (const QAbstractButton* chip : chips->findChildren<QAbstractButton*>()) {
                const QRect box(chip->mapTo(view, QPoint(0, 0)), chip->size());
                cut = cut || (box.left() < edge && box.right() > edge);
            }
            cuts += cut ? 1 : 0;
            // Checked in one direction only: an edge may fall in the gap between two chips, where
            // the fade can show without a chip being cut. The scroll bar check further down
            // settles both directions.
            if (cut) {
                EXPECT_TRUE(fade->isVisible()) << (left ? "left" : "right");
            }
            if (fade->isVisible()) {
                const QAbstractButton* chosen = chips->findChild<QAbstractButton*>(QStringLiteral("draughts-rules-") +
                                                                                    QString::fromLatin1(draughtsVariantName(variant)));
                // Mapped to the scroll area and not to the viewport as above, because the fades
                // are children of the scroll area and their geometry is in its coordinates.
                const QRect box(chosen->mapTo(scroll, QPoint(0, 0)), chosen->size());
                EXPECT_FALSE(box.intersects(fade->geometry())) << (left ? "left" : "right");
            }
        }
        const QScrollBar* bar = scroll->horizontalScrollBar();
        for (const GameScrollFade* fade : fades)
            EXPECT_EQ(fade->isVisible(), fade->edge() == GameScrollFade::Edge::left ? bar->value() > bar->minimum() : bar->value() < bar->maximum());
        // The strip is a child of the window, which would otherwise keep it there through the next
        // variant's pass.
        delete chips;
    }
    EXPECT_GT(cuts, 0); // the strip is wider than the sheet
}

} // namespace
