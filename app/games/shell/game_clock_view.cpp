// The seat clock: remaining time on monotonic time, its text in tabular cells, its colours, its tick.
#include "games/shell/game_clock_view.h"

#include "base/clock.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_texts.h"
#include "verad/verad_animation.h"
#include "verad/verad_color.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_tokens.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// Counts one seat's time down without storing a running counter: the time left is computed anew
// from the state's remaining time, its reference instant and the clock's monotonic time. setState
// replaces the state, syncTimer starts the tick only while the clock runs and is visible, and each
// tick re-arms itself, refreshes the text and colours, then raises the time-out or the low-time
// cue. Colour changes pass through followLook, which fades from from_ to to_ along change_, and
// painting reads the mixed result.
constexpr QRgb kWhite = 0xFFFFFFFF;

QFont clockFont() { return veradPlainFont(20, 800); }

double digitCell(const QFontMetricsF& metrics)
{
    double widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit) widest = std::max(widest, metrics.horizontalAdvance(QChar(digit)));
    return widest;
}

// Every digit centred in a cell of the widest digit's width, so the text never shifts as it counts.
double tabularWidth(const QString& text, const QFontMetricsF& metrics)
{
    const double cell = digitCell(metrics);
    double width = 0;
    for (const QChar c : text) width += c.isDigit() ? cell : metrics.horizontalAdvance(c);
    return width;
}

} // namespace

// Whole seconds round up and tenths are cut off: 20'001 ms reads 0:21, 20'000 reads 0:20, 19'999
// reads 19.9. Because of the cut, 0.0 already shows during the last 99 ms before the time is out.
QString gameClockText(std::int64_t leftMillis)
{
    const std::int64_t left = std::max<std::int64_t>(0, leftMillis);
    if (left >= 20'000) {
        const std::int64_t s = (left + 999) / 1000;
        // The test is on the rounded seconds, so 3'599'001 ms becomes 3600 s and reads 1:00:00,
        // not 60:00.
        if (s < 3600) return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
        return QStringLiteral("%1:%2:%3")
            .arg(s / 3600)
            .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral("%1.%2").arg(left / 1000).arg((left % 1000) / 100);
}

struct GameClockView::Timer {
    explicit Timer(Clock& clock) : timer(clock) {}
    ClockTimer timer;
};

GameClockView::GameClockView(Clock& clock, std::function<void()> onTimeout, GameClockState state, QWidget* parent)
    : QWidget(parent), clock_(clock), onTimeout_(std::move(onTimeout)), state_(state),
      timer_(std::make_unique<Timer>(clock)), change_(new VeradAnimation(this, 1.0))
{
    setObjectName(QStringLiteral("game-clock"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text());
    // Both ends start equal and change_ starts at 1, so the first look appears without a fade.
    from_ = to_ = targetLook();
    veradWatchScopes(this, [this] { followLook(); });
}

GameClockView::~GameClockView() = default;

void GameClockView::setState(GameClockState state)
{
    const bool runningChanged = state.running != state_.running;
    // A repeated state with the same reference keeps fired_, so it cannot report the same time-out
    // twice.
    if (runningChanged || !(state.reference == state_.reference)) fired_ = false;
    state_ = state;
    // The tick is left alone on other updates; restarting it each time would put it off for as
    // long as updates came faster than kTick.
    if (runningChanged) syncTimer();
    setAccessibleName(text());
    followLook();
    update();
}

std::int64_t GameClockView::left() const
{
    if (!state_.running) return std::max<std::int64_t>(0, state_.remainingMillis);
    // With 30'000 ms remaining at the reference and 12'500 ms elapsed since, 17'500 are left.
    return std::max<std::int64_t>(0, state_.remainingMillis - gameElapsedMillis(state_.reference, gameNow(clock_)));
}

bool GameClockView::isTicking() const { return timer_->timer.isActive(); }

void GameClockView::syncTimer()
{
    timer_->timer.stop();
    if (state_.running && isVisible()) timer_->timer.start(kTick, [this] { tick(); });
}

void GameClockView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!isTicking()) syncTimer();
}

void GameClockView::hideEvent(QHideEvent* event)
{
    // Nobody sees it: no ticks until it is shown again.
    timer_->timer.stop();
    QWidget::hideEvent(event);
}

void GameClockView::tick()
{
    // Re-armed before the early returns, so ticking goes on at zero and a time-out held back by
    // the guard below is tried again on a later tick.
    timer_->timer.start(kTick, [this] { tick(); });
    if (!isVisible()) return;
    const std::int64_t now = left();
    const GameInstant instant = gameNow(clock_);
    setAccessibleName(gameClockText(now));
    followLook();
    update();
    // The division drops fractions, so "> 2" needs three full seconds: 2'999'999 µs gives 2 and
    // waits, 3'000'000 gives 3 and passes.
    if (now == 0 && !fired_ &&
        (!lastTimeoutMonotonic_ || (instant.monotonicMicros - *lastTimeoutMonotonic_) / 1'000'000 > 2)) {
        fired_ = true;
        lastTimeoutMonotonic_ = instant.monotonicMicros;
        if (onTimeout_) onTimeout_();
        return;
    }
    if (now > 0 && now <= state_.lowTimeMillis) {
        // Several ticks fall within one second; 9'900 and 9'700 ms both round up to 10, so the cue
        // plays once for them.
        const int second = int((now + 999) / 1000);
        if (second != lastAnnounced_) {
            lastAnnounced_ = second;
            if (state_.feedback != nullptr) state_.feedback->play(GameCue::lowTime, std::nullopt, 0.8);
        }
    }
}

GameClockView::Look GameClockView::targetLook() const
{
    const VeradTokens& t = gameTokens(this);
    const bool warn = warning();
    if (!state_.running) return {t.surfaceRaised, warn ? t.danger : t.inkSecondary};
    return {warn ? t.danger : t.ink, t.isDark() && !warn ? t.canvas : kWhite};
}

void GameClockView::followLook()
{
    const Look target = targetLook();
    // Ticks call this every 200 ms; without the return each would restart the fade.
    if (target == to_) return;
    // The colours on screen are read before to_ changes, since they are mixed from both ends; a
    // change in mid-fade thus continues without a jump.
    from_ = {fillColor(), textColor()};
    to_ = target;
    change_->jumpTo(0);
    change_->animateTo(1, std::chrono::milliseconds(100), QEasingCurve(QEasingCurve::Linear));
}

QRgb GameClockView::fillColor() const { return veradLerp(from_.fill, to_.fill, change_->value()); }
QRgb GameClockView::textColor() const { return veradLerp(from_.text, to_.text, change_->value()); }

QSize GameClockView::sizeHint() const
{
    const QFontMetricsF metrics(clockFont());
    // Wide enough for the longest text of its range, so the box keeps its width while counting.
    const QString widest = state_.remainingMillis >= 3'600'000 ? QStringLiteral("0:00:00") : QStringLiteral("00:00");
    return {int(std::ceil(tabularWidth(widest, metrics))) + 24, int(std::ceil(metrics.height())) + 10};
}

void GameClockView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(box, QColor::fromRgba(fillColor()));
    const QFont font = clockFont();
    const QFontMetricsF metrics(font);
    const QString shown = text();
    const double cell = digitCell(metrics);
    double x = (width() - tabularWidth(shown, metrics)) / 2;
    const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(textColor()));
    for (const QChar c : shown) {
        const double advance = metrics.horizontalAdvance(c);
        const double w = c.isDigit() ? cell : advance;
        // A digit 8 wide in a cell of 12 moves right by 2, while other characters keep their own
        // advance, the same widths tabularWidth adds up for the centring.
        painter.drawText(QPointF(x + (w - advance) / 2, baseline), QString(c));
        x += w;
    }
}

} // namespace kavo
