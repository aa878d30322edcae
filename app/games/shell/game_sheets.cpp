// The result card, confirmation dialog, settings sheet and spectator result as overlays.
#include "games/shell/game_sheets.h"

#include "games/shell/game_switch_settings.h"

#include "games/shell/game_sheet.h"

#include "games/shell/game_animations.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_texts.h"
#include "verad/verad_color.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_scope.h"
#include "verad/verad_shadow_paint.h"
#include "verad/verad_style.h"
#include "verad/verad_switch.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_tokens.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo {
namespace {

using Role = GameLineText::Role;

// Closes the sheet, then runs the callback, which may open the next screen over a settled host.
void closeThen(GameSheet* sheet, const std::function<void()>& callback)
{
    sheet->dismiss();
    // An empty callback is allowed; the button then just closes the sheet.
    if (callback) callback();
}

// Drops the overlay's result for callers that wait only for the closing. The task is taken by
// value so that the coroutine owns it while it is suspended.
QCoro::Task<void> whenClosed(QCoro::Task<VeradOverlay::Result> task)
{
    (void)co_await std::move(task);
}

QCoro::Task<bool> confirmed(QCoro::Task<VeradOverlay::Result> task)
{
    const VeradOverlay::Result result = co_await std::move(task);
    // A sheet closed without a value counts as a refusal, the same as dismiss(false);
    // dismiss(true) is what gives true.
    co_return result.has_value() && result->toBool();
}

// A glyph as a button icon, drawn at twice the size so it stays sharp on dense screens.
QIcon glyphIcon(VeradGlyph glyph, QRgb color)
{
    // 40 device pixels at a ratio of 2 make 20 logical ones, which is why the glyph is painted at
    // 20 by 20. A new pixmap has undefined content, hence the transparent fill.
    QPixmap pixmap(40, 40);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintVeradGlyph(painter, glyph, QSizeF(20, 20), color, 2);
    // The painter has to release the pixmap before the icon takes its copy.
    painter.end();
    return QIcon(pixmap);
}

// Puts the icon at the current end of the column, so it must be called before the title is added.
void addIcon(GameSheet* sheet, VeradGlyph glyph, Role role)
{
    auto* icon = new GameGlyph(glyph, 56, std::move(role), sheet->card);
    icon->setObjectName(QStringLiteral("game-result-icon"));
    sheet->column->addWidget(icon, 0, Qt::AlignHCenter);
    sheet->column->addSpacing(4);
}

// A result's detail joins its parts with " · ": a line breaks between parts, never inside one ("11 × 11",
// "21 stones played").
QLabel* resultDetail(const QString& detail, QWidget* card)
{
    QLabel* label = gameSheetText(gameWholeParts(detail), 13, 400, gameInkMuted, Qt::AlignCenter, card);
    label->setObjectName(QStringLiteral("game-result-detail"));
    // The accessible name keeps the detail with its ordinary spaces; the shown text has no-break
    // spaces in their place.
    label->setAccessibleName(detail);
    return label;
}

} // namespace

// This is a plain function that returns a task, not a coroutine: the sheet is built and handed to
// the overlay host before it returns, and context is read only during the call. The handlers keep
// copies of the callbacks, so the caller's own need not outlive the call.
QCoro::Task<void> showGameResult(QWidget* context, std::optional<QString> detail, GameResultKind kind,
                                 std::function<void()> onPrimary, std::function<void()> onSecondary,
                                 QString primaryLabel, QString reason, std::optional<QString> secondaryLabel)
{
    auto* sheet = new GameSheet(QStringLiteral("game-result"), GameSheet::Place::bottom);
    // Indexed by the numeric value of GameResultKind, so the order must stay win, lose, draw. A
    // new kind needs an entry here as well as a case below.
    static constexpr const char* titles[] = {"you_won", "you_lost", "draw"};
    switch (kind) {
    case GameResultKind::win: addIcon(sheet, VeradGlyph::crown, [](const VeradTokens& t) { return t.positive; }); break;
    case GameResultKind::lose: addIcon(sheet, VeradGlyph::flag, gameInkSecondary); break;
    case GameResultKind::draw: addIcon(sheet, VeradGlyph::people, [](const VeradTokens& t) { return t.accent; }); break;
    }
    // The array holds text keys, not texts: lose is 1, picks "you_lost", and gameText turns that
    // into the title shown.
    auto* title = gameSheetText(gameText(context, QString::fromLatin1(titles[int(kind)])), 26, 800, gameInk, Qt::AlignCenter, sheet->card);
    title->setObjectName(QStringLiteral("game-result-title"));
    sheet->column->addWidget(title);
    sheet->column->addWidget(gameSheetText(reason, 15, 400, gameInkSecondary, Qt::AlignCenter, sheet->card));
    if (detail) sheet->column->addWidget(resultDetail(*detail, sheet->card));
    sheet->column->addSpacing(8);
    auto* primary = gameSheetButton(primaryLabel, QStringLiteral("game-result-primary"), true, sheet->card);
    sheet->column->addWidget(primary);
    // The sheet is the connection's context object, so the handler cannot run once the sheet is
    // destroyed.
    QObject::connect(primary, &QPushButton::clicked, sheet, [sheet, onPrimary] { closeThen(sheet, onPrimary); });
    // Without a label there is no second button, and onSecondary is then never called, even if it
    // was given.
    if (secondaryLabel) {
        auto* secondary = gameSheetButton(*secondaryLabel, QStringLiteral("game-result-secondary"), false, sheet->card);
        secondary->setFlat(true);
        secondary->setProperty(VeradStyle::kLabelColorProperty, uint(gameTokens(context).inkSecondary));
        sheet->column->addWidget(secondary);
        QObject::connect(secondary, &QPushButton::clicked, sheet, [sheet, onSecondary] { closeThen(sheet, onSecondary); });
    }
    // Made after the other children and set before the sheet opens; GameSheet::layoutPanel sizes
    // it to the card and lowers it beneath the texts and buttons.
    if (kind == GameResultKind::win) sheet->confetti = new GameConfetti(sheet->card);
    return whenClosed(VeradOverlayHost::of(context)->open(sheet));
}

// Both buttons close the sheet with a bool, and confirmed turns the overlay's optional result into
// the answer. The caller does the confirmed step itself after awaiting the task; nothing is run
// from here.
QCoro::Task<bool> showGameConfirm(QWidget* context, QString message, QString confirmLabel, QString title, bool destructive)
{
    auto* sheet = new GameSheet(QStringLiteral("game-confirm"), GameSheet::Place::centre);
    sheet->card->setAccessibleName(title);
    sheet->column->addWidget(gameSheetText(title, 18, 700, gameInk, Qt::AlignLeading | Qt::AlignVCenter, sheet->card));
    // The line height sends the message through the rich text path of gameSheetText, where
    // newlines in it are kept as line breaks.
    sheet->column->addWidget(gameSheetText(message, 14, 400, gameInkSecondary, Qt::AlignLeading | Qt::AlignVCenter, sheet->card, 1.4));
    sheet->column->addSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* cancel = gameSheetButton(gameText(context, QStringLiteral("cancel")), QStringLiteral("game-confirm-cancel"), false, sheet->card);
    auto* confirm = gameSheetButton(confirmLabel, QStringLiteral("game-confirm-ok"), true, sheet->card);
    confirm->setProperty(VeradStyle::kDestructiveProperty, destructive);
    // Equal stretch factors share out the row's width evenly between the two buttons, apart from
    // what their minimum widths demand.
    row->addWidget(cancel, 1);
    row->addWidget(confirm, 1);
    sheet->column->addLayout(row);
    QObject::connect(cancel, &QPushButton::clicked, sheet, [sheet] { sheet->dismiss(false); });
    QObject::connect(confirm, &QPushButton::clicked, sheet, [sheet] { sheet->dismiss(true); });
    return confirmed(VeradOverlayHost::of(context)->open(sheet));
}

// The rows come by value because the two shared ones are appended to them. Each row turns into a
// line with a switch, the switches are paired with their value functions, and one sync function
// then keeps them all in step with their sources.
QCoro::Task<void> showGameSwitchSheet(QWidget* context, GameFeedback& feedback, std::vector<GameSwitchRow> rows,
                                      GameSwitchSettings* settings, QWidget* lead)
{
    auto* sheet = new GameSheet(QStringLiteral("game-settings"), GameSheet::Place::bottom);
    sheet->column->setSpacing(4);
    // Adding the lead to the card's layout makes it a child of the card, so it is destroyed along
    // with the sheet.
    if (lead != nullptr) sheet->column->addWidget(lead);
    // The handlers can outlive this call, and the feedback could go while the sheet is still open.
    // The guarded pointer then turns null: the switches read as off and setting them does nothing.
    const QPointer<GameFeedback> shared(&feedback);
    // Appended after the game's own rows, so sound and vibration come last; with no game rows they
    // are the only two.
    rows.push_back({VeradGlyph::music, gameText(context, QStringLiteral("sound")), std::nullopt, QStringLiteral("game-sound-switch"),
                    [shared] { return shared && shared->sound(); },
                    [shared](bool on) {
                        if (shared) (void)shared->setSound(on);
                    }});
    rows.push_back({VeradGlyph::device, gameText(context, QStringLiteral("haptics")), std::nullopt, QStringLiteral("game-haptics-switch"),
                    [shared] { return shared && shared->haptics(); },
                    [shared](bool on) {
                        if (shared) (void)shared->setHaptics(on);
                    }});
    std::vector<std::pair<VeradSwitch*, std::function<bool()>>> switches;
    for (GameSwitchRow& item : rows) {
        auto* line = new QHBoxLayout;
        line->setSpacing(12);
        line->addWidget(new GameGlyph(item.glyph, 22, gameInkSecondary, sheet->card));
        auto* words = new QVBoxLayout;
        words->setSpacing(2);
        words->addWidget(new GameLineText(item.title, 15, 500, gameInk, sheet->card));
        // The second line wraps whole rather than stopping mid-sentence.
        if (item.subtitle) words->addWidget(gameSheetText(*item.subtitle, 12, 400, gameInkSecondary, Qt::AlignLeading | Qt::AlignTop, sheet->card));
        line->addLayout(words, 1);
        // The initial false is a placeholder; sync gives the switch its real value before the
        // sheet opens.
        auto* toggle = new VeradSwitch(false, sheet->card);
        toggle->setObjectName(item.key);
        toggle->setAccessibleName(item.title);
        line->addWidget(toggle);
        sheet->column->addLayout(line);
        // The handler passes the wish to the row's setter and leaves the switch alone; the switch
        // is set from the source when a changed signal runs sync. The setter is copied because
        // rows ends with this call.
        QObject::connect(toggle, &VeradSwitch::changeRequested, sheet, [set = item.set](bool on) { set(on); });
        switches.emplace_back(toggle, item.value);
    }
    // Reads each value afresh and writes it to its switch, so one change signal is enough for all
    // rows, whichever of them changed. The plain switch pointers hold because the switches live in
    // the sheet's card, and the connections below have the sheet as their context.
    const auto sync = [switches] {
        for (const auto& [toggle, value] : switches) toggle->setValue(value());
    };
    sync();
    QObject::connect(&feedback, &GameFeedback::changed, sheet, sync);
    // A game with rows of its own passes its settings here, so that their changes reach the
    // switches too; showGameSettings has none and passes null.
    if (settings != nullptr) QObject::connect(settings, &GameSwitchSettings::changed, sheet, sync);
    return whenClosed(VeradOverlayHost::of(context)->open(sheet));
}

// No rows, settings or lead: the sheet shows just sound and vibration.
QCoro::Task<void> showGameSettings(QWidget* context, GameFeedback& feedback) { return showGameSwitchSheet(context, feedback, {}, nullptr); }

// The content sits in a body inside a scroll area, and the scroll area alone fills the card. A low
// window thus shortens the view while the body keeps its height and scrolls, buttons included.
QCoro::Task<void> showSpectatorResult(QWidget* context, std::optional<QString> detail, bool draw, QString leaveLabel,
                                      std::function<void()> onLeave, QString reason, QString title, QString watchLabel)
{
    auto* sheet = new GameSheet(QStringLiteral("spectator-result"), GameSheet::Place::bottom, 0.9);
    // The body below brings the same margins that GameSheet gives its column. Kept in both places
    // they would add up; kept in the body they scroll with the content, and the view reaches the
    // card's edges.
    sheet->column->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(sheet->card);
    VeradStyle::applyToScrollBars(scroll);
    scroll->setObjectName(QStringLiteral("spectator-result-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The body takes the width of the view, so its texts wrap to it; with the horizontal bar
    // switched off, anything wider could not be reached by a bar.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The card shows through: the scroll area paints nothing of its own.
    QPalette clear = scroll->palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    scroll->setPalette(clear);
    scroll->setAutoFillBackground(false);
    // The viewport is a widget of its own with its own background, so clearing the scroll area
    // alone would not be enough.
    scroll->viewport()->setPalette(clear);
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget;
    body->setPalette(clear);
    body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(10);
    // The two lambdas have different types, so each is wrapped in Role to give the conditional one
    // common type. A draw shows people, a decided game the crown.
    auto* icon = new GameGlyph(draw ? VeradGlyph::people : VeradGlyph::crown, 56,
                               draw ? Role([](const VeradTokens& t) { return t.accent; })
                                    : Role([](const VeradTokens& t) { return t.warningFill; }),
                               body);
    icon->setObjectName(QStringLiteral("game-result-icon"));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(gameSheetText(title, 24, 800, gameInk, Qt::AlignCenter, body));
    column->addWidget(gameSheetText(reason, 15, 400, gameInkSecondary, Qt::AlignCenter, body));
    if (detail) column->addWidget(resultDetail(*detail, body));
    column->addSpacing(8);
    auto* watch = gameSheetButton(watchLabel, QStringLiteral("spectator-result-watch"), true, body);
    watch->setIcon(glyphIcon(VeradGlyph::eye, gameTokens(context).onAccent));
    // Matches the 20 logical pixels that glyphIcon draws, so the icon is not rescaled.
    watch->setIconSize(QSize(20, 20));
    column->addWidget(watch);
    auto* leave = gameSheetButton(leaveLabel, QStringLiteral("spectator-result-leave"), false, body);
    leave->setFlat(true);
    column->addWidget(leave);
    // The body is handed over once its layout is filled, and the scroll area owns it from then on.
    scroll->setWidget(body);
    sheet->column->addWidget(scroll);
    // Closes without a callback: a spectator who goes on watching just gets the board back.
    QObject::connect(watch, &QPushButton::clicked, sheet, [sheet] { sheet->dismiss(); });
    QObject::connect(leave, &QPushButton::clicked, sheet, [sheet, onLeave] { closeThen(sheet, onLeave); });
    // The scroll area wants the body's full height, up to the sheet's limit.
    scroll->setMinimumHeight(0);
    scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The maximum keeps the view from growing past its content, and the minimum of 0 lets the
    // sheet's limit press it lower. A body that wants 420 gets up to 420 in a high window and
    // scrolls in a lower one.
    const auto fit = [scroll, body] { scroll->setMaximumHeight(body->sizeHint().height()); };
    fit();
    return whenClosed(VeradOverlayHost::of(context)->open(sheet));
}

} // namespace kavo
