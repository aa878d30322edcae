// The hall's cards: a card without a tap neither reacts nor shrinks, the keys of a game card, the room
// tile's texts without a catalogue entry or a phase, the invited pill, the featured card's end room and the
// quick card's lines, the cover's rounded top.
#include "games/hall/hall_cards.h"
#include "tests/games/hall/hall_fixture.h"

#include <QImage>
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

// A subtitle cut after two lines ends after its last whole word, never inside one, and the card tells the
// whole text in its tooltip and its accessible description while it is cut.
TEST_F(HallCards, AQuickCardsCutSubtitleEndsAfterAWholeWordAndTellsTheRestInItsTooltip)
{
    const QString subtitle = QStringLiteral("Your results against the computer and friends");
    const QStringList words = subtitle.split(u' ');
    for (const bool featured : {false, true}) {
        for (const int width : {140, 150, 160, 170}) {
            auto* card = new VeradQuickCard(QStringLiteral("Record"), subtitle, VeradGlyph::crown, [] {}, featured, std::nullopt,
                                            nullptr, std::nullopt, QStringLiteral("game-records"), home);
            card->show();
            const QStringList lines = card->subtitleLines(width);
            ASSERT_EQ(lines.size(), 2) << width;
            ASSERT_TRUE(lines.last().endsWith(QChar(0x2026))) << width << ": " << lines.join(u'|').toStdString();
            const QString shown = QString(lines.first() + u' ' + lines.last().chopped(1)).simplified();
            const QStringList kept = shown.split(u' ');
            ASSERT_LT(kept.size(), words.size()) << shown.toStdString();
            EXPECT_EQ(kept, words.mid(0, kept.size())) << "cut inside a word at " << width << ": " << lines.join(u'|').toStdString();
            card->resize(width, card->heightForWidth(width));
            EXPECT_EQ(card->toolTip(), subtitle);
            EXPECT_EQ(card->accessibleDescription(), subtitle);
            card->resize(600, card->heightForWidth(600));
            EXPECT_EQ(card->toolTip(), QString()) << "a whole subtitle needs no tooltip";
            EXPECT_EQ(card->accessibleDescription(), QString());
            delete card;
        }
    }
}

// A subtitle that ends in an ellipsis of its own and shows whole is not cut: the card tells nothing more in
// its tooltip; cut, it tells the whole subtitle.
TEST_F(HallCards, ASubtitleEndingInItsOwnEllipsisIsToldOnlyWhenTheCardCutsIt)
{
    const QString subtitle = QStringLiteral("Waiting for your friends to join the room…");
    auto* card = new VeradQuickCard(QStringLiteral("Invitations"), subtitle, VeradGlyph::mail, [] {}, false, std::nullopt, nullptr,
                                    std::nullopt, QStringLiteral("game-invites"), home);
    card->show();
    card->resize(600, card->heightForWidth(600));
    ASSERT_EQ(card->subtitleLines(600), QStringList{subtitle});
    EXPECT_EQ(card->toolTip(), QString()) << "a whole subtitle needs no tooltip";
    EXPECT_EQ(card->accessibleDescription(), QString());
    card->resize(140, card->heightForWidth(140));
    ASSERT_EQ(card->subtitleLines(140).size(), 2);
    EXPECT_EQ(card->toolTip(), subtitle);
    EXPECT_EQ(card->accessibleDescription(), subtitle);
}

// A game card's cover shares the card's top corners: cut along a smooth edge at twice the pixels (a
// one-bit mask would step it), with the corner itself clear and the bottom corners square.
TEST_F(HallCards, AGameCardsCoverHasSmoothTopCornersAtTwiceThePixels)
{
    auto* card = new VeradGameCard(*me->state, hallGame("chess", "chess", "Chess"), 100, [] {}, false, home);
    card->setGeometry(0, 0, 180, 220);
    card->show();
    auto* cover = card->findChild<QWidget*>(QStringLiteral("game-cover-art"));
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->mask().isEmpty());
    QImage image(cover->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    cover->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(image.pixel(right - 1, 1)), 0);
    EXPECT_EQ(qAlpha(image.pixel(0, bottom)), 255);
    EXPECT_EQ(qAlpha(image.pixel(right, bottom)), 255);
    int soft = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            if (const int alpha = qAlpha(image.pixel(x, y)); alpha > 0 && alpha < 255) ++soft;
    // A quarter of a circle of 48 device pixels is about 75 long; a stepped edge has no soft pixels.
    EXPECT_GT(soft, 40);
}

} // namespace
} // namespace kavo::test
