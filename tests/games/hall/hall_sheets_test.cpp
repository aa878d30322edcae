// The mode and time-control sheets: the answer's keys in order, fitted extras, the clock left out, the
// bots choice, and the sheet texts' languages.
#include "games/hall/game_mode_sheet.h"
#include "games/shell/game_texts.h"
#include "tests/games/hall/hall_fixture.h"
#include "verad/verad_overlay_host.h"

namespace kavo::test {
namespace {

using HallSheets = HallTest;

// An extra whose choices depend on the variant: 0 to 5 for go_9, 0 to 9 otherwise and none at all
// for "none". Its initial 7 lies outside the go_9 range, so it has to be fitted there.
GameSheetExtra handicap()
{
    GameSheetExtra extra;
    extra.key = QStringLiteral("handicap");
    extra.label = QStringLiteral("Handicap");
    extra.initial = 7;
    extra.options = [](const std::optional<QString>& variant) {
        std::vector<GameSheetExtra::Choice> choices;
        // A missing variant equals neither name, so it gets the full range of 0 to 9.
        if (variant == u"none") return choices;
        const int top = variant == u"go_9" ? 5 : 9;
        for (int n = 0; n <= top; ++n) choices.push_back({n, QString::number(n)});
        return choices;
    };
    return extra;
}

// fitExtras changes the choices in place, so each row starts from a new object.
TEST_F(HallSheets, FittingMovesAChoiceThatIsNotOfferedToTheLastOptionAndKeepsTheRest)
{
    const std::vector<GameSheetExtra> extras{handicap()};
    const struct {
        const char* variant;
        int before;
        // For go_9 the last option is 5, so 7 becomes 5 while 3 stays. For "none" there is no last
        // option to move to, and 7 is left alone.
        int after;
    } cases[] = {{"go_9", 7, 5}, {"go_9", 3, 3}, {"go_19", 7, 7}, {"none", 7, 7}};
    for (const auto& c : cases) {
        Json choices{{"handicap", c.before}};
        fitExtras(extras, QString::fromLatin1(c.variant), choices);
        EXPECT_EQ(choices["handicap"], c.after) << c.variant << " " << c.before;
    }
}

TEST_F(HallSheets, TheAnswerHoldsTheClockThenTheVariantThenTheExtras)
{
    const std::vector<GameSheetExtra> extras{handicap()};
    const Json all = timeControlAnswer(true, QStringLiteral("move60"), QStringLiteral("go_9"), extras, Json{{"handicap", 2}});
    // The dumped text is compared rather than the object, because only the text shows the order of
    // the keys.
    EXPECT_EQ(all.dump(), R"({"time_control":"move60","colors":"random","variant":"go_9","handicap":2})");
    // Without a clock both "time_control" and "colors" are left out, even though a time control is
    // passed in.
    const Json noClock = timeControlAnswer(false, QStringLiteral("move60"), QStringLiteral("east"), {}, Json::object());
    EXPECT_EQ(noClock.dump(), R"({"variant":"east"})");
}

TEST_F(HallSheets, SheetTextsReadTheirLanguageAndEnglishOutsideTheNine)
{
    EXPECT_EQ(gameModeSheetTextFor(u"en", QStringLiteral("tc_rapid")), QStringLiteral("Rapid · 10 min + 5 s"));
    EXPECT_EQ(gameModeSheetTextFor(u"de", QStringLiteral("create_invite")), QStringLiteral("Erstellen und einladen"));
    EXPECT_EQ(gameModeSheetTextFor(u"ja", QStringLiteral("tc_rapid")), QStringLiteral("早指し · 10分＋5秒"));
    // Italian has no sheet texts of its own here, so the English one comes back.
    EXPECT_EQ(gameModeSheetTextFor(u"it", QStringLiteral("friends")), QStringLiteral("Invite a friend"));
}

TEST_F(HallSheets, ConfirmingUntouchedGivesMove60RandomColoursTheFirstVariantAndTheFittedExtras)
{
    TimeControlSheetOptions options;
    options.variants = {{QStringLiteral("go_9"), QStringLiteral("9 × 9")}, {QStringLiteral("go_19"), QStringLiteral("19 × 19")}};
    options.extras = {handicap()};
    auto answer = started(showTimeControlSheet(home, options));
    settle();
    auto* host = VeradOverlayHost::of(home);
    ASSERT_NE(host->findChild<QWidget*>(QStringLiteral("game-clock-move60")), nullptr);
    EXPECT_TRUE(host->findChild<QAbstractButton*>(QStringLiteral("game-clock-move60"))->isChecked());
    host->findChild<QAbstractButton*>(QStringLiteral("game-create-invite"))->click();
    ASSERT_TRUE(pumpUntil([&] { return answer->done; }));
    // There are two layers: the outer value says that the sheet has closed, the inner one whether
    // the user confirmed.
    ASSERT_TRUE(answer->value->has_value());
    // Nothing was touched, so the first variant, go_9, applies and the initial handicap of 7 is
    // fitted to 5.
    EXPECT_EQ(answer->value->value().dump(), R"({"time_control":"move60","colors":"random","variant":"go_9","handicap":5})");

    auto dismissed = started(showTimeControlSheet(home, options));
    settle();
    host->back();
    ASSERT_TRUE(pumpUntil([&] { return dismissed->done; }));
    // A dismissed sheet still finishes its task, but with an empty answer, which callers must tell
    // apart from a confirmed one.
    EXPECT_FALSE(dismissed->value->has_value());
}

TEST_F(HallSheets, TheBotsChoiceReplacesTheComputerAndASubtitleReplacesTheLevels)
{
    auto* host = VeradOverlayHost::of(home);
    // The first option turns the computer row into the bots row, the second replaces its subtitle
    // and the third is the number of bots; left out, it reads as two.
    const struct {
        GameModeSheetOptions options;
        const char* key;
        const char* name;
    } cases[] = {
        {{true, std::nullopt}, "game-mode-bots", "Play with bots, Two bots join you right away"},
        {{false, std::nullopt}, "game-mode-computer", "vs_ai|8 levels · works offline"},
        {{false, QStringLiteral("Up to six players")}, "game-mode-computer", "vs_ai|Up to six players"},
        {{true, std::nullopt, 3}, "game-mode-bots", "Play with bots, Three bots join you right away"},
    };
    for (const auto& c : cases) {
        int computer = 0;
        // The wrapper turns a task without a result into one that started() can keep. The sheet's
        // task is a parameter and not a capture, because the lambda is a temporary and its
        // captures would be gone once the coroutine resumes.
        auto closed = started([](QCoro::Task<void> sheet) -> QCoro::Task<bool> {
            co_await std::move(sheet);
            co_return true;
        }(showGameModeSheet(home, [&computer] { ++computer; }, [] {}, {}, QStringLiteral("Title"), c.options)));
        settle();
        auto* choice = host->findChild<QAbstractButton*>(QString::fromLatin1(c.key));
        ASSERT_NE(choice, nullptr) << c.key;
        // The computer's title is the game shell's own "vs_ai" text.
        QString name = QString::fromUtf8(c.name);
        // Six characters are cut, the length of "vs_ai|". The spoken name is the title and the
        // subtitle joined by a comma.
        if (name.startsWith(u"vs_ai|")) name = gameText(home, QStringLiteral("vs_ai")) + QStringLiteral(", ") + name.mid(6);
        EXPECT_EQ(choice->accessibleName(), name);
        EXPECT_EQ(host->findChild<QWidget*>(QStringLiteral("game-mode-rules")), nullptr);
        choice->click();
        ASSERT_TRUE(pumpUntil([&] { return closed->done; }));
        // Bots and computer share one callback, so the count is 1 whichever of the two rows was
        // shown.
        EXPECT_EQ(computer, 1);
        // The host is reused, so the closed sheet has to be gone before the next row looks up its
        // button by name.
        settle();
    }
}

} // namespace
} // namespace kavo::test
