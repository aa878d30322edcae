// The tacit quiz card body.
#include "games/chat/game_chat_tacit_body.h"

#include "games/chat/game_chat_body_reading.h"
#include "games/chat/game_chat_card_bodies.h"
#include "games/chat/game_chat_texts.h"
#include "games/room_page/room_wrap_row.h"
#include "session/app_state.h"

#include <QBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// Builds the card for a tacit quiz room in one pass of the constructor: the settings become a row
// of chips, and the room's status with its live position picks the single part shown below them. A
// finished room shows the sync percentage or a plain outcome, a playing one shows progress rows or
// a shared question bar, and anything else shows the seats taken. Nothing is updated afterwards,
// so new data needs a new widget. canDraw and the constructor both read the settings through info,
// so they agree on them.
QString n(int value) { return QString::number(value); }

bool hasMode(const Json& options) { return gameChatBodyText(options, "mode").has_value(); }

} // namespace

std::optional<Json> GameChatTacitBody::info(const GameChatCardData& data)
{
    return gameChatBodySettings(data, "tacit", nullptr, hasMode);
}

bool GameChatTacitBody::canDraw(const GameChatCardData& data) { return gameChatBodyDrawable(data, info(data)); }

GameChatTacitBody::GameChatTacitBody(const GameChatCardData& data, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("game-card-tacit"));
    const AppState& state = *data.state;
    const auto text = [&state](const char* key, const GameTextArgs& args = {}) { return gameChatText(state, QLatin1String(key), args); };
    // A card built without settings still draws: the empty object leaves guess and async false and
    // count at 10, which gives the match, live and ten-question chips.
    const Json settings = info(data).value_or(Json::object());
    const std::optional<Json> live = gameChatLivePosition(data, "tacit");
    const bool guess = gameChatBodyText(settings, "mode") == QLatin1String("guess");
    const bool async = gameChatBodyText(settings, "pace") == QLatin1String("async");
    const int count = gameChatBodyInt(settings, "count").value_or(10);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* chips = new RoomWrapRow(6, 6, this);
    chips->setObjectName(QStringLiteral("game-card-tacit-chips"));
    chips->addWidget(new GameChatChip(text(guess ? "tacitGuess" : "tacitMatch")));
    chips->addWidget(new GameChatChip(text(async ? "tacitAsync" : "tacitLive")));
    if (const std::optional<QString> theme = gameChatBodyText(settings, "theme")) {
        const QString key = QStringLiteral("tacitTheme_") + *theme;
        // gameChatText falls back to the key itself, so a theme missing from the table would show
        // its raw key; the check leaves that chip out instead.
        if (gameChatTextHas(key)) chips->addWidget(new GameChatChip(gameChatText(state, key)));
    }
    chips->addWidget(new GameChatChip(text("tacitCount", {{QStringLiteral("n"), n(count)}})));
    column->addWidget(chips);

    // Each branch below assigns part, so the column gets one widget whatever the status.
    QWidget* part = nullptr;
    if (data.status == GameChatRoomStatus::finished) {
        const std::optional<GameChatOutcome> outcome =
            data.room ? gameChatOutcome(state.config().language(), *data.room, data.seatName, data.mySeat) : std::nullopt;
        const Json* syncValue = live ? jsonMember(*live, "sync") : nullptr;
        const std::optional<double> sync = syncValue ? jsonDouble(*syncValue) : std::nullopt;
        // An expired game goes to the outcome box even if its position carries a sync value.
        const bool expired = live && gameChatBodyText(*live, "reason") == QLatin1String("expired");
        if (sync && !expired) {
            part = new QWidget(this);
            part->setObjectName(QStringLiteral("game-card-tacit-sync"));
            auto* box = new QVBoxLayout(part);
            box->setContentsMargins(0, 0, 0, 0);
            box->setSpacing(8);
            auto* row = new QHBoxLayout;
            row->setSpacing(12);
            // A sync of 86.6 reads "87%" here, while the bar below gets the unrounded 0.866.
            auto* percent = new GameChatText(QString::number(std::lround(*sync)) + QLatin1Char('%'), 22, QFont::ExtraBold,
                                             [](const VeradTokens& t) { return t.accent; }, 1, part);
            percent->setObjectName(QStringLiteral("game-card-tacit-percent"));
            percent->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
            row->addWidget(percent, 0, Qt::AlignVCenter);
            auto* labelled = new QVBoxLayout;
            labelled->setSpacing(6);
            labelled->addWidget(new GameChatText(text(guess ? "guessLabel" : "syncLabel"), 13, QFont::Normal, gameInkSecondary, 1, part));
            auto* bar = new GameChatBar(*sync / 100, std::nullopt, part);
            bar->setObjectName(QStringLiteral("game-card-tacit-bar"));
            labelled->addWidget(bar);
            row->addLayout(labelled, 1);
            box->addLayout(row);
            // The guess mode quotes the headline, the match mode the detail, which may be missing
            // or empty; no note line is added then, nor when there is no outcome.
            const std::optional<QString> note = !outcome ? std::nullopt : guess ? std::optional<QString>(outcome->headline) : outcome->detail;
            if (note && !note->isEmpty()) {
                auto* noteText = new GameChatText(*note, 13, QFont::DemiBold, [](const VeradTokens& t) { return t.ink; }, 2, part);
                noteText->setObjectName(QStringLiteral("game-card-tacit-note"));
                box->addWidget(noteText);
            }
            box->addWidget(new GameChatSeatsRow(data, std::nullopt, part));
        } else {
            part = new GameChatOutcomeBox(state, outcome, this);
            part->setObjectName(QStringLiteral("game-card-outcome"));
        }
    } else if (data.status == GameChatRoomStatus::playing && live && async) {
        part = new QWidget(this);
        part->setObjectName(QStringLiteral("game-card-tacit-async"));
        auto* rows = new QVBoxLayout(part);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(6);
        if (const Json* progress = jsonMember(*live, "progress"); progress != nullptr && progress->is_array())
            for (std::size_t seat = 0; seat < progress->size(); ++seat) {
                const Json& entry = (*progress)[seat];
                // The place in the list is the seat number. A malformed entry is skipped but still
                // counted, so with entry 0 broken the row for entry 1 keeps seat 1.
                if (!entry.is_object()) continue;
                const int answered = gameChatBodyInt(entry, "answered").value_or(0);
                const Json* done = jsonMember(entry, "done");
                // A missing or non-boolean "done" reads as unfinished; the flag changes the row's
                // colour role and not its count.
                const bool finished = done != nullptr && done->is_boolean() && done->get<bool>();
                rows->addWidget(gameChatProgressRow(data, int(seat), answered, count,
                                                    finished ? GameLineText::Role(gamePositive)
                                                             : GameLineText::Role(gameAccent),
                                                    part));
            }
    } else if (data.status == GameChatRoomStatus::playing && live) {
        part = new QWidget(this);
        part->setObjectName(QStringLiteral("game-card-tacit-live"));
        auto* box = new QVBoxLayout(part);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(8);
        const std::optional<int> index = gameChatBodyInt(*live, "q_index");
        // q_index counts from 0: index 3 of 10 gives question 4 and a bar of 0.4, and index 10
        // stays at 10. Without an index the bar gets 0 and the label is left out.
        const int current = index ? std::min(*index + 1, count) : 0;
        // A count of 0 from the settings would divide by zero, hence the guard.
        auto* bar = new GameChatBar(count > 0 ? double(current) / count : 0.0, std::nullopt, part);
        bar->setObjectName(QStringLiteral("game-card-tacit-bar"));
        box->addWidget(bar);
        std::optional<QString> label;
        if (index) label = text("tacitQuestion", {{QStringLiteral("n"), n(current)}, {QStringLiteral("m"), n(count)}});
        box->addWidget(new GameChatSeatsRow(data, label, part));
    } else {
        // Reached while waiting, and also when playing without a live position. With one of two
        // seats taken the label gets n = 1 and m = 2.
        part = new GameChatSeatsRow(
            data, text("joined", {{QStringLiteral("n"), n(data.occupied())}, {QStringLiteral("m"), n(int(data.seats().size()))}}), this);
    }
    column->addWidget(part);
}

} // namespace kavo
