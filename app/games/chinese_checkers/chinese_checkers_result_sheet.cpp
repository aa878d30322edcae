// The Chinese checkers result sheet.
#include "games/chinese_checkers/chinese_checkers_result_sheet.h"

#include "games/cards/cards_result_box.h"
#include "games/chinese_checkers/chinese_checkers_board_painter.h"
#include "games/chinese_checkers/chinese_checkers_seats.h"
#include "games/chinese_checkers/chinese_checkers_strings.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_texts.h"
#include "verad/verad_animation.h"
#include "verad/verad_color.h"
#include "verad/verad_scope.h"
#include "verad/verad_style.h"

#include <QApplication>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo::chinese_checkers {
namespace {

// Shows a match result in a sheet at the bottom. showCcResult puts a CcResultHost into a
// GameSheet; the host builds a CcResultCard from the notifier's current value and replaces the
// whole card on each change, so the card has no update code of its own. The sparkles belong to the
// host rather than the card, which lets their animation run on through a rebuild. The buttons
// reach the sheet through a guarded pointer, because the callbacks are handed down through objects
// that live inside it.
constexpr QRgb kSilver = 0xFF9AA4B2;
constexpr QRgb kBronze = 0xFFC07A45;
// Widths shared by the header and the rows of the ranking table. They are separate layouts, so the
// columns line up because both use these numbers and the same side margins of 6.
constexpr int kPlaceColumn = 38;
constexpr int kMarbleColumn = 22;
constexpr int kHomeColumn = 50;
constexpr int kDistanceColumn = 52;

// Wraps a set colour as a text role. The tokens are ignored, so medal gold looks the same in light
// and dark themes.
GameLineText::Role fixed(QRgb color)
{
    return [color](const VeradTokens&) { return color; };
}

// The card's content and the sparkles of a win behind it; the content follows the notifier.
class CcResultHost final : public QWidget {
public:
    // The make function is kept because it is needed again for each later change, not just for the
    // first card.
    CcResultHost(CcResultNotifier* result, std::function<CcResultCard*(const CcResultData&)> make, QWidget* parent)
        : QWidget(parent), make_(std::move(make))
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        // Decided once, from the result at opening: a later change of place neither adds nor
        // removes the sparkles. An empty myPlace compares unequal to 1, so a spectator gets none.
        if (result->view().myPlace == 1) {
            sparkles_ = new CcSparkles(this);
            sparkles_->setObjectName(QStringLiteral("cc-result-sparkles"));
        }
        rebuild(result->view());
        // With the host as the connection's context, changes stop arriving once the sheet has
        // taken the host down.
        connect(result, &CcResultNotifier::changed, this, [this, result] { rebuild(result->view()); });
    }

protected:
    // The sparkles are not in the layout, since they lie behind the card instead of beside it, so
    // their size has to follow the host by hand.
    void resizeEvent(QResizeEvent*) override
    {
        if (sparkles_ != nullptr) {
            sparkles_->setGeometry(rect());
            sparkles_->lower();
        }
    }

private:
    // Swaps the card for one built from data. The focus must be looked up before the delete, as
    // afterwards there is no old card to compare with; on the first call card_ is still null and
    // no focus is taken.
    void rebuild(const CcResultData& data)
    {
        // The focused button goes with the old card; the new one takes the focus back.
        const bool hadFocus = card_ != nullptr && card_->isAncestorOf(QApplication::focusWidget());
        delete card_;
        card_ = make_(data);
        layout()->addWidget(card_);
        // Keeps the sparkles at the bottom of the stacking order, so the new card is drawn over
        // them.
        if (sparkles_ != nullptr) sparkles_->lower();
        if (hadFocus) card_->setFocus();
    }

    std::function<CcResultCard*(const CcResultData&)> make_;
    CcSparkles* sparkles_ = nullptr;
    CcResultCard* card_ = nullptr;
};

} // namespace

// The value runs evenly from 0 to 1, so it is simply the share of the time gone by. Rise, fall and
// fading are all worked out from it in paintEvent.
CcSparkles::CcSparkles(QWidget* parent) : QWidget(parent), run_(new VeradAnimation(this, 0))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    run_->animateTo(1, kDuration, QEasingCurve::Linear);
}

double CcSparkles::progress() const { return run_->value(); }

void CcSparkles::paintEvent(QPaintEvent*)
{
    const double t = run_->value();
    // Full strength until 0.45, then a straight fade: at t = 0.725 the opacity is 0.275 / 0.55 =
    // 0.5, and at t = 1 it is 0, where the next line stops before a painter is opened.
    const double o = t < 0.45 ? 1.0 : std::clamp((1 - t) / 0.55, 0.0, 1.0);
    if (o <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double W = width();
    const double H = height();
    for (int i = 0; i < 12; ++i) {
        // Odd marbles fly right and even ones left. Marbles 4 and 5 share j = 2 and so mirror each
        // other sideways, but their d is 1 and 2, which gives them different heights and sizes.
        const double s = i % 2 == 1 ? 1 : -1;
        const int j = i / 2;
        const int d = i % 3;
        // The spread starts at 0.35 of its factor and grows to 1.35. Marble 5 has the factor 0.31,
        // so it goes from about 0.11 W to 0.42 W right of the middle; the outermost pair, at
        // 0.445, drifts past the card's edges while fading.
        const double x = W / 2 + s * W * (0.22 + 0.045 * j) * (0.35 + t);
        // A throw under gravity from 40 below the top: the linear term lifts, the square term
        // pulls down. For d = 2 the lift is 0.24, so the peak comes at t = 0.24 / 0.84, about
        // 0.29, some 0.034 H above the start, and the marble ends 0.18 H below it.
        const double y = 40 - (0.16 + 0.04 * d) * H * t + 0.42 * H * t * t;
        paintCcMarble(painter, QPointF(x, y), i % 6, 5.5 + 1.2 * d, false, 0, o);
    }
}

// Builds the whole card once from the model, top to bottom. The three callbacks may be empty; the
// click handlers keep copies and test them before calling.
CcResultCard::CcResultCard(CcResultData data, std::function<void()> onRematch, std::function<void()> onWatch,
                           std::function<void()> onBack, QWidget* parent)
    : CardsResultSheetOf(QStringLiteral("cc-result-card"), std::move(data), parent)
{
    // An empty place is what marks a spectator, and the icon, the title and the watch button all
    // depend on it.
    const std::optional<int> p = model_.myPlace;
    const bool won = p == 1;
    const bool spectator = !p.has_value();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // The flag is what remains for a seated player who did not win. A draw is tested first, so it
    // shows people even to a spectator.
    VeradGlyph glyph = VeradGlyph::flag;
    if (model_.draw) glyph = VeradGlyph::people;
    else if (won || spectator) glyph = VeradGlyph::crown;
    GameLineText::Role iconRole = gameInkSecondary;
    if (won || (spectator && !model_.draw)) iconRole = fixed(kCcGold);
    else if (model_.draw) iconRole = gameAccent;
    auto* icon = new GameGlyph(glyph, 46, iconRole, this);
    icon->setObjectName(QStringLiteral("cc-result-icon"));
    column->addWidget(icon, 0, Qt::AlignHCenter);

    QString title;
    // The order matters: the spectator branch catches the empty place, which is why the last
    // branch may read *p. A spectator without a winner's name gets the plain ranking heading.
    if (model_.draw) title = gameText(this, QStringLiteral("draw"));
    else if (spectator)
        title = model_.winnerName ? ccText(this, QStringLiteral("seat_wins"), {GameTextArg(QStringLiteral("name"), *model_.winnerName)})
                                 : ccText(this, QStringLiteral("ranking"));
    else if (won) title = gameText(this, QStringLiteral("you_won"));
    else title = ccText(this, QStringLiteral("placed_n"), {GameTextArg(QStringLiteral("n"), *p)});
    auto* heading = gameSheetText(title, 24, 800, gameInk, Qt::AlignCenter, this);
    heading->setObjectName(QStringLiteral("cc-result-title"));
    column->addWidget(heading);
    auto* reason = gameSheetText(model_.reason, 15, 400, gameInkSecondary, Qt::AlignCenter, this);
    reason->setObjectName(QStringLiteral("cc-result-reason"));
    column->addWidget(reason);
    if (model_.details) column->addWidget(gameSheetText(*model_.details, 12, 400, gameInkMuted, Qt::AlignCenter, this));
    column->addWidget(table());

    // A blocked rematch replaces the button with a note, even if canRematch is set.
    if (model_.rematchBlocked) {
        auto* blocked = gameSheetText(ccText(this, QStringLiteral("rematch_blocked")), 13, 400, gameInkMuted, Qt::AlignCenter, this);
        blocked->setObjectName(QStringLiteral("cc-rematch-blocked"));
        column->addWidget(blocked);
    } else if (model_.canRematch) {
        // The count appears once the viewer has asked and others are still to answer: asked with 2
        // waiting gives the waiting text with n = 2, asked with 0 waiting falls back to the normal
        // label.
        const QString label = model_.rematchAsked && model_.rematchWaiting > 0
                                  ? ccText(this, QStringLiteral("rematch_wait_n"), {GameTextArg(QStringLiteral("n"), model_.rematchWaiting)})
                                  : gameText(this, QStringLiteral("rematch"));
        auto* rematch = gameSheetButton(label, QStringLiteral("cc-rematch"), true, this);
        rematch->setFixedHeight(50);
        // Asking disables the button; it becomes usable again when a new result with rematchAsked
        // false rebuilds the card.
        rematch->setEnabled(!model_.rematchAsked);
        connect(rematch, &QPushButton::clicked, this, [onRematch] {
            if (onRematch) onRematch();
        });
        column->addWidget(rematch);
    }
    // Independent of the rematch block above. canRematch starts out true and is not checked
    // against the seat, so the data has to clear it for a spectator to see keep watching alone.
    if (spectator) {
        auto* watch = gameSheetButton(ccText(this, QStringLiteral("keep_watching")), QStringLiteral("cc-result-watch"), true, this);
        watch->setFixedHeight(50);
        connect(watch, &QPushButton::clicked, this, [onWatch] {
            if (onWatch) onWatch();
        });
        column->addWidget(watch);
    }
    auto* back = gameSheetButton(gameText(this, QStringLiteral("back")), QStringLiteral("cc-result-back"), false, this);
    back->setFlat(true);
    back->setFixedHeight(44);
    back->setProperty(VeradStyle::kLabelColorProperty, uint(gameTokens(parent).inkSecondary));
    connect(back, &QPushButton::clicked, this, [onBack] {
        if (onBack) onBack();
    });
    column->addWidget(back);
}

QWidget* CcResultCard::table()
{
    auto* box = new cards::CardsResultBox([](const VeradTokens& t) { return t.surfaceRaised; }, 12, this);
    box->setObjectName(QStringLiteral("cc-result-table"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(2);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(6, 0, 6, 0);
    header->setSpacing(0);
    auto* ranking = new GameLineText(ccText(this, QStringLiteral("ranking")), 11, 700, gameInkMuted, box);
    // Covers the first cells of a row: place 38, marble 22 and the gap of 8, together 68.
    ranking->setFixedWidth(kPlaceColumn + kMarbleColumn + 8);
    header->addWidget(ranking);
    header->addStretch(1);
    auto* home = new GameLineText(ccText(this, QStringLiteral("col_home")), 11, 700, gameInkMuted, box);
    home->setFixedWidth(kHomeColumn);
    home->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    header->addWidget(home);
    auto* distance = new GameLineText(ccText(this, QStringLiteral("col_distance")), 11, 700, gameInkMuted, box);
    distance->setFixedWidth(kDistanceColumn);
    distance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    header->addWidget(distance);
    column->addLayout(header);
    // The rows appear in the order they have in the model; nothing here sorts them by place.
    for (const CcResultRow& entry : model_.rows) column->addWidget(row(entry));
    return box;
}

// Builds one line of the table. It starts without a parent and is adopted when table() adds it to
// the box's layout.
QWidget* CcResultCard::row(const CcResultRow& entry)
{
    // The viewer's row is tinted; the others use a colour with zero alpha, so the table's own
    // background shows through.
    auto* line = new cards::CardsResultBox(entry.me ? [](const VeradTokens& t) { return veradOver(t.accentSoft, t.surface); }
                                                    : [](const VeradTokens&) { return QRgb(0); },
                                           12, nullptr);
    line->setObjectName(QStringLiteral("cc-result-row-%1").arg(entry.seat));
    auto* cells = new QHBoxLayout(line);
    cells->setContentsMargins(6, 5, 6, 5);
    cells->setSpacing(0);
    auto* place = new QWidget(line);
    place->setFixedWidth(kPlaceColumn);
    auto* placeRow = new QHBoxLayout(place);
    placeRow->setContentsMargins(0, 0, 0, 0);
    placeRow->setSpacing(2);
    // Places 1 to 3 get a crown of 16; the rest get an equal gap, so the numbers stay in one
    // column.
    if (entry.place >= 1 && entry.place <= 3) {
        const QRgb medal = entry.place == 1 ? kCcGold : entry.place == 2 ? kSilver : kBronze;
        placeRow->addWidget(new CcTintedGlyph(VeradGlyph::crown, medal, place));
        placeRow->itemAt(0)->widget()->setFixedSize(16, 16);
    } else {
        placeRow->addSpacing(16);
    }
    placeRow->addWidget(new GameLineText(QString::number(entry.place), 14, 800, gameInk, place), 1);
    cells->addWidget(place);
    auto* marble = new CcMarbleIcon(entry.color, kMarbleColumn, gameTokens(this).isDark(), line);
    cells->addWidget(marble);
    cells->addSpacing(8);
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    const QString you = gameText(this, QStringLiteral("you"));
    // Marks the viewer's own row, as in "Guest · You". If the name already is the word for "you",
    // it is left alone instead of being doubled.
    const QString name = entry.me && entry.name != you ? entry.name + QStringLiteral(" · ") + you : entry.name;
    names->addWidget(new GameLineText(name, 14, 700, gameInk, line));
    GameLineText::Role stateRole = entry.state == QLatin1String("finished") ? GameLineText::Role(gamePositive) : GameLineText::Role(gameInkMuted);
    // The state is part of the text key, so "active" looks up "state_active". A new state value
    // needs a text of that form.
    names->addWidget(new GameLineText(ccText(this, QStringLiteral("state_") + entry.state), 11, 500, stateRole, line));
    cells->addLayout(names, 1);
    auto* home = new GameLineText(QString::number(entry.home) + QStringLiteral("/10"), 14, 700, gameInk, line);
    home->setFixedWidth(kHomeColumn);
    home->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cells->addWidget(home);
    // A retired seat gets a dash whatever its distance says; for the others ccToGo also needs to
    // know whether the seat has finished.
    const QString toGo = entry.state == QLatin1String("retired") ? QStringLiteral("—")
                                                                 : QString::number(ccToGo(entry.distance, entry.state == QLatin1String("finished")));
    auto* distance = new GameLineText(toGo, 14, 500, gameInkSecondary, line);
    distance->setObjectName(QStringLiteral("cc-result-to-go"));
    distance->setFixedWidth(kDistanceColumn);
    distance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cells->addWidget(distance);
    line->setAccessibleName(QStringLiteral("%1. %2, %3/10").arg(entry.place).arg(name).arg(entry.home));
    return line;
}

// A QCoro task starts running at once, so the sheet is being opened before the caller awaits
// anything. None of the arguments is used after the wait.
QCoro::Task<void> showCcResult(QWidget* context, CcResultNotifier* result, std::function<void()> onLeave,
                               std::function<void()> onRematch, bool closeOnRematch)
{
    auto* sheet = new GameSheet(QStringLiteral("cc-result"), GameSheet::Place::bottom);
    // Becomes null when the sheet is destroyed, so a late button callback skips the dismissal
    // instead of touching a dead sheet.
    const QPointer<GameSheet> held(sheet);
    QWidget* host = new CcResultHost(
        result,
        [held, onLeave, onRematch, closeOnRematch](const CcResultData& data) {
            return new CcResultCard(
                data,
                [held, onRematch, closeOnRematch] {
                    // The sheet is dismissed before onRematch runs, so whatever the callback opens
                    // does not start under it. Without closeOnRematch the sheet stays and shows
                    // the answers through the notifier.
                    if (closeOnRematch && held) held->dismiss();
                    if (onRematch) onRematch();
                },
                [held] {
                    if (held) held->dismiss();
                },
                [held, onLeave] {
                    if (held) held->dismiss();
                    if (onLeave) onLeave();
                });
        },
        sheet->card);
    sheet->column->addWidget(host);
    auto opened = VeradOverlayHost::of(context)->open(sheet);
    (void)co_await std::move(opened);
}

} // namespace kavo::chinese_checkers
