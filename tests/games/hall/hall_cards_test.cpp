// The hall's cards: a card without a tap neither reacts nor shrinks, the keys of a game card, the room
// tile's texts without a catalogue entry or a phase, the invited pill, the featured card's end room and the
// quick card's lines.
#include "games/hall/hall_cards.h"
#include "tests/games/hall/hall_fixture.h"

#include <QLabel>

namespace kavo::test {
namespace {

using HallCards = HallTest;

TEST_F(HallCards, AGameCardCarriesItsKeysAndWithoutATapNeitherReactsNorShrinks)
{
    int taps = 0;
    auto* card = new VeradGameCard(*me->state, hallGame("chess", "chess", "Chess"), 100, [&taps] { ++taps; }, false, home);
    card->setGeometry(0, 0, 180, 220);
    card->show();
    EXPECT_EQ(card->objectName(), QStringLiteral("game-chess"));
    ASSERT_NE(card->findChild<QLabel*>(QStringLiteral("game-title-chess")), nullptr);
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("game-title-chess"))->text(), QStringLiteral("Chess"));
    ASSERT_NE(card->findChild<QLabel*>(QStringLiteral("game-detail-chess")), nullptr);
    QTest::keyClick(card, Qt::Key_Space);
    QTest::keyClick(card, Qt::Key_Return);
    EXPECT_EQ(taps, 2);

    auto* still = new VeradGameCard(*me->state, hallGame("hex", "hex", "Hex"), 100, {}, false, home);
    still->setGeometry(0, 0, 180, 220);
    still->show();
    QTest::mousePress(still, Qt::LeftButton, {}, QPoint(90, 110));
    EXPECT_EQ(still->scale(), 1.0);
    QTest::mouseRelease(still, Qt::LeftButton, {}, QPoint(90, 110));
    EXPECT_FALSE(still->isEnabled());
    EXPECT_EQ(still->creatingScale(), 1.0);

    auto* busy = new VeradGameCard(*me->state, hallGame("go_9", "go", "Go"), 100, {}, true, home);
    EXPECT_EQ(busy->creatingScale(), 0.97);
    EXPECT_EQ(busy->findChild<QLabel*>(QStringLiteral("game-detail-go_9"))->text(), QStringLiteral("Creating a room…"));
}

TEST_F(HallCards, ARoomTileReadsItsGameItsPhaseAndItsInvitation)
{
    const Json game = hallGame("chess", "chess", "Chess");
    const struct {
        Json room;
        const Json* game;
        const char* name;
        const char* line;
        bool invited;
    } cases[] = {
        {hallRoom("a", "chess", "waiting"), &game, "Chess", "Waiting · 1/2", false},
        {hallRoom("b", "chess", "playing", {{"invited", true}}), &game, "Chess", "Playing · 1/2", true},
        {Json{{"id", "c"}, {"seats", {nullptr, nullptr, "x"}}}, nullptr, "", " · 1/3", false},
    };
    for (const auto& c : cases) {
        VeradGameRoomTile tile(*me->state, c.room, c.game, [] {}, QStringLiteral("game-room-x"));
        EXPECT_EQ(tile.nameText(), QString::fromUtf8(c.name));
        EXPECT_EQ(tile.stateText(), QString::fromUtf8(c.line));
        EXPECT_EQ(tile.invited(), c.invited);
    }
}

TEST_F(HallCards, AFeaturedCardWithAThumbnailKeeps104FreeAtItsEnd)
{
    VeradQuickCard with(QStringLiteral("Continue"), QStringLiteral("Chess"), VeradGlyph::play, [] {}, true, QStringLiteral("Resume"),
                        new QWidget, std::nullopt, QStringLiteral("game-continue"));
    VeradQuickCard without(QStringLiteral("Continue"), QStringLiteral("Chess"), VeradGlyph::play, [] {}, true, QStringLiteral("Resume"),
                           nullptr, std::nullopt, QStringLiteral("game-continue"));
    VeradQuickCard plain(QStringLiteral("Invitations"), QStringLiteral("2 waiting"), VeradGlyph::mail, [] {}, false, std::nullopt,
                         nullptr, std::nullopt, QStringLiteral("game-invites"));
    EXPECT_EQ(with.endPadding(), 104);
    EXPECT_EQ(without.endPadding(), 16);
    EXPECT_GE(without.heightForWidth(300), 132);
    EXPECT_GE(plain.heightForWidth(200), 112);
}

// The records card's subtitle takes three lines in a narrow column: its second line ends in an ellipsis
// rather than stopping mid-sentence, and a wide card shows it whole.
TEST_F(HallCards, AQuickCardsSubtitleCutAfterTwoLinesEndsInAnEllipsis)
{
    const QString subtitle = QStringLiteral("Your results against the computer and friends");
    for (const bool featured : {false, true}) {
        VeradQuickCard card(QStringLiteral("Record"), subtitle, VeradGlyph::crown, [] {}, featured, std::nullopt, nullptr, std::nullopt,
                            QStringLiteral("game-records"));
        const QStringList narrow = card.subtitleLines(150);
        ASSERT_EQ(narrow.size(), 2);
        EXPECT_TRUE(narrow.last().endsWith(QChar(0x2026))) << narrow.join(u'|').toStdString();
        EXPECT_TRUE(subtitle.startsWith(narrow.first()));
        EXPECT_EQ(card.subtitleLines(600), QStringList{subtitle});
        EXPECT_EQ(card.titleLines(600), QStringList{QStringLiteral("Record")});
    }
}

} // namespace
} // namespace kavo::test
