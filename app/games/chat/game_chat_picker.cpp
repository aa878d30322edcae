// The game picker and the flow around it.
#include "games/chat/game_chat_picker.h"

#include "games/shell/game_rounded_fill.h"
#include "games/shell/game_scroll_fade.h"
#include "games/shell/game_services.h"
#include "verad/verad_focus_ring.h"
#include "verad/verad_style.h"

#include "base/api_exception.h"
#include "base/async.h"
#include "base/errors.h"
#include "games/chat/game_card.h"
#include "games/chat/game_chat_body_reading.h"
#include "games/chat/game_chat_card_parts.h"
#include "games/chat/game_chat_catalog.h"
#include "games/chat/game_chat_errors.h"
#include "games/chat/game_chat_ledger.h"
#include "games/chat/game_chat_results.h"
#include "games/chat/game_chat_room_actions.h"
#include "games/chat/game_chat_social.h"
#include "games/chat/game_chat_texts.h"
#include "games/shell/game_catalog.h"
#include "games/shell/game_cover_art.h"
#include "social/social_controller.h"
#include "session/app_state.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_color.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_scope.h"
#include "verad/verad_scroll_content.h"
#include "verad/verad_theme_scope.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kavo {
namespace {


// The order here is the order of the tiles, whatever order the catalogue has. An id shows up only
// if the catalogue holds an eligible game for it and gameChatQuickOptions has an answer for it, so
// a new candidate needs a branch there too.
const char* const directCandidates[] = {"gomoku", "xiangqi", "chess", "go_9", "reversi", "connect_four", "draughts_10",
                                        "ludo", "chinese_checkers", "doudizhu", "paodekuai", "jigsaw", "match3", "tacit_quiz"};
const char* const groupCandidates[] = {"tacit_quiz", "jigsaw", "match3"};

} // namespace

// One tile: the cover in a box of aspect 1.2, the name and the meta line; dimmed while another launch runs.
class GameChatPickerTile final : public QAbstractButton {
public:
    // The tile of the running launch is busy and gets a veil with a spinner; the others, disabled
    // but not busy, count as dimmed and get a DimVeil from the grid. With chess launching, chess
    // is busy and gomoku is dimmed. Neither flag changes later: a new state means new tiles from
    // rebuild().
    GameChatPickerTile(const AppState& state, const GameChatOffer& offer, bool busy, bool enabled, QWidget* parent)
        : QAbstractButton(parent), busy_(busy), dimmed_(!enabled && !busy)
    {
        setObjectName(QStringLiteral("game-chat-pick-") + offer.id());
        setFocusPolicy(Qt::StrongFocus);
        setEnabled(enabled);
        const QString name = gameChatGameName(state, offer.id(), &offer.game);
        const QString meta = gameChatOfferMeta(state, offer);
        setAccessibleName(meta.isEmpty() ? name : name + QStringLiteral(", ") + meta);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        art_ = veradGameArtFor(gameCoverArtsOf(state), parent, gameChatCoverGame(offer.game, offer.id()), nullptr, std::nullopt, 16, this);
        // The cover and the labels lie over the button, so they let the mouse through; otherwise
        // they would take the click meant for the tile.
        art_->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(art_);
        auto* title = new GameChatText(name, 13, QFont::Bold, gameInk, 2, this);
        title->setObjectName(QStringLiteral("game-chat-pick-name"));
        // Whole: a long name ("Chinese Checkers") is drawn a little smaller to keep one line, and wraps onto a
        // second where the tiles are narrower still.
        title->setLeastSize(11);
        title->setAlignment(Qt::AlignHCenter);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(title);
        texts_.push_back(title);
        if (!meta.isEmpty()) {
            auto* line = new GameChatText(meta, 11, QFont::Normal, gameInkMuted, 2, this);
            texts_.push_back(line);
            line->setAlignment(Qt::AlignHCenter);
            line->setAttribute(Qt::WA_TransparentForMouseEvents);
            column->addWidget(line);
        }
        column->addStretch(1);
        // The veil is a child of the cover, so it lies over the picture and leaves the name
        // readable. It has no size until setTileWidth() runs.
        if (busy_) {
            veil_ = new QWidget(art_);
            veil_->setObjectName(QStringLiteral("game-chat-pick-busy"));
            veil_->setAttribute(Qt::WA_TransparentForMouseEvents);
            // The veil is a plain QWidget, so the tile paints it from eventFilter().
            veil_->installEventFilter(this);
            spinner_ = new GameChatSpinner(24, 2.6, [](const VeradTokens&) { return QRgb(0xFFFFFFFF); }, veil_);
        }
        veradWatchScopes(this);
    }
    [[nodiscard]] bool isBusy() const { return busy_; }
    [[nodiscard]] bool isDimmed() const { return dimmed_; }
    [[nodiscard]] QSize sizeHint() const override { return {96, heightForWidth(96)}; }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override
    {
        // The art's height follows the width, also before the grid has given the tile its width, so the sheet
        // is as tall as its tiles' last lines need.
        int height = artHeightFor(width);
        for (const GameChatText* text : texts_) height += 6 + text->heightForWidth(width);
        return height;
    }
    // The grid calls this before it sets the tile's geometry, so the column layout already has the
    // right cover height when the resize arrives. The veil uses the cover's coordinates and
    // therefore starts at 0, 0.
    void setTileWidth(int width)
    {
        art_->setFixedHeight(artHeightFor(width));
        if (veil_) {
            veil_->setGeometry(0, 0, width, art_->height());
            spinner_->move((width - spinner_->width()) / 2, (art_->height() - spinner_->height()) / 2);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == veil_ && event->type() == QEvent::Paint) {
            QPainter painter(veil_);
            gameFillRounded(painter, QRectF(veil_->rect()), QColor(0, 0, 0, 89), 16);
            // Returning true ends the veil's own paint handling. The spinner is a separate child
            // widget and still gets its own paint event.
            return true;
        }
        return QAbstractButton::eventFilter(watched, event);
    }
    // The cover and the texts are child widgets that draw themselves, so the button has nothing
    // but its focus ring to paint.
    void paintEvent(QPaintEvent*) override
    {
        if (veradShowsFocusRing(this)) {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor::fromRgba(VeradThemeScope::tokensOf(this).accent), 2));
            painter.setBrush(Qt::NoBrush);
            // A 2 px pen reaches 1 px to both sides of its path, so the path is moved in by 1 px
            // to keep the whole ring inside the tile.
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
        }
    }


private:
    // Used for both measuring and placing, so that the two agree: a width of 120 gives 100, a
    // width of 114 gives 95.
    [[nodiscard]] static int artHeightFor(int width) { return int(std::lround(width / 1.2)); }

    QWidget* art_ = nullptr;
    // Owned by the tile as child widgets; kept here so that heightForWidth() can add them up.
    std::vector<GameChatText*> texts_;
    QWidget* veil_ = nullptr;
    GameChatSpinner* spinner_ = nullptr;
    bool busy_;
    bool dimmed_;
};

namespace {

// The dimming of tiles while another launch runs: the surface at 55 % over them, which shows them at 45 %.
class DimVeil final : public QWidget {
public:
    explicit DimVeil(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        veradWatchScopes(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(veradWithAlpha(VeradThemeScope::tokensOf(this).surface, 0.55)));
    }
};

// The tiles in rows of 3, 4 or 5 columns by the width, 8 px apart in a row and 12 px between rows.
class TileGrid final : public QWidget {
public:
    explicit TileGrid(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred); }
    // The tile must already be a child of the grid, as no layout takes it over. Tiles are placed
    // in the order they are added, and a dimmed one gets a sibling veil that follows its geometry.
    void add(GameChatPickerTile* tile)
    {
        tiles_.push_back(tile);
        if (tile->isDimmed()) {
            auto* veil = new DimVeil(this);
            veils_.push_back({tile, veil});
        }
    }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override { return place(width, false); }
    [[nodiscard]] QSize sizeHint() const override { return {360, place(360, false)}; }

protected:
    void resizeEvent(QResizeEvent*) override { place(width(), true); }

private:
    // One routine both measures and places, so the height told to the parent layout is the height
    // the rows really take; without apply nothing is moved. At a width of 360 there are 3 columns,
    // the tiles are (360 - 16) / 3 = 114 wide and start at 0, 122 and 244, and the 2 px left over
    // stay at the right.
    int place(int width, bool apply) const
    {
        const int columns = GameChatPickerSheet::columnsFor(width);
        // The lower bound keeps the width positive when the grid is narrower than its gaps, as
        // before its first real layout.
        const int tile = std::max(1, (width - (columns - 1) * 8) / columns);
        int y = 0;
        int rowHeight = 0;
        for (std::size_t i = 0; i < tiles_.size(); ++i) {
            const int column = int(i) % columns;
            // A new row starts below the tallest tile of the row before it, since names that wrap
            // make tiles of unequal height.
            if (column == 0 && i > 0) {
                y += rowHeight + 12;
                rowHeight = 0;
            }
            GameChatPickerTile* t = tiles_[i];
            if (apply) t->setTileWidth(tile);
            const int h = t->heightForWidth(tile);
            if (apply) t->setGeometry(column * (tile + 8), y, tile, h);
            rowHeight = std::max(rowHeight, h);
        }
        // The veils copy the tiles' geometry, so they come after the loop has placed all tiles.
        if (apply)
            for (const auto& [tile, veil] : veils_) {
                veil->setGeometry(tile->geometry());
                veil->raise();
            }
        // The last row has no gap after it, and an empty grid takes no height.
        return tiles_.empty() ? 0 : y + rowHeight;
    }
    std::vector<GameChatPickerTile*> tiles_;
    std::vector<std::pair<GameChatPickerTile*, QWidget*>> veils_;
};

// The error box of a failed launch: the danger colour at 10 % behind a 20 px icon and the text.
class ErrorBox final : public QWidget {
public:
    ErrorBox(const QString& text, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("game-chat-error"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 10, 10, 10);
        row->setSpacing(8);
        icon_ = new VeradGlyphIcon(VeradGlyph::info, 20, VeradThemeScope::tokensOf(parent).danger, this);
        row->addWidget(icon_, 0, Qt::AlignTop);
        auto* label = new GameChatText(text, 13, QFont::Normal, gameInk, 4, this);
        label->setObjectName(QStringLiteral("game-chat-error-text"));
        row->addWidget(label, 1);
        // The icon keeps the colour it was given, so it has to be set again here, while
        // paintEvent() looks the background colour up each time it paints.
        veradWatchScopes(this, [this] { icon_->setColor(VeradThemeScope::tokensOf(this).danger); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        gameFillRounded(painter, QRectF(rect()), QColor::fromRgba(veradWithAlpha(VeradThemeScope::tokensOf(this).danger, 0.10)), 12);
    }

private:
    VeradGlyphIcon* icon_ = nullptr;
};

} // namespace

// Walks the candidates rather than the catalogue, which fixes the order and leaves out games not
// meant for this kind of conversation. An empty result is valid and makes the sheet show its empty
// text.
std::vector<GameChatOffer> gameChatOffers(const std::vector<Json>& games, const GameChatConversation& conversation)
{
    const bool isGroup = conversation.groupId.has_value();
    const Json chat = conversation.chat();
    std::vector<GameChatOffer> offers;
    const auto consider = [&](const char* candidate) {
        const QString id = QLatin1String(candidate);
        // Id and eligibility are tested together, so an ineligible entry does not hide a later
        // eligible one with the same id; among several eligible ones the first wins.
        const auto entry = std::find_if(games.begin(), games.end(), [&](const Json& game) {
            return gameChatBodyText(game, "id") == id && gameChatEligible(game);
        });
        if (entry == games.end()) return;
        std::optional<Json> options = gameChatQuickOptions(id, chat, *entry, isGroup);
        if (!options) return;
        // The kind is handed to gameCardText() when launch() writes the card. Match3 is the one
        // game that goes out as a challenge.
        offers.push_back({*entry, std::move(*options), id == QLatin1String("match3") ? QStringLiteral("challenge") : QStringLiteral("invite")});
    };
    if (isGroup) for (const char* id : groupCandidates) consider(id);
    else for (const char* id : directCandidates) consider(id);
    return offers;
}

// No value keeps a game out of the picker, while an empty object still offers it: the jigsaw and
// the tacit quiz have nothing to preset because pick() sends them to their setup flow. Match3 asks
// for 6 players in a group and 2 in a direct chat, and is the one that carries the chat itself in
// its options.
std::optional<Json> gameChatQuickOptions(const QString& id, const Json& chat, const Json&, bool isGroup)
{
    static const QStringList timed = {"gomoku", "xiangqi", "chess", "reversi", "connect_four", "draughts_10"};
    if (timed.contains(id)) return Json{{"time_control", "move60"}, {"colors", "random"}};
    if (id == QLatin1String("go_9")) return Json{{"time_control", "move60"}, {"colors", "random"}, {"scoring", "agree"}};
    if (id == QLatin1String("ludo")) return Json{{"rule", "flight"}, {"players", 4}, {"bots", 2}};
    if (id == QLatin1String("chinese_checkers")) return Json{{"players", 2}};
    if (id == QLatin1String("doudizhu")) return Json{{"doubling", true}, {"bots", 1}};
    if (id == QLatin1String("paodekuai")) return Json{{"bots", 1}};
    if (id == QLatin1String("jigsaw") || id == QLatin1String("tacit_quiz")) return Json::object();
    if (id == QLatin1String("match3")) return Json{{"players", isGroup ? 6 : 2}, {"level", nullptr}, {"chat", chat}};
    return std::nullopt;
}

QString gameChatInviteCaption(const AppState& state, const GameChatOffer& offer, bool)
{
    const QString id = offer.id();
    const GameTextArgs game{{QStringLiteral("game"), gameChatGameName(state, id, &offer.game)}};
    if (id == QLatin1String("match3")) return gameChatText(state, QStringLiteral("captionChallenge"), game);
    const std::optional<QString> family = gameChatBodyText(offer.game, "family");
    // A game without a family compares unequal to all three and gets the general caption.
    const bool board = family == QLatin1String("board") || family == QLatin1String("chess") || family == QLatin1String("xiangqi");
    return gameChatText(state, board ? QStringLiteral("captionBoard") : QStringLiteral("captionPlay"), game);
}

// Describes the preset options in a few words. An empty string is a valid answer, for options
// without the move60 time control, and makes the tile leave out its second line.
QString gameChatOfferMeta(const AppState& state, const GameChatOffer& offer)
{
    const QString id = offer.id();
    if (id == QLatin1String("doudizhu") || id == QLatin1String("paodekuai")) return gameChatText(state, QStringLiteral("meta_bots"));
    if (id == QLatin1String("ludo")) return gameChatText(state, QStringLiteral("meta_ludo"));
    if (id == QLatin1String("chinese_checkers")) {
        const Json* players = jsonMember(offer.options, "players");
        // A missing or non-integer player count falls back to 2, the same number the quick options
        // use.
        const std::optional<std::int64_t> n = players ? jsonInt64(*players) : std::nullopt;
        return gameChatText(state, QStringLiteral("meta_players"), {{QStringLiteral("n"), n.value_or(2)}});
    }
    if (id == QLatin1String("jigsaw")) return gameChatText(state, QStringLiteral("meta_jigsawSetup"));
    if (id == QLatin1String("match3")) return gameChatText(state, QStringLiteral("meta_match3"));
    if (id == QLatin1String("tacit_quiz")) return gameChatText(state, QStringLiteral("meta_tacitSetup"));
    return gameChatBodyText(offer.options, "time_control") == QLatin1String("move60") ? gameChatText(state, QStringLiteral("meta_move60")) : QString();
}

// The limits belong to the wider layout: 519 still gives 4 columns and 520 gives 5; 379 gives 3
// and 380 gives 4.
int GameChatPickerSheet::columnsFor(int width) { return width >= 520 ? 5 : width >= 380 ? 4 : 3; }

// The result object is shared with startChatGame, which reads it after the sheet has closed. It is
// filled just before dismiss(); a sheet closed in another way leaves it empty.
GameChatPickerSheet::GameChatPickerSheet(AppState& state, GameChatConversation conversation, std::shared_ptr<GameChatPickerResult> result)
    : GameSheet(QStringLiteral("game-chat-picker"), Place::bottom, 0.85), state_(state), conversation_(std::move(conversation)),
      result_(std::move(result))
{
    column->setContentsMargins(20, 20, 20, 20);
    auto* title = new GameChatText(gameChatText(state_, QStringLiteral("pickTitle")), 17, QFont::DemiBold, gameInk, 2, card);
    title->setObjectName(QStringLiteral("game-chat-picker-title"));
    title->setAccessibleName(title->text());
    column->addWidget(title);
    const QString subtitle = conversation_.groupId ? gameChatText(state_, QStringLiteral("pickGroup"))
                                                   : gameChatText(state_, QStringLiteral("pickDirect"), {{QStringLiteral("name"), conversation_.title}});
    column->addWidget(new GameChatText(subtitle, 13, QFont::Normal, gameInkSecondary, 3, card));
    auto* scroll = new QScrollArea(card);
    VeradStyle::applyToScrollBars(scroll);
    scroll->setObjectName(QStringLiteral("game-chat-picker-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    body_ = new QWidget;
    body_->setAutoFillBackground(false);
    new QVBoxLayout(body_);
    body_->layout()->setContentsMargins(0, 4, 0, 0);
    veradSetSeeThroughWidget(scroll, body_);
    // A sheet too low for its tiles fades its last row out rather than cutting it at a hard edge.
    new GameScrollFade(scroll);
    column->addWidget(scroll, 1);
    // The sheet is as tall as its content, up to 85 % of the host: 800 px of host allow 680, and
    // taller content scrolls. The 40 px off the card's width are its side margins, and 360 stands
    // in until the card has a width. Items 0 and 1 of the column are the title and the subtitle,
    // so a widget put before them would upset the measure.
    setHeight([this](int hostHeight) {
        const int width = std::max(1, card->width() > 0 ? card->width() - 40 : 360);
        const int wanted = 20 + 20 + column->itemAt(0)->widget()->heightForWidth(width) + column->itemAt(1)->widget()->heightForWidth(width) + 20 +
                           body_->layout()->totalHeightForWidth(width);
        return std::min(wanted, int(std::floor(hostHeight * 0.85)));
    });
    // Shows the loading view. load() itself rebuilds at its start only when it has an earlier
    // outcome to clear, which the first load has not.
    rebuild();
    fireAndForget(load(false), "game picker load");
}

// Coroutines and click handlers hold their own copy of this flag, which outlives the sheet and
// tells them not to touch its members any more.
GameChatPickerSheet::~GameChatPickerSheet() { *alive_ = false; }

void GameChatPickerSheet::back()
{
    if (launching_) return;
    dismiss();
}

// An id is found here while a creation is under way or after one whose outcome stayed unknown.
// launch() removes it once the server has answered with a room or has refused.
std::optional<QString> GameChatPickerSheet::operationId(const QString& gameId) const
{
    const auto found = operationIds_.find(gameId);
    if (found == operationIds_.end()) return std::nullopt;
    return found->second;
}

void GameChatPickerSheet::layoutPanel()
{
    // The first pass measures with the card's old width, or 360 at the very start; the second
    // measures again with the width just given, at which texts and tiles may wrap differently.
    GameSheet::layoutPanel();
    // The height depends on the width the card got.
    GameSheet::layoutPanel();
}

QCoro::Task<void> GameChatPickerSheet::load(bool force)
{
    const std::shared_ptr<bool> alive = alive_;
    // Dropping the old outcome first brings the loading view back on a retry and makes loaded()
    // false until the new answer is in.
    if (offers_ || loadError_) {
        offers_.reset();
        loadError_ = nullptr;
        rebuild();
    }
    std::exception_ptr failure;
    std::optional<GameChatCatalogSnapshot> snapshot;
    try {
        auto loading = GameChatCatalog::of(state_).load(force);
        snapshot = co_await std::move(loading);
    } catch (...) {
        failure = std::current_exception();
    }
    // The sheet may have been destroyed during the wait, so this check has to come before any
    // member is used.
    if (!*alive) co_return;
    if (failure) {
        loadError_ = failure;
    } else {
        // Tells the two empty views apart: hall not available, or no game that suits this
        // conversation.
        unavailable_ = !snapshot->hallAvailable;
        offers_ = gameChatOffers(snapshot->games, conversation_);
    }
    rebuild();
}

// Setup games close the sheet with the offer in the result, and startChatGame goes on from there.
// The others are launched while the sheet stays open, to show progress and errors.
void GameChatPickerSheet::pick(const GameChatOffer& offer)
{
    if (launching_) return;
    if (offer.id() == QLatin1String("jigsaw") || offer.id() == QLatin1String("tacit_quiz")) {
        result_->offer = offer;
        dismiss();
        return;
    }
    fireAndForget(launch(offer), "game picker launch");
}

// Creates the room, invites the other person in a direct chat, records the room in the ledger and
// prepares the card text. Success fills the result and closes the sheet; failure gives up a room
// already made and shows a message above the tiles. The offer is taken by value because the tile
// it came from is replaced while this runs.
QCoro::Task<void> GameChatPickerSheet::launch(GameChatOffer offer)
{
    if (launching_) co_return;
    const std::shared_ptr<bool> alive = alive_;
    KavoFeedback::tap(state_.devices());
    const QString gameId = offer.id();
    // Set before the first wait, so a second tap finds it and returns, and back() is refused from
    // here on.
    launching_ = gameId;
    stage_ = gameChatText(state_, QStringLiteral("creating"));
    launchError_.reset();
    rebuild();
    // After a wait the sheet may be gone, and with it state_ and conversation_. The rest works on
    // this pointer and copy, and touches members only after a look at alive.
    AppState* state = &state_;
    const GameChatConversation conversation = conversation_;
    // Remembers how far the launch got, which decides the wording of the error.
    enum class Step { create, invite, card } step = Step::create;
    std::optional<QString> roomId;
    Json revision;
    std::exception_ptr failure;
    QString cardText;
    try {
        SocialController& client = gameChatController(*state);
        // A launch repeated after an unknown outcome sends the same operation id again, so that it
        // counts as the same creation and not as a second room. A game without a kept id gets an
        // empty entry here and then a fresh id. The reference into the map is not used after the
        // wait.
        QString& id = operationIds_[gameId];
        if (id.isEmpty()) id = client.socialOperation();
        Json body{{"operation_id", id.toStdString()}, {"game_id", gameId.toStdString()}, {"options", offer.options}};
        auto creating = client.post(QStringLiteral("/social/games"), std::move(body));
        const Json answer = co_await std::move(creating);
        // The creation is settled, so launching this game again later must be a new operation.
        if (*alive) operationIds_.erase(gameId);
        const Json room = gameChatCreatedRoom(answer);
        roomId = *jsonString(room["id"]);
        revision = room.contains("revision") ? room["revision"] : Json();
        // Groups have no single user to invite and go straight to the card. The invitation returns
        // a newer revision, which replaces the old one for the launch result or for giving up the
        // room.
        if (conversation.userId) {
            step = Step::invite;
            if (*alive) {
                stage_ = gameChatText(*state, QStringLiteral("inviting"), {{QStringLiteral("name"), conversation.title}});
                rebuild();
            }
            auto inviting = gameChatInvite(client, *roomId, revision, *conversation.userId);
            revision = co_await std::move(inviting);
        }
        step = Step::card;
        // A closed sheet stops the progress display but not the steps themselves; the check after
        // the ledger deals with the room.
        if (*alive) {
            stage_ = gameChatText(*state, QStringLiteral("sending"));
            rebuild();
        }
        auto recording = GameChatLedger::record(*state, conversation.key(), gameId, *roomId);
        co_await std::move(recording);
        cardText = gameCardText(gameChatInviteCaption(*state, offer, conversation.groupId.has_value()), gameId, offer.kind, *roomId);
        // With the sheet closed, nobody would send the card. Throwing leads into the failure path,
        // which gives up the room just made.
        if (!*alive) throw StateError("Panel closed");
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        // No wait lies between the last check of alive and here, so the members can be used. The
        // result must be complete before dismiss(), since the caller reads it once the sheet is
        // closed.
        result_->launch = GameChatLaunch{*roomId, cardText, revision};
        launching_.reset();
        dismiss();
        co_return;
    }
    // A known room is given up in the background, without holding up the message. This also runs
    // when the sheet is gone, so it uses local values alone.
    if (roomId) {
        fireAndForget(gameChatAbandon(*state, *roomId, revision), "abandon room");
    } else if (*alive) {
        try {
            std::rethrow_exception(failure);
        } catch (const ApiException& refusal) {
            // A status below 500 is a definite refusal: after a 409 the next try gets a new id.
            // After a 503, a reply without a status or another kind of error, the room may exist
            // all the same, so the id is kept for the retry.
            if (refusal.statusCode() && *refusal.statusCode() < 500) operationIds_.erase(gameId);
        } catch (...) {
        }
    }
    KavoFeedback::error(state->devices());
    // What follows writes members and rebuilds the view, which needs a living sheet.
    if (!*alive) co_return;
    launching_.reset();
    stage_.reset();
    const std::optional<QString> detail = gameChatRefusal(failure);
    // Two refusals of the invitation are worded with the person's name. A card step that failed
    // without a refusal from the server gets the sending error, and the rest goes through the
    // general texts, which are told whether the creation itself failed.
    if (step == Step::invite && (detail == QLatin1String("Invalid invitation") || detail == QLatin1String("Invitation required")))
        launchError_ = gameChatText(*state, QStringLiteral("errInvite"), {{QStringLiteral("name"), conversation.title}});
    else if (step == Step::card && !detail) launchError_ = gameChatText(*state, QStringLiteral("errSendCard"));
    else launchError_ = gameChatErrorText(*state, failure, step == Step::create);
    rebuild();
}

// Replaces the whole content from the current fields, so a change of state is made by setting the
// fields and calling this. No pointer to a part of the old content may be kept across it.
void GameChatPickerSheet::rebuild()
{
    auto* layout = static_cast<QVBoxLayout*>(body_->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        // A tap on a tile or on the retry button can lead here while that widget is still handling
        // its click, so it is deleted later, not at once. Hiding takes it off the screen now and
        // marks it as explicitly hidden, which makes the loop at the end pass it over.
        if (QWidget* w = item->widget()) w->deleteLater(), w->hide();
        delete item;
    }
    layout->setSpacing(12);
    if (launchError_) layout->addWidget(new ErrorBox(*launchError_, body_));
    const auto retry = [this](QWidget* parent) {
        auto* button = new QPushButton(gameChatText(state_, QStringLiteral("retry")), parent);
        button->setObjectName(QStringLiteral("game-chat-retry"));
        button->setFlat(true);
        const std::shared_ptr<bool> alive = alive_;
        connect(button, &QPushButton::clicked, this, [this, alive] {
            // Unlike the first load, a retry asks the catalogue for a forced load.
            if (*alive) fireAndForget(load(true), "game picker reload");
        });
        return button;
    };
    const auto centred = [this](const QString& text, const QString& key) {
        auto* label = new GameChatText(text, 14, QFont::Normal, gameInkSecondary, 4, body_);
        label->setAlignment(Qt::AlignHCenter);
        label->setObjectName(key);
        return label;
    };
    // The error comes first because offers_ is empty then too, and would otherwise look like a
    // load still running.
    if (loadError_) {
        layout->addWidget(centred(gameChatErrorText(state_, loadError_), QStringLiteral("game-chat-load-error")));
        layout->addWidget(retry(body_), 0, Qt::AlignHCenter);
    } else if (!offers_) {
        auto* loading = new QWidget(body_);
        loading->setObjectName(QStringLiteral("game-chat-loading"));
        loading->setFixedHeight(180);
        auto* column = new QVBoxLayout(loading);
        column->addStretch(1);
        column->addWidget(new GameChatSpinner(28, 2.8, [](const VeradTokens& t) { return t.accent; }, loading), 0, Qt::AlignHCenter);
        auto* text = new GameChatText(gameChatText(state_, QStringLiteral("loading")), 13, QFont::Normal, gameInkSecondary, 1, loading);
        text->setAlignment(Qt::AlignHCenter);
        column->addWidget(text);
        column->addStretch(1);
        layout->addWidget(loading);
    } else if (offers_->empty()) {
        layout->addWidget(centred(gameChatText(state_, unavailable_ ? QStringLiteral("unavailable") : QStringLiteral("noGames")),
                                  QStringLiteral("game-chat-empty")));
        layout->addWidget(retry(body_), 0, Qt::AlignHCenter);
    } else {
        auto* grid = new TileGrid(body_);
        grid->setObjectName(QStringLiteral("game-chat-grid"));
        QWidget* previous = nullptr;
        for (const GameChatOffer& offer : *offers_) {
            // While a launch runs all tiles are disabled, and the one whose id matches is also
            // busy.
            auto* tile = new GameChatPickerTile(state_, offer, launching_ == offer.id(), !launching_, grid);
            const std::shared_ptr<bool> alive = alive_;
            // The handler keeps its own copy of the offer, which stays valid when a reload
            // replaces offers_.
            connect(tile, &QAbstractButton::clicked, this, [this, alive, offer] {
                if (*alive) pick(offer);
            });
            grid->add(tile);
            // Chains the tiles so that the Tab key follows the order of the offers.
            if (previous) setTabOrder(previous, tile);
            previous = tile;
        }
        layout->addWidget(grid);
    }
    if (launching_ && stage_) {
        auto* row = new QWidget(body_);
        row->setObjectName(QStringLiteral("game-chat-stage"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        line->addWidget(new GameChatSpinner(16, 2.0, [](const VeradTokens& t) { return t.accent; }, row));
        auto* text = new GameChatText(*stage_, 13, QFont::Normal, gameInkSecondary, 2, row);
        text->setObjectName(QStringLiteral("game-chat-stage-text"));
        line->addWidget(text, 1);
        layout->addWidget(row);
    }
    // Keeps the content at the top when the body is taller than it needs to be.
    layout->addStretch(1);
    // Widgets added to a parent that is already visible start out hidden, and layouts count hidden
    // widgets as empty. They are shown here so that layoutPanel() measures their real height.
    for (QWidget* part : body_->findChildren<QWidget*>())
        if (!part->testAttribute(Qt::WA_WState_ExplicitShowHide)) part->show();
    layoutPanel();
}

// Opens the picker, waits until it closes and acts on what it left: a setup offer, a made room or
// nothing. The conversation's widget and the app state can both vanish during the waits, so they
// are held through QPointer and checked again after each wait that more work follows.
QCoro::Task<void> startChatGame(QWidget* contextWidget, AppState& appState, GameChatConversation conversation)
{
    const QPointer<QWidget> context(contextWidget);
    const QPointer<AppState> state(&appState);
    KavoFeedback::tap(appState.devices());
    VeradOverlayHost* host = contextWidget ? VeradOverlayHost::of(contextWidget) : nullptr;
    if (host == nullptr) co_return;
    auto result = std::make_shared<GameChatPickerResult>();
    auto showing = host->open(new GameChatPickerSheet(appState, conversation, result));
    co_await std::move(showing);
    if (!state) co_return;
    if (result->offer) {
        if (!context) co_return;
        auto setting = gameChatStartWithSetup(context, *state, conversation, *result->offer);
        co_await std::move(setting);
        co_return;
    }
    // Closed without a choice.
    if (!result->launch) co_return;
    std::exception_ptr failure;
    try {
        // A vanished conversation or a missing sendCard is thrown inside the try block, so that it
        // takes the same path as a failed sending: the room exists by now and has to be given up.
        if (!context) throw StateError("Conversation closed");
        if (!conversation.sendCard) throw SendSessionGone();
        auto handing = conversation.sendCard(result->launch->cardText);
        co_await std::move(handing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!state) co_return;
    if (failure) {
        // Without its card nobody in the conversation could find the room. The revision is the
        // last one the launch received.
        fireAndForget(gameChatAbandon(*state, result->launch->roomId, result->launch->revision), "abandon room");
        KavoFeedback::error(state->devices());
        if (context) gameChatSnack(context, *state, gameChatText(*state, QStringLiteral("errSendCard")));
        co_return;
    }
    KavoFeedback::success(state->devices());
    // The card is already sent at this point; if the conversation's widget has gone, just the
    // opening of the room is left out.
    if (context) {
        auto opening = gameChatOpenRoom(context, *state, result->launch->roomId);
        co_await std::move(opening);
    }
}

} // namespace kavo
