// The quiz texts and the view kit: the table, the look-ups and their placeholders, the names, the
// durations; the hues, the fitted text, the timer ring, avatars, option buttons and painted patterns.
#include "games/shell/game_seat_face.h"
#include "games/tacit_quiz/tacit_quiz_kit.h"
#include "games/tacit_quiz/tacit_quiz_strings.h"

#include "tacit_screens_fixture.h"
#include "tests/games/shell/game_paint_nesting.h"

#include <QRegularExpression>
#include <QSignalSpy>

#include <cmath>

namespace kavo::test {
namespace {

using namespace kavo::tacit;

// Both suites add nothing to the fixture: they only group the tests by name, and what the tests
// use without declaring, such as window, tokens() and near, comes from the headers and the base
// class.
class TacitTexts : public TacitScreenTest {};
class TacitKit : public TacitScreenTest {};

// Collects the {word} marks of a text as a sorted list without repeats, so a translation may move
// or repeat a mark and still equal the English row: "{b}, {a}, {b}" gives {a}, {b}.
QStringList placeholders(const QString& text)
{
    QStringList names;
    for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("\\{\\w+\\}")).globalMatch(text)) names << m.captured();
    names.sort();
    names.removeDuplicates();
    return names;
}

TEST_F(TacitTexts, EveryKeyHasNineTextsWithTheEnglishPlaceholders)
{
    const GameTextTable& table = tacitTexts().table();
    // The count is exact, so adding or removing a key means changing this number too.
    EXPECT_EQ(table.keys().size(), 168);
    for (const QString& key : table.keys()) {
        const QStringList row = table.row(key);
        // This check must be fatal: the loop below reads row[0], which an empty row doesn't have.
        // Row[0] is the English text that the other eight are measured against.
        ASSERT_EQ(row.size(), 9) << key.toStdString();
        for (const QString& text : row) {
            EXPECT_FALSE(text.isEmpty()) << key.toStdString();
            EXPECT_EQ(placeholders(text), placeholders(row[0])) << key.toStdString() << " " << text.toStdString();
        }
    }
}

// The language code matches in either case ("EN"), and one without texts, here "it", reads
// English. An unknown key comes back as it is, even with values given, and a mark without a
// matching value stays in the text: "m" given for "Question {n}" changes nothing.
TEST_F(TacitTexts, LanguagesFallBackToEnglishAndUnknownKeysComeBack)
{
    EXPECT_EQ(tacitTextFor(u"zh", QStringLiteral("next")), QStringLiteral("下一题"));
    EXPECT_EQ(tacitTextFor(u"pt", QStringLiteral("next")), QStringLiteral("Próxima"));
    EXPECT_EQ(tacitTextFor(u"EN", QStringLiteral("next")), QStringLiteral("Next"));
    EXPECT_EQ(tacitTextFor(u"it", QStringLiteral("next")), QStringLiteral("Next"));
    EXPECT_EQ(tacitTextFor(u"en", QStringLiteral("no_such_key"), {{QStringLiteral("n"), 3}}), QStringLiteral("no_such_key"));
    EXPECT_EQ(tacitTextFor(u"en", QStringLiteral("custom_n"), {{QStringLiteral("n"), 12}}), QStringLiteral("Question 12"));
    EXPECT_EQ(tacitTextFor(u"en", QStringLiteral("custom_n"), {{QStringLiteral("m"), 1}}), QStringLiteral("Question {n}"));
}

TEST_F(TacitTexts, AFilledValueIsNeverScannedAgain)
{
    // A seat named "{b}" stays so: the later value must not land inside the earlier one.
    EXPECT_EQ(tacitTextFor(u"en", QStringLiteral("top_pair"), {{QStringLiteral("a"), QStringLiteral("{b}")}, {QStringLiteral("b"), QStringLiteral("Lee")}}),
              QStringLiteral("Most in sync: {b} & Lee"));
    // Filling one value after the other would first give "({total}/{total})" and then "(3/3)". A
    // single pass over the original text keeps the inserted "{total}" and fills only the real one.
    EXPECT_EQ(tacitTextFor(u"en", QStringLiteral("rematch_n"), {{QStringLiteral("n"), QStringLiteral("{total}")}, {QStringLiteral("total"), 3}}),
              QStringLiteral("Play again ({total}/3)"));
}

TEST_F(TacitTexts, NamesAndDurations)
{
    // These calls pass a null first argument and must still get English names. An unknown theme
    // reads as "Everyday". Mode names are matched with their case, so "GUESS" is unknown and gets
    // the "In sync" name.
    EXPECT_EQ(tacitThemeName(nullptr, QStringLiteral("whatif")), QStringLiteral("What if…"));
    EXPECT_EQ(tacitThemeName(nullptr, QStringLiteral("space")), QStringLiteral("Everyday"));
    EXPECT_EQ(tacitModeName(nullptr, QStringLiteral("guess")), QStringLiteral("Guess them"));
    EXPECT_EQ(tacitModeName(nullptr, QStringLiteral("GUESS")), QStringLiteral("In sync"));
    // Each pair sits on a boundary. Minutes are rounded down, so 3599999 ms is still 59 min, and
    // 5400000 ms is 90 minutes, split into 1 h 30 min. A negative time reads like a very short
    // one.
    const std::pair<std::int64_t, const char*> cases[] = {
        {59999, "under a minute"}, {60000, "1 min"}, {3599999, "59 min"}, {3600000, "1 h 0 min"}, {5400000, "1 h 30 min"}, {-5, "under a minute"}};
    for (const auto& [ms, text] : cases) EXPECT_EQ(tacitDuration(nullptr, ms), QString::fromUtf8(text)) << ms;
}

TEST_F(TacitKit, HuesByThemeWithGeneralForAnythingElse)
{
    EXPECT_EQ(tacitHue("couple").primary, 0xFFFF4F81u);
    EXPECT_EQ(tacitHue("space"), tacitHue("general"));
    EXPECT_EQ(tacitHue("general").ink(false), 0xFF4038C0u);
    const TacitHue& hue = tacitHue("family");
    // With false the gradient starts at the primary colour itself; with true it must start
    // somewhere else.
    EXPECT_EQ(hue.gradientStops(false).first, hue.primary);
    EXPECT_NE(hue.gradientStops(true).first, hue.primary);
    // The 0.12 is mixed into the opaque white base and must not end up in the alpha, or whatever
    // lies behind the surface would show through.
    EXPECT_EQ(qAlpha(hue.soft(0xFFFFFFFF, 0.12)), 255);
}

TEST_F(TacitKit, FittingWordsSplitAtSpacesAndAfterHyphens)
{
    // Leading, trailing and repeated spaces leave no empty words, and a hyphen stays with the part
    // before it. The Unicode hyphen U+2010 splits just as the ASCII one does.
    EXPECT_EQ(tacitFitWords(QStringLiteral("  well-known   fact\u2010based ")),
              (QStringList{QStringLiteral("well-"), QStringLiteral("known"), QStringLiteral("fact\u2010"), QStringLiteral("based")}));
    EXPECT_TRUE(tacitBreaksAnywhere(QStringLiteral("你好")));
    EXPECT_TRUE(tacitBreaksAnywhere(QStringLiteral("カタ")));
    EXPECT_FALSE(tacitBreaksAnywhere(QStringLiteral("Straße")));
}

TEST_F(TacitKit, ALongWordLowersTheSizeUntilItFitsOnOneLine)
{
    const TacitTextStyle style{.size = 22, .weight = 800};
    const QString text = QStringLiteral("Donaudampfschifffahrt ja");
    const double base = QFontMetricsF(tacitFont(style, 22, 1)).horizontalAdvance(QStringLiteral("Donaudampfschifffahrt"));
    // The width is 80% of the long word's own measured width at size 22, so the word is too wide
    // at the base size whatever font the machine has.
    const double width = base * 0.8;
    // Broken inside the word it would fit three lines at the base size; the word must not break.
    const double size = tacitFitFontSize(text, 3, style, 1, 10, width);
    EXPECT_LT(size, 22);
    EXPECT_TRUE(tacitTextFits(text, 3, style.withSize(size), 1, width));
}

TEST_F(TacitKit, ChineseIsTestedByLinesOnly)
{
    const TacitTextStyle style{.size = 20, .weight = 700};
    const QString text = QStringLiteral("你最喜欢的周末活动是什么呢");
    // The width is derived from the measured text, so about 2.5 lines are needed and three are
    // allowed. Treated as one unbreakable word, the text would be 2.5 times too wide and the size
    // would drop; broken between characters, it keeps 20.
    const double whole = QFontMetricsF(tacitFont(style, 20, 1)).horizontalAdvance(text);
    EXPECT_TRUE(tacitTextFits(text, 3, style, 1, whole / 2.5));
    EXPECT_EQ(tacitFitFontSize(text, 3, style, 1, 12, whole / 2.5), 20);
}

TEST_F(TacitKit, SizesStepDownByOneAboveTheMinimum)
{
    // A minimum above the base size wins: 13 is returned for a base of 12, even though the text
    // can't fit a width of 4.
    EXPECT_EQ(tacitFitFontSize(QStringLiteral("Hello"), 1, TacitTextStyle{.size = 12}, 1, 13, 4), 13);
    EXPECT_EQ(tacitFitFontSize(QStringLiteral("Hello"), 1, TacitTextStyle{.size = 14.5}, 1, 12, 1000), 14.5);
    // When nothing fits, the search ends at the minimum, so a caller can get a size at which the
    // text is still too wide.
    EXPECT_EQ(tacitFitFontSize(QStringLiteral("Hello"), 1, TacitTextStyle{.size = 14.5}, 1, 12, 2), 12);
    for (double width = 20; width < 60; width += 1) {
        const double size = tacitFitFontSize(QStringLiteral("Hello"), 1, TacitTextStyle{.size = 14.5}, 1, 12, width);
        // From 14.5 the steps are 13.5 and 12.5; the next would be 11.5, below the minimum, so 12
        // itself is used. The sweep over widths must meet no size between these.
        EXPECT_TRUE(size == 14.5 || size == 13.5 || size == 12.5 || size == 12) << size;
    }
    // A default style has size 14.
    EXPECT_EQ(tacitFitFontSize(QStringLiteral("Hi"), 1, TacitTextStyle{}, 1, 10, 1000), 14);
}

TEST_F(TacitKit, UnboundedWidthKeepsTheBaseSizeAndTheNameIsWhole)
{
    // The prefix has its own text and style but shares the line and the fitting with the main
    // text. The window is the parent and so owns the widget.
    auto* text = new TacitFitText(QStringLiteral("Donaudampfschifffahrt"), TacitTextStyle{.size = 20}, 1, 8, Qt::AlignLeft, &window,
                                  QStringLiteral("Answer · "), TacitTextStyle{.size = 20, .weight = 800});
    // Layout code may ask with no width limit; an infinite width must give the base size.
    EXPECT_EQ(text->fontSizeFor(std::numeric_limits<double>::infinity()), 20);
    text->setGeometry(0, 0, 60, 30);
    EXPECT_LT(text->shownFontSize(), 20);
    EXPECT_EQ(text->accessibleName(), QStringLiteral("Answer · Donaudampfschifffahrt"));
}

TEST_F(TacitKit, TimerColoursAndRingLabels)
{
    const VeradTokens& t = tokens();
    // Both limits belong to the more urgent colour: 5000 ms is already danger and 10000 ms is
    // already amber, while one millisecond more gives the next colour, in the end the caller's
    // own.
    EXPECT_EQ(tacitTimerColor(t, 5000, 0xFF123456), t.danger);
    EXPECT_EQ(tacitTimerColor(t, 5001, 0xFF123456), 0xFFF59E0Bu);
    EXPECT_EQ(tacitTimerColor(t, 10000, 0xFF123456), 0xFFF59E0Bu);
    EXPECT_EQ(tacitTimerColor(t, 10001, 0xFF123456), 0xFF123456u);
    // Seconds are rounded up, so a single millisecond left still reads "1" and "0" appears only
    // when the time is over.
    EXPECT_EQ(tacitRingLook(t, 1, 20000, 0xFF123456, false).label, QStringLiteral("1"));
    EXPECT_EQ(tacitRingLook(t, 0, 20000, 0xFF123456, false).label, QStringLiteral("0"));
    EXPECT_EQ(tacitRingLook(t, 0, 20000, 0xFF123456, false).progress, 0);
    // Progress is kept within 0 to 1: 30000 of 20000 ms would be 1.5 and gives 1. A total of zero
    // gives an empty ring labelled "0", whatever time is left, with no division by it.
    EXPECT_EQ(tacitRingLook(t, 30000, 20000, 0xFF123456, false).progress, 1);
    EXPECT_EQ(tacitRingLook(t, 5000, 0, 0xFF123456, false).label, QStringLiteral("0"));
    EXPECT_EQ(tacitRingLook(t, 5000, 0, 0xFF123456, false).progress, 0);
}

TEST_F(TacitKit, TickDiscsHaveAFloorOfSixteen)
{
    // 0.42 × 30 is 12.6, so the floor of 16 applies; 0.42 × 52 is 21.84 and stands.
    EXPECT_DOUBLE_EQ(tacitTickDiameter(30), 16);
    EXPECT_DOUBLE_EQ(tacitTickDiameter(52), 0.42 * 52);
    TacitAvatar ticked(GameSeatInfo{QStringLiteral("Ana"), {}}, 30, true, std::nullopt, std::nullopt, &window);
    EXPECT_EQ(ticked.cornerKind(), QStringLiteral("tick"));
    // The avatar asks for a tick as well as a badge; the one corner goes to the badge.
    TacitAvatar badged(GameSeatInfo{QStringLiteral("Ana"), {}}, 30, true, std::nullopt, TacitBadge{TacitIcon::star, tacitFixed(0xFFF2A900)}, &window);
    EXPECT_EQ(badged.cornerKind(), QStringLiteral("badge"));
}

// A player without a picture shows their initials in the avatar's circle, never an empty circle.
TEST_F(TacitKit, AnAvatarWithoutAPictureShowsTheInitials)
{
    TacitAvatar plain(GameSeatInfo{QStringLiteral("Leo Brandt"), {}}, 40, false, std::nullopt, std::nullopt, &window);
    // The seat has no picture builder, yet the avatar must still hold a child widget as its face.
    // gameSeatAvatarFace has to find that same widget from outside.
    ASSERT_NE(plain.picture(), nullptr);
    const auto* initials = dynamic_cast<const GameInitialsFace*>(plain.picture());
    ASSERT_NE(initials, nullptr);
    EXPECT_TRUE(gameIsSeatAvatar(&plain));
    EXPECT_EQ(gameSeatAvatarFace(&plain), plain.picture());
}

// The picture stands in its circle as a child the window paints, never rendered by hand from the avatar's
// own paint (that re-entered the window's paint and broke it), however often both repaint.
TEST_F(TacitKit, AShownAvatarNeverPaintsItsPictureFromInsideItsOwnPaint)
{
    GameNestedPaintFace* face = nullptr;
    // The builder notes the face it creates in the outer variable, so the test can watch the very
    // widget the avatar asked for. The variable is declared before the avatar and outlives it.
    const GameSeatInfo seat{QStringLiteral("Leo"), [&face](QWidget* parent) -> QWidget* { return face = new GameNestedPaintFace(parent); }};
    TacitAvatar avatar(seat, 40, true, 0xFFFFC94D, std::nullopt, &window);
    avatar.show();
    QCoreApplication::processEvents();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(gameSeatAvatarFace(&avatar), face);
    face->watchAncestors();
    for (int i = 0; i < 4; ++i) {
        // update() only queues a paint while repaint() paints at once, so each round has the
        // avatar painting while its picture still waits for its own paint.
        face->update();
        avatar.repaint();
    }
    // Without this check, zero nested paints would also pass for a face that was never painted.
    EXPECT_GT(face->paints(), 0);
    EXPECT_EQ(face->nestedPaints(), 0);
    const QImage look = avatar.grab().toImage();
    // The grabbed image is measured in device pixels, so the point is scaled by the pixel ratio.
    // Finding dark cyan there shows that the picture really appears in the avatar.
    EXPECT_TRUE(near(look.pixelColor(QPoint(avatar.width() / 2, avatar.height() / 3) * look.devicePixelRatio()), QColor(Qt::darkCyan).rgba()));
}

TEST_F(TacitKit, OptionButtonsShowTheirLetterAndPressByKeyboard)
{
    int taps = 0;
    // Index 2 gives the letter C, counting from A at 0, and the letter also leads the accessible
    // name.
    auto* button = new TacitOptionButton(2, QStringLiteral("Tea"), tacitHue("general"), TacitOptionState::idle, [&taps] { ++taps; }, &window);
    button->setGeometry(0, 0, 300, 62);
    button->show();
    EXPECT_EQ(button->letter(), QStringLiteral("C"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("C. Tea"));
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Space);
    QTest::mouseClick(button, Qt::LeftButton);
    // Return, Space and the mouse click must count once each; a key handled on both press and
    // release would give more than three.
    EXPECT_EQ(taps, 3);
    const TacitOptionLook locked = tacitOptionLook(tokens(), tacitHue("general"), TacitOptionState::locked);
    EXPECT_DOUBLE_EQ(locked.scale, 0.98);
    EXPECT_TRUE(tacitOptionLook(tokens(), tacitHue("general"), TacitOptionState::sending).gradient);
}

TEST_F(TacitKit, PatternsAreTheSameOnEveryPaint)
{
    const std::vector<QPointF> back = tacitBackHearts(QSizeF(60, 60));
    ASSERT_FALSE(back.empty());
    // The fourth heart starts the second row, so three fit in the first at this size. Its x of 19
    // is the 8 of the first row plus the offset of 11.
    EXPECT_EQ(back[0], QPointF(8, 8));
    EXPECT_EQ(back[3], QPointF(19, 30)); // the second row is offset by 11
    // The pattern is computed twice for the same size and compared, since hearts placed afresh at
    // random would jump on each repaint.
    const auto a = tacitHeroHearts(QSizeF(300, 200));
    const auto b = tacitHeroHearts(QSizeF(300, 200));
    ASSERT_EQ(a.size(), 9u);
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        // The opacity range includes 0.07 and leaves out 0.13.
        EXPECT_GE(a[i].opacity, 0.07);
        EXPECT_LT(a[i].opacity, 0.13);
    }
}

} // namespace
} // namespace kavo::test
