// The tacit quiz and jigsaw card bodies drawn from room fixtures: chips, progress rows, status parts and
// the generic body they leave to; whether a card text is cut.
#include "base/json.h"
#include "games/chat/game_chat_card_bodies.h"
#include "games/chat/game_chat_card_parts.h"
#include "games/chat/game_chat_jigsaw_body.h"
#include "games/chat/game_chat_photo_thumb.h"
#include "games/chat/game_chat_tacit_body.h"
#include "tests/games/chat/game_chat_fixture.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace card_bodies_tests {

using namespace kavo;
using namespace kavo::test;

class BodiesFixture : public GameChatFixture {
protected:
    void SetUp() override
    {
        GameChatFixture::SetUp();
        alice = &client(QStringLiteral("alice"));
        attachGames(*alice);
        registerGameChatCardBodies(chat.cardBodies);
    }
    GameChatCardData data(GameChatRoomStatus status, Json room, int mySeat = -1)
    {
        GameChatCardData d;
        d.state = alice->state.get();
        d.status = status;
        d.room = std::move(room);
        d.mySeat = mySeat;
        d.seatName = [](int seat) { return QStringLiteral("P%1").arg(seat + 1); };
        d.seatAvatar = [](int, double size, QWidget* parent) {
            auto* w = new QWidget(parent);
            w->setFixedSize(int(size), int(size));
            return w;
        };
        return d;
    }
    static QStringList chips(const QWidget& body)
    {
        QStringList out;
        for (const GameChatChip* chip : body.findChildren<GameChatChip*>()) out << chip->text();
        return out;
    }
    static std::vector<double> bars(const QWidget& part)
    {
        std::vector<double> out;
        for (const GameChatBar* bar : part.findChildren<GameChatBar*>()) out.push_back(bar->shown());
        return out;
    }
    RoomClient* alice = nullptr;
};
using GameCardBodies = BodiesFixture;

Json tacitRoom(const char* phase, Json options, std::optional<Json> position = std::nullopt, Json seats = Json{"alice", nullptr, nullptr})
{
    Json room{{"phase", phase}, {"seats", std::move(seats)}, {"options", std::move(options)}};
    if (position) room["position"] = *position;
    return room;
}

TEST_F(GameCardBodies, TacitSettingsAndWaiting)
{
    const GameChatCardData waiting =
        data(GameChatRoomStatus::waiting, tacitRoom("waiting", Json{{"mode", "guess"}, {"pace", "async"}, {"count", 5}, {"theme", "family"}}));
    ASSERT_TRUE(GameChatTacitBody::canDraw(waiting));
    GameChatTacitBody body(waiting);
    EXPECT_EQ(chips(body), (QStringList{"Guess them", "Anytime", "Family", "5 questions"}));
    auto* seats = body.findChild<GameChatSeatsRow*>();
    ASSERT_TRUE(seats);
    EXPECT_EQ(seats->label(), QStringLiteral("1/3 joined"));

    GameChatTacitBody unknownTheme(data(GameChatRoomStatus::waiting, tacitRoom("waiting", Json{{"mode", "match"}, {"theme", "pirates"}})));
    EXPECT_EQ(chips(unknownTheme), (QStringList{"In sync", "Together now", "10 questions"}));

    const struct {
        const char* name;
        GameChatRoomStatus status;
        Json room;
        bool draws;
    } cases[] = {
        {"options without mode", GameChatRoomStatus::waiting, tacitRoom("waiting", Json{{"count", 5}}), false},
        {"loading", GameChatRoomStatus::loading, tacitRoom("waiting", Json{{"mode", "match"}}), false},
        {"ended", GameChatRoomStatus::ended, tacitRoom("closed", Json{{"mode", "match"}}), false},
        {"tacit position alone", GameChatRoomStatus::playing, tacitRoom("playing", Json::object(), Json{{"family", "tacit"}}), true},
        {"position with an error", GameChatRoomStatus::playing, tacitRoom("playing", Json::object(), Json{{"family", "tacit"}, {"error", "x"}}), false},
    };
    for (const auto& c : cases) EXPECT_EQ(GameChatTacitBody::canDraw(data(c.status, c.room)), c.draws) << c.name;
}

TEST_F(GameCardBodies, TacitLiveAsyncAndSync)
{
    const struct {
        int qIndex;
        double bar;
        const char* label;
    } live[] = {{4, 0.5, "Question 5 of 10"}, {12, 1.0, "Question 10 of 10"}};
    for (const auto& c : live) {
        GameChatTacitBody body(data(GameChatRoomStatus::playing,
                                    tacitRoom("playing", Json::object(), Json{{"family", "tacit"}, {"mode", "match"}, {"pace", "live"}, {"q_index", c.qIndex}})));
        const QWidget* part = body.findChild<QWidget*>(QStringLiteral("game-card-tacit-live"));
        ASSERT_TRUE(part) << c.qIndex;
        EXPECT_EQ(bars(*part).front(), c.bar);
        EXPECT_EQ(part->findChild<GameChatSeatsRow*>()->label(), QString::fromLatin1(c.label));
    }

    const Json progress = Json{Json{{"answered", 3}}, "not an object", Json{{"answered", 10}, {"done", true}}};
    GameChatTacitBody async(data(GameChatRoomStatus::playing,
                                 tacitRoom("playing", Json::object(), Json{{"family", "tacit"}, {"mode", "match"}, {"pace", "async"}, {"progress", progress}})));
    const QWidget* rows = async.findChild<QWidget*>(QStringLiteral("game-card-tacit-async"));
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->findChild<QWidget*>(QStringLiteral("game-card-progress-0")));
    EXPECT_FALSE(rows->findChild<QWidget*>(QStringLiteral("game-card-progress-1")));
    EXPECT_EQ(bars(*rows), (std::vector<double>{0.3, 1.0}));

    Json finished{{"family", "tacit"}, {"mode", "match"}, {"status", "finished"}, {"sync", 83.6}};
    GameChatTacitBody synced(data(GameChatRoomStatus::finished, tacitRoom("finished", Json::object(), finished)));
    const QWidget* sync = synced.findChild<QWidget*>(QStringLiteral("game-card-tacit-sync"));
    ASSERT_TRUE(sync);
    EXPECT_EQ(sync->findChild<GameChatText*>(QStringLiteral("game-card-tacit-percent"))->text(), QStringLiteral("84%"));
    EXPECT_DOUBLE_EQ(bars(*sync).front(), 0.836);

    finished["reason"] = "expired";
    GameChatTacitBody expired(data(GameChatRoomStatus::finished, tacitRoom("finished", Json::object(), finished)));
    EXPECT_FALSE(expired.findChild<QWidget*>(QStringLiteral("game-card-tacit-sync")));
    EXPECT_TRUE(expired.findChild<GameChatOutcomeBox*>());
}

TEST_F(GameCardBodies, JigsawRaceCoopAndSummary)
{
    const Json source{{"type", "builtin"}, {"id", 3}};
    const Json players = Json{Json{{"placed", 12}}, Json{{"placed", 24}}, Json{{"placed", 6}}};
    const Json racing{{"phase", "playing"}, {"seats", {"bob", "alice", "carol"}}, {"options", Json{{"mode", "race"}, {"source", source}}},
                      {"position", Json{{"family", "jigsaw"}, {"mode", "race"}, {"source", source}, {"total", 48}, {"rows", 6}, {"cols", 8},
                                        {"rotate", true}, {"players", players}}}};
    GameChatJigsawBody race(data(GameChatRoomStatus::playing, racing, 1));
    const QWidget* rows = race.findChild<QWidget*>(QStringLiteral("game-card-jigsaw-race"));
    ASSERT_TRUE(rows);
    std::vector<QRgb> colors;
    for (const GameChatBar* bar : rows->findChildren<GameChatBar*>()) colors.push_back(bar->fillColor());
    ASSERT_EQ(colors.size(), 3u);
    const VeradTokens& tokens = VeradTokens::light();
    EXPECT_EQ(colors, (std::vector<QRgb>{tokens.inkMuted, tokens.accent, tokens.inkMuted}));
    EXPECT_EQ(race.findChild<GameChatText*>(QStringLiteral("game-card-jigsaw-summary"))->text(), QStringLiteral("48 pieces · 8 × 6 · Rotating"));

    Json empty = racing;
    empty["position"]["total"] = 0;
    empty["options"]["pieces"] = 0;
    GameChatJigsawBody none(data(GameChatRoomStatus::playing, empty, 1));
    for (double value : bars(*none.findChild<QWidget*>(QStringLiteral("game-card-jigsaw-race")))) EXPECT_EQ(value, 0.0);

    Json coop = racing;
    coop["options"]["mode"] = "coop";
    coop["position"]["mode"] = "coop";
    coop["position"]["board"] = Json{{"placed", 12}};
    GameChatJigsawBody together(data(GameChatRoomStatus::playing, coop, 1));
    const QWidget* shared = together.findChild<QWidget*>(QStringLiteral("game-card-jigsaw-coop"));
    ASSERT_TRUE(shared);
    EXPECT_EQ(bars(*shared).front(), 0.25);
    EXPECT_EQ(shared->findChild<GameChatSeatsRow*>()->label(), QStringLiteral("12/48 placed"));

    // Without a picture source in the options or a jigsaw position, the card keeps its generic body.
    const Json bare{{"phase", "waiting"}, {"seats", {"alice"}}, {"options", Json{{"mode", "coop"}}}, {"position", Json{{"family", "board"}}}};
    EXPECT_FALSE(GameChatJigsawBody::canDraw(data(GameChatRoomStatus::waiting, bare)));
    const GameChatCardBody* builder = chat.cardBodies.find(QStringLiteral("jigsaw"));
    ASSERT_TRUE(builder);
    EXPECT_EQ((*builder)(data(GameChatRoomStatus::waiting, bare), nullptr), nullptr);
    EXPECT_FALSE(chat.cardBodies.find(QStringLiteral("chess")));
}

// A card text that ends in an ellipsis of its own is cut when its lines leave some of it out, and whole when
// they show it all: its last character does not tell.
TEST_F(GameCardBodies, ACardTextEndingInItsOwnEllipsisIsCutOnlyWhereItsLinesLeaveSomeOut)
{
    GameChatText text(QStringLiteral("Waiting for your friend to choose a game…"), 14, QFont::Normal,
                      [](const VeradTokens& t) { return t.ink; }, 1);
    EXPECT_FALSE(text.isCutAt(2000));
    EXPECT_TRUE(text.isCutAt(80));
    GameChatText plain(QStringLiteral("Waiting for your friend to choose a game"), 14, QFont::Normal,
                       [](const VeradTokens& t) { return t.ink; }, 1);
    EXPECT_FALSE(plain.isCutAt(2000));
    EXPECT_TRUE(plain.isCutAt(80));
}

TEST_F(GameCardBodies, PhotoThumbShowsTheCoverUntilThePictureDecodes)
{
    GameChatPhotoThumb builtin(*alice->state, Json{{"type", "builtin"}});
    EXPECT_TRUE(builtin.showsCover());
    EXPECT_EQ(builtin.size(), QSize(GameChatPhotoThumb::side, GameChatPhotoThumb::side));
    builtin.showBytes("not a picture");
    EXPECT_TRUE(builtin.showsCover());

    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    builtin.showBytes(png);
    EXPECT_FALSE(builtin.showsCover());
    const QImage drawn = builtin.grab().toImage();
    EXPECT_EQ(QColor(drawn.pixel(28, 28)), QColor(Qt::darkCyan));

    // A chat source whose photo is not in the local conversation keeps the cover.
    GameChatPhotoThumb chat(*alice->state, Json{{"type", "chat"}, {"media_id", "md1"}, {"message_id", "mm1"}});
    QCoreApplication::processEvents();
    EXPECT_TRUE(chat.showsCover());
}

} // namespace card_bodies_tests
