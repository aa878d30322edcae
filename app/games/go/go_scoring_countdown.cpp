// The counting phase's countdown.
#include "games/go/go_scoring_countdown.h"

#include "games/go/go_strings.h"
#include "games/shell/game_texts.h"
#include "verad/verad_color.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_tokens.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kavo::go {
namespace {

QFont countdownFont() { return veradPlainFont(12.5, 700); }

std::int64_t clampLeft(std::int64_t millis) { return std::clamp<std::int64_t>(millis, 0, kGoScoringMaxMillis); }

} // namespace

// Works in two parts: the time left when the state arrived, then the local time gone since. The
// device's wall clock enters the first part only when the server sent no time.
std::int64_t goScoringLeft(std::int64_t deadline, std::optional<std::int64_t> serverNow, const GameInstant& receivedAt,
                           const GameInstant& now)
{
    const std::int64_t base = serverNow.value_or(receivedAt.wall.millis());
    // A negative elapsed time counts as none, so it cannot lengthen the countdown.
    const std::int64_t elapsed = std::max<std::int64_t>(0, gameElapsedMillis(receivedAt, now));
    // The inner clamp comes before the subtraction so that a distant deadline still counts down.
    // With 200 s to go and 5 s elapsed the result is 115 s; clamping only at the end would hold at
    // 120 s.
    return clampLeft(clampLeft(deadline - base) - elapsed);
}

// Starts ticking at once. Until set() gives a deadline, left() answers the full 120 s and no
// expiry can fire.
GoScoringCountdown::GoScoringCountdown(Clock& clock, std::function<void()> onExpired, QWidget* parent)
    : QWidget(parent), clock_(clock), onExpired_(std::move(onExpired)), receivedAt_(gameNow(clock)), ticker_(clock), expiry_(clock)
{
    setObjectName(QStringLiteral("go-scoring-countdown"));
    veradWatchScopes(this);
    tick();
}

void GoScoringCountdown::set(std::int64_t deadline, std::optional<std::int64_t> serverNow, GameInstant receivedAt)
{
    // Only a changed deadline drops a pending expiry call and allows a new one. Repeated states
    // with the same deadline therefore don't trigger the callback again.
    if (deadline_ != deadline) {
        fired_ = false;
        expiry_.stop();
    }
    deadline_ = deadline;
    serverNow_ = serverNow;
    receivedAt_ = receivedAt;
    tick();
}

std::int64_t GoScoringCountdown::left() const
{
    if (!deadline_) return kGoScoringMaxMillis;
    return goScoringLeft(*deadline_, serverNow_, receivedAt_, gameNow(clock_));
}

QString GoScoringCountdown::text() const
{
    // Rounds up, so 1 ms still shows 1 and 0 appears only when the time is really over; 19,001 ms
    // shows 20.
    const std::int64_t seconds = (left() + 999) / 1000;
    return goText(this, QStringLiteral("scoring_left"), {GameTextArg(QStringLiteral("s"), int(seconds))});
}

QSize GoScoringCountdown::sizeHint() const
{
    const QFontMetricsF metrics(countdownFont());
    // Measured with 120, the largest number text() can show, so the hint doesn't change as the
    // seconds fall.
    const QString widest = goText(this, QStringLiteral("scoring_left"), {GameTextArg(QStringLiteral("s"), 120)});
    return {int(std::ceil(metrics.horizontalAdvance(widest))) + 20, int(std::ceil(metrics.height())) + 8};
}

// Refreshes the text, checks for the end and arms the next tick. set() calls it too, so a new
// state shows without waiting half a second.
void GoScoringCountdown::tick()
{
    setAccessibleName(text());
    update();
    if (deadline_ && left() == 0 && !fired_) {
        // The server decides what the end of the counting means; the room page asks it.
        fired_ = true;
        // Visibility is tested when the grace period ends, not when it starts, so a countdown
        // hidden meanwhile stays silent.
        expiry_.start(kExpiryGrace, [this] {
            if (isVisible() && onExpired_) onExpired_();
        });
    }
    ticker_.start(kTick, [this] { tick(); });
}

void GoScoringCountdown::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& t = gameTokens(this);
    // Read once per paint, so the fill and the ink cannot fall on different sides of the 20 s
    // limit.
    const bool alarm = danger();
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    QColor fill = QColor::fromRgba(alarm ? t.danger : t.surfaceRaised);
    if (alarm) fill.setAlphaF(0.14);
    painter.fillPath(box, fill);
    painter.setFont(countdownFont());
    painter.setPen(QColor::fromRgba(alarm ? t.danger : t.inkSecondary));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace kavo::go
