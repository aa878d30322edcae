// The jigsaw card body.
#include "games/chat/game_chat_jigsaw_body.h"

#include "games/chat/game_chat_body_reading.h"
#include "games/chat/game_chat_card_bodies.h"
#include "games/chat/game_chat_photo_thumb.h"
#include "games/chat/game_chat_texts.h"
#include "session/app_state.h"

#include <QBoxLayout>

namespace kavo {
namespace {

// Lays out a jigsaw card once, in the constructor, from the room's settings and its live position.
// The settings come from info(), which accepts an object only if it holds a source, and canDraw()
// judges the same settings. The live position is read separately and may be missing, so the counts
// fall back to the settings. Below the picture and the words stands one part chosen by the room's
// status.
bool hasSource(const Json& object)
{
    const Json* source = jsonMember(object, "source");
    return source != nullptr && source->is_object();
}

} // namespace

std::optional<Json> GameChatJigsawBody::info(const GameChatCardData& data)
{
    // The same test serves the position and the room options, so either one is passed over when it
    // has no source object.
    return gameChatBodySettings(data, "jigsaw", hasSource, hasSource);
}

bool GameChatJigsawBody::canDraw(const GameChatCardData& data) { return gameChatBodyDrawable(data, info(data)); }

GameChatJigsawBody::GameChatJigsawBody(const GameChatCardData& data, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("game-card-jigsaw"));
    AppState& state = *data.state;
    const auto text = [&state](const char* key, const GameTextArgs& args = {}) { return gameChatText(state, QLatin1String(key), args); };
    // With no settings the constructor still works on an empty object: the mode reads as
    // cooperative, the piece count may end at 0 and the thumbnail gets an empty source.
    const Json settings = info(data).value_or(Json::object());
    const std::optional<Json> live = gameChatLivePosition(data, "jigsaw");
    const bool race = gameChatBodyText(settings, "mode") == QLatin1String("race");
    // The live total wins over the pieces of the settings, and 0 stands for neither: live 50 with
    // pieces 48 shows 50, and without a live position 48.
    const int total = (live ? gameChatBodyInt(*live, "total") : std::nullopt).value_or(gameChatBodyInt(settings, "pieces").value_or(0));
    const std::optional<int> rows = live ? gameChatBodyInt(*live, "rows") : std::nullopt;
    const std::optional<int> cols = live ? gameChatBodyInt(*live, "cols") : std::nullopt;
    // The grid wording needs both dimensions; with one of them missing the line gives the piece
    // count alone.
    QString summary = rows && cols ? text("grid", {{QStringLiteral("n"), total}, {QStringLiteral("c"), *cols}, {QStringLiteral("r"), *rows}})
                                   : text("pieces", {{QStringLiteral("n"), total}});
    // The type is tested before the value is read, since get<bool> throws on anything but a
    // boolean.
    if (const Json* rotate = jsonMember(settings, "rotate"); rotate != nullptr && rotate->is_boolean() && rotate->get<bool>())
        summary += QStringLiteral(" · ") + text("rotating");

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    const Json* source = jsonMember(settings, "source");
    head->addWidget(new GameChatPhotoThumb(state, source ? *source : Json::object(), this), 0, Qt::AlignTop);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    auto* mode = new GameChatText(text(race ? "jigsawRace" : "jigsawCoop"), 14, QFont::Bold, [](const VeradTokens& t) { return t.ink; }, 1, this);
    mode->setObjectName(QStringLiteral("game-card-jigsaw-mode"));
    words->addWidget(mode);
    auto* line = new GameChatText(summary, 13, QFont::Normal, [](const VeradTokens& t) { return t.inkSecondary; }, 2, this);
    line->setObjectName(QStringLiteral("game-card-jigsaw-summary"));
    words->addWidget(line);
    words->addStretch(1);
    head->addLayout(words, 1);
    column->addLayout(head);

    // Each branch below sets the part, so the column is not handed a null widget. Finished is
    // tested first, so a leftover live position does not bring the progress back.
    QWidget* part = nullptr;
    if (data.status == GameChatRoomStatus::finished) {
        // Without room data there is no outcome to work out, and the box is given none.
        const std::optional<GameChatOutcome> outcome =
            data.room ? gameChatOutcome(state.config().language(), *data.room, data.seatName, data.mySeat) : std::nullopt;
        part = new GameChatOutcomeBox(state, outcome, this);
        part->setObjectName(QStringLiteral("game-card-outcome"));
    } else if (data.status == GameChatRoomStatus::playing && live && race) {
        part = new QWidget(this);
        part->setObjectName(QStringLiteral("game-card-jigsaw-race"));
        auto* list = new QVBoxLayout(part);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(6);
        if (const Json* players = jsonMember(*live, "players"); players != nullptr && players->is_array())
            for (std::size_t seat = 0; seat < players->size(); ++seat) {
                const Json& entry = (*players)[seat];
                // The index is the seat number, so a skipped entry does not shift the rest: with
                // entry 1 unreadable, entry 2 is still drawn as seat 2.
                if (!entry.is_object()) continue;
                const bool mine = int(seat) == data.mySeat;
                list->addWidget(gameChatProgressRow(data, int(seat), gameChatBodyInt(entry, "placed").value_or(0), total,
                                                    mine ? GameLineText::Role(gameAccent)
                                                         : GameLineText::Role(gameInkMuted),
                                                    part));
            }
    } else if (data.status == GameChatRoomStatus::playing && live) {
        part = new QWidget(this);
        part->setObjectName(QStringLiteral("game-card-jigsaw-coop"));
        auto* box = new QVBoxLayout(part);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(8);
        const Json* board = jsonMember(*live, "board");
        const int placed = board ? gameChatBodyInt(*board, "placed").value_or(0) : 0;
        // The guard avoids dividing by an unknown total of 0, and the cast keeps the fraction: 12
        // of 48 gives 0.25 where integer division would give 0.
        auto* bar = new GameChatBar(total > 0 ? double(placed) / total : 0.0, std::nullopt, part);
        bar->setObjectName(QStringLiteral("game-card-jigsaw-bar"));
        box->addWidget(bar);
        box->addWidget(new GameChatSeatsRow(data, text("placed", {{QStringLiteral("n"), placed}, {QStringLiteral("m"), total}}), part));
    } else {
        // Covers a room that is neither playing nor finished, and also a playing room whose live
        // position could not be read.
        part = new GameChatSeatsRow(data, text("joined", {{QStringLiteral("n"), data.occupied()}, {QStringLiteral("m"), int(data.seats().size())}}), this);
    }
    column->addWidget(part);
}

} // namespace kavo
