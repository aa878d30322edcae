// The result overlay of a finished solo level.
#include "games/match3/match3_result_overlay.h"

#include "games/match3/match3_game.h"
#include "games/match3/match3_gem_rain.h"
#include "games/match3/match3_hud.h"
#include "games/match3/match3_number.h"
#include "games/match3/match3_sfx.h"
#include "games/match3/match3_stars_reveal.h"
#include "games/match3/match3_strings.h"
#include "games/shell/game_rounded_fill.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_texts.h"
#include "verad/verad_animation.h"
#include "verad/verad_motion.h"
#include "verad/verad_tokens.h"

#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo::match3 {

namespace {

// Lays a veil and a result card over a finished level's page. The constructor reads the game once,
// builds the contents for a win or a loss and connects the buttons to the given callbacks. The
// first show starts the entrance animation, whose value both slides the card in place() and
// darkens the veil in paintEvent(). Resizes of the parent arrive through an event filter and run
// the same placement. The score lines run their own count-up, and under reduced motion both they
// and the entrance jump to their end values.
QEasingCurve resultEaseOutCubic()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1, 1));
    return curve;
}

// Passed to gameSheetText as functions of the tokens, so the colour is picked from a token set and
// not fixed here.
QRgb resultInk(const VeradTokens& t) { return t.ink; }
QRgb resultSecondary(const VeradTokens& t) { return t.inkSecondary; }
QRgb resultDanger(const VeradTokens& t) { return t.danger; }

// One score line: the label filling the width and the value counting up from 0 at the right.
class ResultLine final : public QWidget {
public:
    // Counting starts at construction, not at the first show. The members are set before the body
    // runs, which text() relies on for the sign.
    ResultLine(QString label, std::int64_t value, bool big, bool plus, QWidget* parent)
        : QWidget(parent), label_(std::move(label)), value_(value), big_(big), plus_(plus), count_(new VeradAnimation(this, 0))
    {
        setFixedHeight(big ? 34 : 26);
        // Names the final value, so a screen reader does not get a number from the middle of the
        // count.
        setAccessibleName(label_ + QStringLiteral(" ") + text(double(value_)));
        if (VeradMotion::reduceMotion(this)) count_->jumpTo(double(value_));
        else count_->animateTo(double(value_), std::chrono::milliseconds(Match3ResultOverlay::kCountMs), resultEaseOutCubic());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const VeradTokens& t = gameTokens(this);
        QFont label = font();
        label.setPixelSize(big_ ? 16 : 15);
        label.setWeight(big_ ? QFont::ExtraBold : QFont::Medium);
        p.setFont(label);
        p.setPen(QColor::fromRgba(big_ ? t.ink : t.inkSecondary));
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, label_);
        QFont value = font();
        value.setPixelSize(big_ ? 22 : 15);
        value.setWeight(QFont::Black);
        p.setFont(value);
        // The pen set for the label is still active, so the value takes the same colour; both use
        // the whole rect and differ in alignment.
        p.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, text(count_->value()));
    }

private:
    [[nodiscard]] QString text(double shown) const
    {
        // The running value is fractional, so it is rounded to whole points: 1234.6 shows as 1235.
        // With plus_ set, zero reads "+0".
        return (plus_ ? QStringLiteral("+") : QString()) + m3Number(this, std::llround(shown));
    }

    QString label_;
    std::int64_t value_;
    bool big_;
    bool plus_;
    VeradAnimation* count_;
};

// "New best!" in gold on a faint gold badge.
class ResultBadge final : public QWidget {
public:
    ResultBadge(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text))
    {
        setObjectName(QStringLiteral("m3-new-best"));
        setAccessibleName(text_);
        QFont f = font();
        f.setPixelSize(14);
        f.setWeight(QFont::ExtraBold);
        setFont(f);
        // Measured with the same font that was just set for painting; the extra 28 leaves 14 px on
        // each side of the text.
        setFixedSize(QFontMetrics(f).horizontalAdvance(text_) + 28, 28);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        gameFillRounded(p, QRectF(rect()), QColor(0xFF, 0xC2, 0x3D, 46), 12);
        p.setPen(QColor::fromRgba(0xFFE08A00));
        p.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    QString text_;
};

// The card: the surface colour, rounded, with the floating shadow in light mode.
class ResultCard final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const VeradTokens& t = gameTokens(this);
        // The widget is larger than the visible card, and the inset holds the shadow. The widest
        // shadow layer reaches 5 px past the sides and 13 px below the box, within the 8 and 16 px
        // kept free.
        const QRectF box = QRectF(rect()).adjusted(8, 4, -8, -16);
        if (!t.isDark())
            for (int i = 0; i < 6; ++i) {
                // Six faint layers, each 1 px larger and all shifted 8 px down, add up to a soft
                // edge: one has an alpha of 7 in 255, and all six together cover about 15%.
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0x14, 0x15, 0x1A, 7));
                p.drawRoundedRect(box.adjusted(-i, -i + 8, i, i + 8), 30 + i, 30 + i);
            }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(t.surface));
        p.drawRoundedRect(box, 30, 30);
    }
};

} // namespace

// params.game and parent are dereferenced unchecked and must not be null. The animation's callback
// uses card_, which is created further down, so the animation must not run before construction
// ends; showEvent() starts it.
Match3ResultOverlay::Match3ResultOverlay(GameFeedback& feedback, Params params, QWidget* parent)
    : QWidget(parent), entrance_(new VeradAnimation(this, 0, [this] {
          place();
          update();
      }))
{
    setObjectName(QStringLiteral("m3-result"));
    const Match3Game& game = *params.game;
    const bool won = game.status() == Match3Status::won;
    // Any status other than won or stuck reads as out of moves.
    headline_ = won ? m3Text(this, QStringLiteral("level_complete"))
                : game.status() == Match3Status::stuck ? m3Text(this, QStringLiteral("stuck"))
                                                       : m3Text(this, QStringLiteral("out_of_moves"));
    // Created before the card because Qt stacks later siblings above earlier ones. Stays null for
    // a loss or under reduced motion, so users of rain_ have to check it.
    if (won && !VeradMotion::reduceMotion(this)) {
        rain_ = new M3GemRain(this); // behind the card, letting input through
        rain_->setGeometry(rect());
    }
    card_ = new ResultCard(this);
    card_->setObjectName(QStringLiteral("m3-result-card"));
    auto* column = new QVBoxLayout(card_);
    // The first number in each sum repeats ResultCard's shadow inset and the second is the padding
    // inside the visible card; a change to the inset has to be made in both places.
    column->setContentsMargins(8 + 24, 4 + 22, 8 + 24, 16 + 20);
    column->setSpacing(8);
    column->addWidget(gameSheetText(m3Text(this, QStringLiteral("level_n"), {{QStringLiteral("n"), QString::number(game.spec().id)}}), 14,
                                    QFont::Bold, resultSecondary, Qt::AlignHCenter, card_));
    column->addWidget(gameSheetText(headline_, 28, QFont::Black, won ? resultInk : resultDanger, Qt::AlignHCenter, card_));
    if (won) {
        // The lambda holds a reference to feedback, which therefore has to outlive the stars'
        // reveal.
        reveal_ = new M3StarsReveal(game.stars(), [&feedback](int i) { m3Play(feedback, M3Sfx::star, i); }, card_);
        column->addWidget(reveal_, 0, Qt::AlignHCenter);
    } else {
        column->addWidget(gameSheetText(m3Text(this, QStringLiteral("goals_left")), 14.5, QFont::Normal, resultSecondary, Qt::AlignHCenter, card_));
        auto* chips = new QHBoxLayout;
        chips->setSpacing(8);
        chips->addStretch(1);
        const M3HudState hud = M3HudState::of(game);
        // Every goal of the level gets a chip, including goals already reached; the stretches at
        // both ends centre the row.
        for (const Match3Goal& goal : game.spec().goals) chips->addWidget(new M3GoalChip(art_, goal, hud, false, card_));
        chips->addStretch(1);
        column->addLayout(chips);
    }
    column->addSpacing(6);
    column->addWidget(new ResultLine(m3Text(this, QStringLiteral("score")), game.score(), false, false, card_));
    if (won) {
        bonusLine_ = true;
        // With 5 moves left the label ends in "(5 × 150)", while the amount shown comes from
        // game.bonus(). The 150 is plain text here, so a change to the bonus rule has to be
        // repeated in it.
        const QString label = m3Text(this, QStringLiteral("moves_bonus")) + QStringLiteral(" (") + QString::number(game.movesLeft()) +
                              QStringLiteral(" × 150)");
        column->addWidget(new ResultLine(label, game.bonus(), false, true, card_));
    }
    auto* divider = new QWidget(card_);
    divider->setFixedHeight(18);
    column->addWidget(divider);
    column->addWidget(new ResultLine(m3Text(this, QStringLiteral("final_score")), game.score() + game.bonus(), true, false, card_));
    // A new best reported for a lost level is not shown.
    if (params.newBest && won) {
        newBestShown_ = true;
        column->addSpacing(8);
        column->addWidget(new ResultBadge(m3Text(this, QStringLiteral("new_best")), card_), 0, Qt::AlignHCenter);
    }
    column->addSpacing(10);
    // A won level with an empty onNext, as on the last level, gets "Try again" as its main button,
    // just like a lost one.
    const bool next = won && params.onNext;
    main_ = gameSheetButton(m3Text(this, next ? QStringLiteral("next_level") : QStringLiteral("try_again")),
                            next ? QStringLiteral("m3-next") : QStringLiteral("m3-retry"), true, card_);
    main_->setMinimumHeight(52);
    // The connection keeps its own copy of the callback, as params ends with the constructor.
    // onRetry and onLevels are connected without a check, so callers must set both.
    connect(main_, &QPushButton::clicked, this, next ? params.onNext : params.onRetry);
    column->addWidget(main_);
    auto* row = new QHBoxLayout;
    // Beside "Next level" only: on the last level "Try again" is the main button already.
    if (next) {
        auto* again = gameSheetButton(m3Text(this, QStringLiteral("try_again")), QStringLiteral("m3-retry-row"), false, card_);
        again->setMinimumHeight(44);
        connect(again, &QPushButton::clicked, this, params.onRetry);
        row->addWidget(again, 1);
    }
    auto* levels = gameSheetButton(m3Text(this, QStringLiteral("to_levels")), QStringLiteral("m3-levels"), false, card_);
    levels->setMinimumHeight(44);
    connect(levels, &QPushButton::clicked, this, params.onLevels);
    row->addWidget(levels, 1);
    column->addLayout(row);

    // Lets eventFilter() see the parent's resizes; the geometry is also set once here, as no
    // resize may follow.
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    place();
}

QList<QPushButton*> Match3ResultOverlay::buttons() const { return card_->findChildren<QPushButton*>(); }

double Match3ResultOverlay::entrance() const { return entrance_->value(); }

void Match3ResultOverlay::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget hidden and shown again gets another show event; the flag keeps the entrance from
    // replaying and the focus from being taken again.
    if (started_) return;
    started_ = true;
    if (VeradMotion::reduceMotion(this)) entrance_->jumpTo(1);
    else entrance_->animateTo(1, std::chrono::milliseconds(kEntranceMs), resultEaseOutCubic());
    main_->setFocus();
}

bool Match3ResultOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // Falls through to the base filter, which does not consume the event, so the parent still
    // handles its own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void Match3ResultOverlay::place()
{
    if (rain_) rain_->setGeometry(rect());
    // The 16 is the shadow inset of both sides, so the visible card is at most 420 px wide and
    // keeps 20 px to each edge. A 360 px page gives a widget of 336 and a visible card of 320.
    const int w = std::min(420 + 16, width() - 40 + 16);
    card_->setFixedWidth(std::max(w, 200));
    // Asked after the width is fixed, since wrapped text changes the height. heightForWidth()
    // returns -1 where the height does not depend on the width, and then the size hint is used.
    const int h = std::min(card_->heightForWidth(card_->width()) > 0 ? card_->heightForWidth(card_->width()) : card_->sizeHint().height(),
                           height() - 40);
    card_->setFixedHeight(std::max(h, 100));
    const double v = entrance_->value();
    // The card starts 40 px below the centre and rises with the entrance: 20 px at 0.5, none at 1.
    card_->move((width() - card_->width()) / 2, (height() - card_->height()) / 2 + int(std::lround((1 - v) * 40)));
}

void Match3ResultOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The veil's alpha grows from 0 to 115 of 255 along with the card's slide.
    p.fillRect(rect(), QColor(0, 0, 0, int(std::lround(255 * 0.45 * entrance_->value()))));
}

} // namespace kavo::match3
