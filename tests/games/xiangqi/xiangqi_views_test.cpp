// The views round the xiangqi board: the notation by language, the move list's numbers and colours, the
// first-play hint and its preference, the captured tray, the reason texts and the texts table.
#include "games/xiangqi/xiangqi_views.h"

#include "games/shell/game_move_strip.h"
#include "games/shell/game_texts.h"
#include "games/xiangqi/xiangqi_look.h"
#include "games/xiangqi/xiangqi_strings.h"
#include "platform/preferences.h"
#include "tests/games/shell/game_shell_fixture.h"
#include "verad/verad_color.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTemporaryDir>

#include <tuple>

using namespace kavo;
using namespace kavo::xiangqi;

namespace {

// Builds the views on the shell fixture's window and checks what they show, how tall they are and
// what they remember. The hint tests share one Preferences object on a file in a temporary folder:
// a hint reaches it through the opener that store() returns, and the test reads the same object to
// see what was written. A second hint built in the same test therefore sees what the first one
// stored. Animations are stepped with advance(), so expectations hold at chosen moments.
class XiangqiViewsTest : public test::GameShellTest {
protected:
    XiangqiViewsTest() { preferences = std::make_unique<Preferences>(folder.filePath(QStringLiteral("p.json"))); }
    GameCoachTip::StoreOpener store()
    {
        Preferences* p = preferences.get();
        // The explicit reference return type matters: without it the lambda would return a
        // Preferences by value, and writes would miss the object the test reads.
        return [p]() -> Preferences& { return *p; };
    }
    // Declared before preferences, so the folder exists when the constructor builds the path and
    // is removed only after the preferences are gone.
    QTemporaryDir folder;
    std::unique_ptr<Preferences> preferences;
};

TEST_F(XiangqiViewsTest, OnlyAChineseInterfaceReadsChineseNotation)
{
    const std::vector<std::pair<QLocale, bool>> table{
        {QLocale(QLocale::Chinese, QLocale::China), true},
        {QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan), true},
        {QLocale(QLocale::Japanese), false},
        {QLocale(QLocale::English), false},
        {QLocale(QLocale::Korean), false},
    };
    auto* list = new XiangqiMoveList(&window);
    // One list serves all the locales in turn, so each setLocale must replace the effect of the
    // one before. Both notations are handed over each time, and the locale picks which is shown.
    for (const auto& [locale, chinese] : table) {
        list->setLocale(locale);
        list->setTexts({QStringLiteral("炮二平五")}, {QStringLiteral("C2.5")});
        EXPECT_EQ(xiangqiUsesChineseNotation(list), chinese) << locale.name().toStdString();
        EXPECT_EQ(list->strip()->moves().front(), chinese ? QStringLiteral("炮二平五") : QStringLiteral("C2.5"));
    }
}

TEST_F(XiangqiViewsTest, AnOddCountEndsWithAHighlightedRedMoveAndNumbersCountFullMoves)
{
    auto* list = new XiangqiMoveList(&window);
    list->setGeometry(0, 0, 400, GameMoveStrip::kHeight);
    list->show();
    list->setTexts({}, {QStringLiteral("C2.5"), QStringLiteral("n8+7"), QStringLiteral("N2+3")});
    GameMoveStrip* strip = list->strip();
    // Indexes count single moves from 0. Red's moves have the even ones and carry the number,
    // index / 2 + 1: 0 gives "1.", 2 gives "2.", and Black's move at 1 gets none.
    EXPECT_EQ(strip->numberBefore(0), QStringLiteral("1."));
    EXPECT_EQ(strip->numberBefore(1), QString());
    EXPECT_EQ(strip->numberBefore(2), QStringLiteral("2."));
    advance(200);
    const QImage image = snapshot(*list);
    // The last chip, red's, has the soft accent's fill.
    const QRectF last = strip->chipRect(2);
    // Probed two pixels inside the left edge at half height, to meet the fill rather than the
    // text. The accent is blended over the surface for the expected colour, and each comparison
    // allows a tolerance of 12.
    EXPECT_TRUE(near(probe(image, last.topLeft() + QPointF(2, last.height() / 2)), veradOver(tokens().accentSoft, tokens().surface), 12));
    // No texts: the strip keeps its height.
    list->setTexts({}, {});
    EXPECT_EQ(list->height(), GameMoveStrip::kHeight);
}

TEST_F(XiangqiViewsTest, TheHintShowsUntilDismissedAndStoresTheDismissal)
{
    auto* hint = new XiangqiFirstHint(false, store(), &window, &window);
    EXPECT_TRUE(hint->isTipVisible());
    hint->findChild<QPushButton*>(QStringLiteral("game-coach-tip-got-it"))->click();
    EXPECT_FALSE(hint->isTipVisible());
    // getBool gives an optional, so this fails for a missing value as well as for a stored false.
    EXPECT_EQ(preferences->getBool(QString::fromLatin1(XiangqiFirstHint::kPreference)), true);
    // Seen once: never again.
    auto* again = new XiangqiFirstHint(false, store(), &window, &window);
    EXPECT_FALSE(again->isTipVisible());
}

TEST_F(XiangqiViewsTest, AHintDoneFromTheStartNeverShowsAndStoresNothing)
{
    auto* hint = new XiangqiFirstHint(true, store(), &window, &window);
    EXPECT_FALSE(hint->isTipVisible());
    hint->setDone(true);
    // has_value() tells "never written" from a stored false. The next hint depends on this too: a
    // stored dismissal would keep it from showing.
    EXPECT_FALSE(preferences->getBool(QString::fromLatin1(XiangqiFirstHint::kPreference)).has_value());
    // Shown, then done: it folds away over 180 ms and remembers.
    auto* shown = new XiangqiFirstHint(false, store(), &window, &window);
    shown->show();
    ASSERT_TRUE(shown->isTipVisible());
    shown->setDone(true);
    // The tip counts as hidden as soon as it is done, while the fold still runs: at 90 of 180 ms
    // it is partly open, and at 190 ms it is closed.
    EXPECT_FALSE(shown->isTipVisible());
    advance(90);
    EXPECT_GT(shown->openness(), 0);
    advance(100);
    EXPECT_DOUBLE_EQ(shown->openness(), 0);
    EXPECT_EQ(preferences->getBool(QString::fromLatin1(XiangqiFirstHint::kPreference)), true);
}

TEST_F(XiangqiViewsTest, TheTrayShowsTheFirstSixteenPiecesAndNothingForNone)
{
    std::vector<Piece> twenty(20, makePiece(kBlack, kPawn));
    // A stack widget with a parent: it is destroyed before the window and takes itself off the
    // window's child list, so it is not deleted twice.
    XiangqiCapturedTray tray(twenty, &window);
    EXPECT_EQ(tray.shownCount(), 16);
    EXPECT_EQ(tray.findChildren<XiangqiPieceIcon*>().size(), 16);
    EXPECT_EQ(tray.heightForWidth(19 * 16), 18);
    // A width of 19 * 8 = 152 holds eight icons, so sixteen take two rows of 18 with a gap of 1
    // between them, 37 in all.
    EXPECT_EQ(tray.heightForWidth(19 * 8), 2 * 18 + 1);
    XiangqiCapturedTray empty({}, &window);
    // Without pieces the tray asks the layout for no room.
    EXPECT_EQ(empty.sizeHint(), QSize(0, 0));
}

TEST_F(XiangqiViewsTest, ReasonTextsComeFromTheRightTable)
{
    // The resign text is looked up in the shared game table, so rewording it there does not break
    // this test. An unknown reason gives an empty text, whatever the two flags say.
    const std::vector<std::tuple<std::optional<std::string_view>, bool, bool, QString>> table{
        {"checkmate", false, true, QStringLiteral("Checkmate")},
        {"checkmate", false, false, QStringLiteral("No legal moves (loses)")},
        {"perpetual_check", false, true, QStringLiteral("Perpetual check loses")},
        {"resign", false, false, gameText(nullptr, QStringLiteral("reason_resign"))},
        {"whatever", true, false, QString()},
        {"whatever", false, true, QString()},
        {std::nullopt, false, false, QStringLiteral("Checkmate")},
    };
    for (const auto& [reason, draw, check, text] : table) EXPECT_EQ(xiangqiReasonText(&window, reason, draw, check), text);
}

TEST(XiangqiTextsTest, TheLookupFollowsTheLanguageAndFillsTheName)
{
    EXPECT_EQ(xqTexts().text(u"de", QStringLiteral("check")), QStringLiteral("Schach!"));
    // Italian falls back to English.
    EXPECT_EQ(xqTexts().text(u"it", QStringLiteral("check")), QStringLiteral("Check!"));
    EXPECT_EQ(xqTexts().text(u"zh", QStringLiteral("seat_to_move"), {GameTextArg(QStringLiteral("name"), QStringLiteral("Mina"))}),
              QStringLiteral("轮到 Mina"));
    // "draw" comes back as the key itself; the reason texts take their draw wording from the game
    // table.
    EXPECT_EQ(xqTexts().text(u"en", QStringLiteral("draw")), QStringLiteral("draw"));
    // Adding or removing a key means changing this count.
    EXPECT_EQ(xqTexts().table().keys().size(), 33);
    for (const char16_t* language : {u"en", u"zh", u"ja", u"ko", u"es", u"fr", u"de", u"pt", u"ru"})
        EXPECT_EQ(xqTexts().text(language, QStringLiteral("piece_names")).split(QLatin1Char('|')).size(), 7);
    EXPECT_EQ(xqTexts().text(u"zh", QStringLiteral("piece_names")).split(QLatin1Char('|')).front(), QStringLiteral("帅·将"));
    QWidget taiwan;
    taiwan.setLocale(QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan));
    // A traditional-script locale still gets the simplified text of the Chinese column.
    EXPECT_EQ(xqTexts().text(&taiwan, QStringLiteral("red")), QStringLiteral("红方"));
}

} // namespace
