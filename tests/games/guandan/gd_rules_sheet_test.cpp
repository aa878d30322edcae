// The guandan rules sheet: the card notation, the ten pages with their button and keys, the page a
// request opens on, its own text table, and the pictures.
#include "games/guandan/gd_rules_sheet.h"

#include "base/errors.h"
#include "games/guandan/gd_cards.h"
#include "games/shell/game_registries.h"
#include "games/shell/game_texts.h"
#include "tests/games/shell/game_shell_fixture.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLayout>
#include <QTest>
#include <QLocale>
#include <QApplication>
#include <QPushButton>

using namespace kavo;
namespace gd = kavo::guandan;

namespace {

// These tests turn card notation into card ids, look up the sheet's texts, and drive the real
// sheet on the window of the shell fixture. Opening goes through showGdRules, whose task finishes
// when the sheet closes, so tests about closing hold on to that task and ask whether it is ready.
// After each opening, page turn or close the test must advance the time before it looks at the
// sheet. Page indexes count from 0, so the ten pages run from 0 to 9.
class GdRulesFixture : public test::GameShellTest {
protected:
    GdRulesFixture() : GameShellTest(std::chrono::milliseconds(16)) {}
    // The sheet opened last.
    RulesSheetFrame* sheet() const
    {
        // A closed sheet waiting for deleteLater would still be found as a child. Running the
        // deferred deletions first leaves the open ones, and the newest child comes last in the
        // list.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<RulesSheetFrame*> open = window.findChildren<RulesSheetFrame*>();
        return open.isEmpty() ? nullptr : open.back();
    }
    void open(int page)
    {
        // The task object ends with this function, but the sheet stays open for the test to
        // inspect.
        auto opening = gd::showGdRules(&window, page);
        static_cast<void>(opening);
        advance(400);
    }
};

using GdRules = GdRulesFixture;

// The task is taken by value, so it lives in this coroutine's frame until the sheet closes. The
// result turns ready only after that.
QCoro::Task<bool> closedAfter(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return true;
}

// Cards without a suit take the suit offsets 0, 3, 1, 2 in turn, by their place in the notation. A
// card with a written suit uses up a turn, a joker does not. In "Q Q Q 5 5" the queens are 44, 47
// and 45, and the fives go on with offsets 2 and 0: 18 and 16.
TEST_F(GdRules, TokensBecomeCardsInTokenOrder)
{
    struct Case {
        const char* notation;
        int level;
        std::vector<int> ids;
    };
    // An id is four times the rank, counted from the ace as 0, plus the suit offset, where spades
    // are 0 and hearts 2: 7h is 6 * 4 + 2 = 26. The small joker is 52 and the big one 53. The
    // second deck adds 54, so the fifth nine is 32 + 54 = 86.
    const Case cases[] = {
        {"SJ SJ BJ BJ", 2, {52, 106, 53, 107}},
        {"BJ BJ", 2, {53, 107}},
        // The plain level card is never the wild heart; asked for by its suit, it is.
        {"7", 7, {24}},
        {"7h", 7, {26}},
        {"9 9 9 9 9 9", 2, {32, 35, 33, 34, 86, 89}},
        {"A", 2, {0}},
        {"A", 14, {0}},
        {"8 8 7h", 7, {28, 31, 26}},
        {"9 10 7h Q K", 7, {32, 39, 26, 46, 48}},
        {"5s 6s 7h 8s 9s", 7, {16, 20, 26, 28, 32}},
        {"Q Q Q 5 5", 2, {44, 47, 45, 18, 16}},
        {"3 3 4 4 5 5", 2, {8, 11, 13, 14, 16, 19}},
        {"10s Js Qs Ks As", 2, {36, 40, 44, 48, 0}},
        {"BJ SJ 7s A K Q J 10 9 8 6 5 4 3 2", 7, {53, 52, 24, 3, 49, 46, 40, 39, 33, 30, 20, 19, 13, 10, 4}},
    };
    for (const Case& c : cases) EXPECT_EQ(gd::gdRuleCards(QString::fromLatin1(c.notation), c.level), c.ids) << c.notation;
}

TEST_F(GdRules, ANinthCopyIsAnError)
{
    // Four suits in two decks give eight copies of a rank, the most that one notation can ask for.
    EXPECT_EQ(gd::gdRuleCards(QStringLiteral("9 9 9 9 9 9 9 9"), 2).size(), 8u);
    // The message is checked as well as the type, so the error is caught by hand; reaching the
    // line after the call counts as a failure.
    try {
        (void)gd::gdRuleCards(QStringLiteral("9 9 9 9 9 9 9 9 9"), 2);
        ADD_FAILURE();
    } catch (const StateError& error) {
        EXPECT_NE(std::string(error.what()).find("no more 9"), std::string::npos);
    }
    // At the level the two wild hearts are left out: six plain copies.
    EXPECT_THROW((void)gd::gdRuleCards(QStringLiteral("7 7 7 7 7 7 7"), 7), StateError);
    // A card with its suit exists once in each deck, so the third one fails. The same goes for
    // each joker.
    EXPECT_THROW((void)gd::gdRuleCards(QStringLiteral("5h 5h 5h"), 2), StateError);
    EXPECT_THROW((void)gd::gdRuleCards(QStringLiteral("SJ SJ SJ"), 2), StateError);
    EXPECT_THROW((void)gd::gdRuleCards(QStringLiteral("X"), 2), StateError);
}

TEST_F(GdRules, TheSheetsOwnTableIsWhole)
{
    const GameTextTable& table = gd::gdRulesTexts().table();
    // Ten pages with a title and a body each make 20 keys.
    EXPECT_EQ(table.keys().size(), 20);
    for (const QString& id : gd::gdRulePageIds())
        for (const char* suffix : {"_t", "_b"}) EXPECT_EQ(table.row(id + QLatin1String(suffix)).size(), 9) << id.toStdString() << suffix;
    EXPECT_EQ(gd::gdRulesText(&window, QStringLiteral("bomb_t")), QStringLiteral("Bombs"));
    // An unknown key throws and does not fall back to some other text.
    EXPECT_THROW((void)gd::gdRulesText(&window, QStringLiteral("nope_t")), StateError);
}

TEST_F(GdRules, AnOldHebrewCodeReadsEnglish)
{
    window.setLocale(QLocale(QStringLiteral("iw")));
    EXPECT_EQ(gd::gdRulesText(&window, QStringLiteral("goal_t")), QStringLiteral("Two teams race to pass A"));
    // The language is taken from the widget handed in, so setting the window's locale is enough to
    // switch it.
    window.setLocale(QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(gd::gdRulesText(&window, QStringLiteral("bomb_t")), QStringLiteral("炸弹"));
}

TEST_F(GdRules, PagesOutsideTheTenOpenOnTheNearestEnd)
{
    // Page 12 is limited to index 9, the last page, where the button reads as done instead of an
    // arrow.
    open(12);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->pageCount(), 10);
    EXPECT_EQ(sheet()->page(), 9);
    EXPECT_EQ(sheet()->button()->text(), gameText(&window, QStringLiteral("done")));
    EXPECT_EQ(sheet()->button()->objectName(), QStringLiteral("gd-rules-next"));
    // The key goes to the focused widget if there is one, as a real key press would. The first
    // sheet has to be gone before the next is opened, or the test could look at the wrong one.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : sheet(), Qt::Key_Escape);
    advance(600);
    open(-3);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->page(), 0);
    EXPECT_EQ(sheet()->button()->text(), QStringLiteral("→"));
}

TEST_F(GdRules, TheButtonTurnsToTheLastPageAndThereCloses)
{
    // Index 8 is the last page but one: the first click turns to 9, the second closes the sheet.
    auto closing = closedAfter(gd::showGdRules(&window, 8));
    advance(400);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->page(), 8);
    sheet()->button()->click();
    advance(400);
    EXPECT_EQ(sheet()->page(), 9);
    sheet()->button()->click();
    advance(600);
    EXPECT_TRUE(closing.isReady());
}

TEST_F(GdRules, LeftAndRightTurnThePagesAndEscapeCloses)
{
    auto closing = closedAfter(gd::showGdRules(&window, 3));
    advance(400);
    ASSERT_NE(sheet(), nullptr);
    QTest::keyClick(sheet(), Qt::Key_Right);
    advance(400);
    EXPECT_EQ(sheet()->page(), 4);
    // From 4, two steps to the left end on 2, one page before the start on 3.
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(sheet(), Qt::Key_Left);
        advance(400);
    }
    EXPECT_EQ(sheet()->page(), 2);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : sheet(), Qt::Key_Escape);
    advance(600);
    EXPECT_TRUE(closing.isReady());
}

TEST_F(GdRules, TheRegisteredSheetOpensOnTheRequestedPage)
{
    GameRulesSheets sheets;
    gd::registerGdRulesSheet(sheets);
    const GameRulesSheet* found = sheets.find(QStringLiteral("guandan"));
    ASSERT_NE(found, nullptr);
    GameRulesRequest request;
    // The request names a rule, not a number; "upgrade" leads to page index 8.
    request.rule = QStringLiteral("upgrade");
    auto opening = (*found)(&window, request);
    static_cast<void>(opening);
    advance(400);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->page(), 8);
}

TEST_F(GdRules, EveryPageHasItsPictureAndAnUnknownIdShowsTheTimers)
{
    for (const QString& id : gd::gdRulePageIds()) {
        // The picture lives on the stack with the window as its parent; it is destroyed at the end
        // of each round, long before the window.
        gd::GdRulesIllustration picture(id, &window);
        EXPECT_EQ(picture.objectName(), QStringLiteral("gd-rules-") + id);
        EXPECT_GT(picture.sizeHint().height(), 0) << id.toStdString();
    }
    gd::GdRulesIllustration unknown(QStringLiteral("nope"), &window);
    gd::GdRulesIllustration time(QStringLiteral("time"), &window);
    QStringList unknownNames;
    QStringList timeNames;
    // The two pictures hold different child widgets, so they are compared by their accessible
    // names, in child order.
    for (QWidget* child : unknown.findChildren<QWidget*>()) unknownNames << child->accessibleName();
    for (QWidget* child : time.findChildren<QWidget*>()) timeNames << child->accessibleName();
    EXPECT_EQ(unknownNames, timeNames);
    // Two empty lists would be equal as well; this text shows that the timers are really there.
    EXPECT_TRUE(timeNames.contains(QStringLiteral("30 / 5 / 15")));
}

TEST_F(GdRules, TheLevelPicturesCardsAreAtMostFortyWide)
{
    EXPECT_DOUBLE_EQ(gd::GdRulesIllustration::levelCardWidth(1000), 40);
    // The width is (row - 24) / 6.88, at most 40. A row of 24 + 206.4 gives exactly 30, while 1000
    // would give about 142 and is cut to 40.
    EXPECT_DOUBLE_EQ(gd::GdRulesIllustration::levelCardWidth(24 + 6.88 * 30), 30);
    gd::GdRulesIllustration level(QStringLiteral("level"), &window);
    QWidget* row = level.findChild<QWidget*>(QStringLiteral("gd-rules-level-row"));
    ASSERT_NE(row, nullptr);
    for (const int width : {300, 560}) {
        level.resize(width, level.sizeHint().height());
        level.show();
        // Activating the layout gives the row its new width at once, without waiting for the event
        // loop; the checks below read that width.
        level.layout()->activate();
        EXPECT_LE(gd::GdRulesIllustration::levelCardWidth(row->width()), 40);
        EXPECT_DOUBLE_EQ(gd::GdRulesIllustration::levelCardWidth(row->width()), std::min((row->width() - 24) / 6.88, 40.0));
    }
}

} // namespace
