// The start card as a bottom sheet.
#include "games/match3/match3_start_card.h"

#include "games/match3/match3_level_page.h"
#include "games/match3/match3_number.h"
#include "games/match3/match3_strings.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_texts.h"
#include "verad/verad_glyph_button_icon.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_tokens.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavo::match3 {

namespace {

// Builds a level's start card from top to bottom, opens it as an overlay and turns the way it
// closes into an answer. The play button closes it with true and the challenge button with false;
// closing without a value gives no answer. The coroutine waits at a single point, with the sheet
// fully built and opened before it and only the result and the callback used after it.
QRgb cardInk(const VeradTokens& t) { return t.ink; }
QRgb cardSecondary(const VeradTokens& t) { return t.inkSecondary; }

} // namespace

// The level, best score and callback are taken by value, so the coroutine keeps its own copies
// while it waits. The context is a plain pointer and is used only before the wait.
QCoro::Task<std::optional<bool>> showMatch3StartCard(QWidget* context, Match3Spec level, int stars, std::optional<std::int64_t> best,
                                                     std::function<void()> onChallenge)
{
    auto* sheet = new GameSheet(QStringLiteral("m3-start-card"), GameSheet::Place::bottom);
    // stars should be 0 to 3 so that the title shows three marks: 2 gives ★★☆.
    const QString title = m3Text(context, QStringLiteral("level_n"), {{QStringLiteral("n"), level.id}}) + QStringLiteral("   ") +
                          QString(QStringLiteral("★")).repeated(stars) + QString(QStringLiteral("☆")).repeated(3 - stars);
    sheet->column->addWidget(gameSheetText(title, 24, QFont::Black, cardInk, Qt::AlignLeft, sheet->card));
    sheet->column->addWidget(gameSheetText(m3Text(context, QStringLiteral("goals")), 14, QFont::Medium, cardSecondary, Qt::AlignLeft, sheet->card));
    // A level without goals gets one line built from its moves instead; the loop below then adds
    // nothing.
    if (level.goals.empty())
        sheet->column->addWidget(gameSheetText(m3Text(context, QStringLiteral("goal_free"), {{QStringLiteral("n"), level.moves}}), 16,
                                               QFont::Normal, cardInk, Qt::AlignLeft, sheet->card));
    for (const Match3Goal& goal : level.goals)
        sheet->column->addWidget(gameSheetText(m3GoalText(context, goal), 16, QFont::Normal, cardInk, Qt::AlignLeft, sheet->card));
    sheet->column->addWidget(gameSheetText(m3Text(context, QStringLiteral("moves_n"), {{QStringLiteral("n"), level.moves}}), 16,
                                           QFont::DemiBold, cardInk, Qt::AlignLeft, sheet->card));
    // Both thresholds are needed for the line, so a shorter list leaves it out and is not read
    // past its end.
    if (level.stars && level.stars->size() >= 2)
        sheet->column->addWidget(gameSheetText(m3Text(context, QStringLiteral("stars_line"),
                                                      {{QStringLiteral("a"), m3Number(context, (*level.stars)[0])},
                                                       {QStringLiteral("b"), m3Number(context, (*level.stars)[1])}}),
                                               14, QFont::Normal, cardSecondary, Qt::AlignLeft, sheet->card));
    if (best)
        sheet->column->addWidget(gameSheetText(m3Text(context, QStringLiteral("best_n"), {{QStringLiteral("n"), m3Number(context, *best)}}), 14,
                                               QFont::Medium, cardInk, Qt::AlignLeft, sheet->card));
    QPushButton* play = gameSheetButton(m3Text(context, QStringLiteral("play")), QStringLiteral("m3-play"), true, sheet->card);
    // With the sheet as context object, Qt drops the connection when the sheet is destroyed, so
    // the captured pointer is not used afterwards.
    QObject::connect(play, &QPushButton::clicked, sheet, [sheet] { sheet->dismiss(QVariant(true)); });
    sheet->column->addWidget(play);
    // Without a callback there is no challenge button, and so no button that answers false.
    if (onChallenge) {
        QPushButton* challenge = gameSheetButton(m3Text(context, QStringLiteral("challenge")), QStringLiteral("m3-start-challenge"), false, sheet->card);
        challenge->setIcon(veradGlyphButtonIcon(VeradGlyph::crown, 18, gameTokens(context).inkSecondary, context->devicePixelRatioF()));
        QObject::connect(challenge, &QPushButton::clicked, sheet, [sheet] { sheet->dismiss(QVariant(false)); });
        sheet->column->addWidget(challenge);
    }
    // Gives play the keyboard focus, so the space bar can start the level.
    play->setFocus();
    auto opened = VeradOverlayHost::of(context)->open(sheet);
    const VeradOverlay::Result result = co_await std::move(opened);
    // Must come before toBool(): an invalid QVariant converts to false, and a card closed without
    // a choice would then count as a challenge.
    if (!result || !result->isValid()) co_return std::nullopt;
    const bool chosePlay = result->toBool();
    // The card is closed by now: the challenge starts from the map.
    if (!chosePlay && onChallenge) onChallenge();
    co_return chosePlay;
}

} // namespace kavo::match3
