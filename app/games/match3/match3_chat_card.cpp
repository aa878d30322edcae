// The match-3 card body.
#include "games/match3/match3_chat_card.h"

#include "games/chat/game_chat_card_bodies.h"
#include "games/chat/game_chat_card_parts.h"
#include "games/match3/match3_challenge.h"
#include "games/match3/match3_gems.h"
#include "games/match3/match3_hud.h"
#include "games/match3/match3_number.h"
#include "games/match3/match3_strings.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_sheet.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo::match3 {
namespace {

// Builds the match-3 part of a chat card in a single pass of the constructor, from the room's JSON
// to finished labels. The position is parsed first; then come the title and goals, which both
// kinds of card share, and after them either the final ranking or the state of a running
// challenge. Names and avatars come from the seatName and seatAvatar callbacks, either of which
// may be empty. registerMatch3ChatCard supplies the factory through which the chat creates the
// body for "match3".
QRgb cardTrophyGold(const VeradTokens&) { return 0xFFE08A00; }

QLabel* cardText(const QString& text, double size, int weight, GameLineText::Role role, QWidget* parent, Qt::Alignment align = Qt::AlignLeft)
{
    QLabel* label = gameSheetText(text, size, weight, std::move(role), align | Qt::AlignVCenter, parent);
    label->setWordWrap(false);
    return label;
}

} // namespace

// Any kind other than "result" counts as a challenge; the constructor still shows the ranking if
// the position itself says finished.
Match3CardKind match3CardKind(const QString& kind) { return kind == QLatin1String("result") ? Match3CardKind::result : Match3CardKind::challenge; }

// Ice is the fallback for every type not tested above it. A collect goal with a count of 12 gives
// "× 12", and a missing count or target shows as 0.
QString Match3ChatCardBody::goalShort(const QWidget* context, const Match3Goal& goal)
{
    if (goal.type == "score") return m3Number(context, goal.target.value_or(0));
    if (goal.type == "collect") return QStringLiteral("× ") + QString::number(goal.count.value_or(0));
    if (goal.type == "jelly") return m3Text(context, QStringLiteral("goal_jelly"));
    return m3Text(context, QStringLiteral("goal_ice"));
}

// art_ is created in the initialiser list because the title and goal icons are built from it in
// the body.
Match3ChatCardBody::Match3ChatCardBody(const Json& position, Match3CardKind kind, SeatName seatName, SeatAvatar seatAvatar, QWidget* parent)
    : QWidget(parent), art_(std::make_unique<M3GemArt>())
{
    setObjectName(QStringLiteral("m3-card-body"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Match3ChallengeView view;
    try {
        view = Match3ChallengeView::parse(position);
    } catch (const std::exception& e) {
        // A room value of the wrong kind: the card keeps only its shared parts.
        qWarning().noquote() << "match3 card position could not be read:" << e.what();
        // An explicit hide holds when the parent is shown later, so the empty body takes no room
        // in a layout. The widget itself stays valid and is still returned by the factory.
        hide();
        return;
    }
    // Either source is enough: a result card whose status still reads "playing" also gets the
    // ranking.
    const bool result = kind == Match3CardKind::result || view.finished();

    auto* title = new QHBoxLayout;
    title->setSpacing(6);
    title->addWidget(new M3GemIcon(*art_, 32, 22, 0.15, this));
    // The test is for presence, not value, so a level numbered 0 would still be titled as a level.
    const QString label = view.level ? m3Text(this, QStringLiteral("level_n"), {{QStringLiteral("n"), *view.level}})
                                     : m3Text(this, QStringLiteral("random_board"));
    QLabel* titleText = cardText(label, 15, QFont::ExtraBold, gameInk, this);
    titleText->setObjectName(QStringLiteral("m3-card-title"));
    title->addWidget(titleText, 1);
    column->addLayout(title);
    column->addSpacing(6);

    // No goals means free scoring, where the number of moves is the only thing to tell.
    if (view.spec.goals.empty()) {
        QLabel* free = gameSheetText(m3Text(this, QStringLiteral("goal_free"), {{QStringLiteral("n"), view.spec.moves}}), 12.5, QFont::Normal,
                                     gameInkSecondary, Qt::AlignLeft, this);
        column->addWidget(free);
    } else {
        auto* goals = new QHBoxLayout;
        goals->setSpacing(10);
        for (const Match3Goal& goal : view.spec.goals) {
            auto* chip = new QHBoxLayout;
            chip->setSpacing(4);
            chip->addWidget(m3GoalIcon(*art_, goal, 20, this));
            QLabel* text = cardText(goalShort(this, goal), 12.5, QFont::DemiBold, gameInkSecondary, this);
            text->setObjectName(QStringLiteral("m3-card-goal"));
            chip->addWidget(text);
            goals->addLayout(chip);
        }
        goals->addStretch(1);
        column->addLayout(goals);
    }
    column->addSpacing(10);

    if (result) {
        // An absent reason compares unequal to the text and falls through to the ranking. An
        // expired challenge shows this line alone, without rows.
        if (view.reason == "expired") {
            QLabel* expired = gameSheetText(m3Text(this, QStringLiteral("reason_expired")), 13.5, QFont::Normal, gameInkSecondary, Qt::AlignLeft, this);
            expired->setObjectName(QStringLiteral("m3-card-expired"));
            column->addWidget(expired);
            return;
        }
        int shown = 0;
        // order() returns each index of entries once, so the lookup stays in range, and it puts
        // submitted seats first, so the three rows shown are the top of the leaderboard.
        for (const int seat : view.order()) {
            const std::optional<Match3Entry>& entry = view.entries[std::size_t(seat)];
            if (!entry || !entry->submitted || shown == 3) continue;
            ++shown;
            // The crown follows the server's winners list, not the row's place, so several rows or
            // none may carry it.
            const bool winner = std::find(view.winners.begin(), view.winners.end(), seat) != view.winners.end();
            auto* rowBox = new QWidget(this);
            rowBox->setObjectName(QStringLiteral("m3-card-row-%1").arg(seat));
            auto* row = new QHBoxLayout(rowBox);
            row->setContentsMargins(0, 3, 0, 3);
            row->setSpacing(0);
            QWidget* slot = nullptr;
            if (winner) {
                slot = new GameGlyph(VeradGlyph::crown, 18, cardTrophyGold, rowBox);
                slot->setObjectName(QStringLiteral("m3-card-trophy"));
            } else {
                slot = cardText(entry->rank ? QString::number(*entry->rank) : QString(), 13, QFont::ExtraBold, gameInkMuted, rowBox, Qt::AlignHCenter);
            }
            // The same width for a crown, a rank or an empty label keeps the columns after it
            // aligned from row to row.
            slot->setFixedWidth(24);
            row->addWidget(slot);
            row->addSpacing(6);
            if (seatAvatar) {
                // The callback may return null; the row then goes without an avatar and the name
                // starts further left.
                if (QWidget* avatar = seatAvatar(seat, 24, rowBox)) {
                    avatar->setFixedSize(24, 24);
                    row->addWidget(avatar);
                }
            }
            row->addSpacing(6);
            // Without a name callback seats are numbered from one: seat 0 reads "#1".
            QLabel* name = cardText(seatName ? seatName(seat) : QStringLiteral("#%1").arg(seat + 1), 14, winner ? QFont::ExtraBold : QFont::DemiBold,
                                    gameInk, rowBox);
            name->setObjectName(QStringLiteral("m3-card-name"));
            name->setMinimumWidth(0);
            // Ignoring the label's preferred width keeps a long name from widening the card; the
            // stretch of 1 gives it whatever space the row has left.
            name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            row->addWidget(name, 1);
            // Stars are shown only when a level is set; on a random board the score follows the
            // name directly.
            if (view.level) {
                auto* stars = new M3Stars(int(entry->stars.value_or(0)), 12, 1, rowBox);
                stars->setObjectName(QStringLiteral("m3-card-stars"));
                row->addWidget(stars);
                row->addSpacing(6);
            }
            QLabel* score = cardText(m3Number(this, entry->finalScore.value_or(0)), 14.5, QFont::Black, gameInk, rowBox);
            score->setObjectName(QStringLiteral("m3-card-score"));
            row->addWidget(score);
            column->addWidget(rowBox);
        }
        return;
    }

    std::optional<std::int64_t> best;
    int leader = -1;
    for (std::size_t seat = 0; seat < view.entries.size(); ++seat) {
        const std::optional<Match3Entry>& entry = view.entries[seat];
        // A submitted seat without a score is passed over here, whereas the ranking above shows it
        // with 0.
        if (!entry || !entry->submitted || !entry->finalScore) continue;
        // The strict comparison leaves a tie with the lower seat: 500 on seats 0 and 2 names seat
        // 0. Ranks and wins play no part, unlike in order().
        if (!best || *entry->finalScore > *best) {
            best = entry->finalScore;
            leader = int(seat);
        }
    }
    // leader is a real seat only when best is set, so it must not be used outside this block.
    if (best) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(new GameGlyph(VeradGlyph::crown, 18, cardTrophyGold, this));
        QLabel* scored = cardText(m3Text(this, QStringLiteral("scored_by"),
                                         {{QStringLiteral("name"), seatName ? seatName(leader) : QStringLiteral("#%1").arg(leader + 1)},
                                          {QStringLiteral("n"), m3Number(this, *best)}}),
                                  15, QFont::ExtraBold, gameInk, this);
        scored->setObjectName(QStringLiteral("m3-card-best"));
        scored->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(scored, 1);
        column->addLayout(row);
    }
    column->addSpacing(6);
    auto* facts = new QHBoxLayout;
    facts->setSpacing(4);
    facts->addWidget(new GameGlyph(VeradGlyph::people, 15, gameInkMuted, this));
    // n counts the seats that have submitted and m those that have joined, so open seats appear in
    // neither.
    QLabel* played = cardText(m3Text(this, QStringLiteral("players_done"), {{QStringLiteral("n"), view.submittedCount()}, {QStringLiteral("m"), view.joined()}}),
                              12.5, QFont::Normal, gameInkSecondary, this);
    played->setObjectName(QStringLiteral("m3-card-played"));
    facts->addWidget(played);
    facts->addSpacing(8);
    facts->addWidget(new GameGlyph(VeradGlyph::clock, 15, gameInkMuted, this));
    // The snapshot's own deadline and server time: asked and received at the same moment.
    QLabel* left = cardText(m3TimeLeft(this, view.remainingMs(0, 0)), 12.5, QFont::Normal, gameInkSecondary, this);
    left->setObjectName(QStringLiteral("m3-card-time"));
    facts->addWidget(left);
    facts->addStretch(1);
    column->addLayout(facts);
}

// The member art_ is destroyed before the QWidget base deletes the child icons, so an icon's
// destructor must not touch the art.
Match3ChatCardBody::~Match3ChatCardBody() = default;

void registerMatch3ChatCard(GameChatCardBodies& bodies)
{
    bodies.add(QStringLiteral("match3"), [](const GameChatCardData& data, QWidget* parent) -> QWidget* {
        const std::optional<Json> position = data.position();
        // Without a position there is nothing to build, and the null return means no body.
        if (!position) return nullptr;
        // The position lives only for this call. That suffices because the constructor parses it
        // into a local view and keeps no reference to the JSON.
        return new Match3ChatCardBody(*position, match3CardKind(data.link.kind), data.seatName, data.seatAvatar, parent);
    });
}

} // namespace kavo::match3
