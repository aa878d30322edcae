// The ludo table's tray.
#include "games/ludo/ludo_table_tray.h"

#include "games/ludo/ludo_board_painter.h"
#include "games/ludo/ludo_dice.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_texts.h"
#include "verad/verad_motion.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace kavo::ludo {

// The tray keeps the die's notifier as well as the widget, because setLook() builds a new LudoDice
// on the same notifier when the size changes. The tray does not own the notifier, which must
// outlive it.
LudoTray::LudoTray(LudoDieNotifier* die, std::function<void()> onRoll, QWidget* parent)
    : QWidget(parent), onRoll_(std::move(onRoll)), die_(die)
{
    setObjectName(QStringLiteral("ludo-roll"));
    auto* column = new QVBoxLayout(this);
    // 6 + 60 + 2 + 22 + 6: the small tray fits the compact bottom bar of 96.
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(2);
    // The die draws itself; the tray takes its taps.
    dice_ = new LudoDice(die, 60, std::nullopt, {}, false, QString(), this);
    dice_->setAttribute(Qt::WA_TransparentForMouseEvents);
    dice_->setFocusPolicy(Qt::NoFocus);
    column->addWidget(dice_, 0, Qt::AlignHCenter);
    line_ = new GameLineText(QString(), 13, 700, gameInkSecondary, this);
    line_->setAlignment(Qt::AlignCenter);
    column->addWidget(line_, 0, Qt::AlignHCenter);
    fade_ = new QVariantAnimation(this);
    fade_->setDuration(180);
    // The fade drives glow_ from 0 to 1 and back; paintEvent blends the frame, the fill and the
    // rings by it.
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        glow_ = value.toDouble();
        update();
    });
}

// Applies a complete look. The die is exchanged first if its size changes, so that the glow and
// the accessible name set further down reach the new widget.
void LudoTray::setLook(Look look, LudoNowNotifier& ticker)
{
    look_ = std::move(look);
    const int size = look_.big ? 86 : 60;
    if (size != dieSize_) {
        dieSize_ = size;
        auto* column = static_cast<QVBoxLayout*>(layout());
        auto* replaced = new LudoDice(die_, size, std::nullopt, {}, false, QString(), this);
        replaced->setAttribute(Qt::WA_TransparentForMouseEvents);
        replaced->setFocusPolicy(Qt::NoFocus);
        // replaceWidget hands back the old layout item, which the caller must delete. That does
        // not delete the widget in it, so the old die is deleted separately.
        delete column->replaceWidget(dice_, replaced);
        delete dice_;
        dice_ = replaced;
        setFixedWidth(look_.big ? 124 : 96);
    }
    dice_->setGlow(look_.canRoll ? std::optional(QColor::fromRgba(look_.base)) : std::nullopt);
    const LudoHue hue{look_.base, look_.deep, look_.light, 0};
    const bool muted = look_.lineMuted;
    // The role gets copies of the hue and the flag, since it is evaluated again after this call,
    // with the tokens of the theme then in use.
    line_->setRole([hue, muted](const VeradTokens& t) { return muted ? t.inkSecondary : hue.ink(t.isDark()); });
    line_->setText(look_.line);
    line_->setVisible(!look_.pill);
    if (look_.pill) {
        if (pill_ == nullptr) {
            // Created when first needed, then reused and just hidden; later calls change its
            // countdown, while it keeps the ticker it was built with.
            pill_ = new LudoSecondsPill(*look_.pill, ticker, this);
            static_cast<QVBoxLayout*>(layout())->addWidget(pill_, 0, Qt::AlignHCenter);
        } else {
            pill_->setCountdown(*look_.pill);
        }
        pill_->show();
    } else if (pill_ != nullptr) {
        pill_->hide();
    }
    setAccessibleName(look_.label);
    dice_->setAccessibleName(look_.dieLabel);
    setFocusPolicy(look_.canRoll ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(look_.canRoll ? Qt::PointingHandCursor : Qt::ArrowCursor);
    const double target = look_.canRoll ? 1 : 0;
    // With reduced motion, or while the tray is not on screen, the glow jumps to its end value.
    if (VeradMotion::reduceMotion(this) || !isVisible()) {
        fade_->stop();
        glow_ = target;
        update();
    } else if (std::abs(target - glow_) > 1e-9) {
        fade_->stop();
        // Starts from the current glow, so a fade turned round at 0.4 goes back from 0.4 without a
        // jump.
        fade_->setStartValue(glow_);
        fade_->setEndValue(target);
        fade_->start();
    }
}

QSize LudoTray::sizeHint() const
{
    // Must match the margins and spacing of the constructor: 60 + 12 + 2 + 22 = 96 for the small
    // tray, 86 + 36 = 122 for the big one.
    return {look_.big ? 124 : 96, (look_.big ? 86 : 60) + 12 + 2 + 22};
}

void LudoTray::paintEvent(QPaintEvent*)
{
    const VeradTokens& tokens = gameTokens(this);
    QPainter canvas(this);
    canvas.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
    const QColor base = QColor::fromRgba(look_.base);
    // Three strokes 6, 4 and 2 pixels wide lie on the same outline, so the faint colour adds up
    // towards the edge and fades outwards.
    if (glow_ > 0)
        for (int ring = 3; ring >= 1; --ring) {
            canvas.setPen(QPen(ludoAlpha(base, 0.12 * glow_), ring * 2.0));
            canvas.setBrush(Qt::NoBrush);
            canvas.drawRoundedRect(box, 18, 18);
        }
    const QColor surface = QColor::fromRgba(tokens.surface);
    const QColor tint = ludoLerp(surface, base, tokens.isDark() ? 0.25 : 0.14);
    canvas.setBrush(ludoLerp(surface, tint, glow_));
    // The border grows from 1 to 2.5 pixels as the glow goes from 0 to 1.
    canvas.setPen(QPen(ludoLerp(QColor::fromRgba(tokens.line), base, glow_), 1 + 1.5 * glow_));
    canvas.drawRoundedRect(box, 18, 18);
    if (hasFocus()) {
        canvas.setBrush(Qt::NoBrush);
        canvas.setPen(QPen(QColor::fromRgba(tokens.accent), 2));
        canvas.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 20, 20);
    }
}

void LudoTray::mouseReleaseEvent(QMouseEvent* event)
{
    // The roll happens on release inside the tray, so dragging off it before letting go cancels
    // the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && look_.canRoll && onRoll_) onRoll_();
}

void LudoTray::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && look_.canRoll && onRoll_) {
        onRoll_();
        return;
    }
    // Other keys, and these too while no roll is possible, go to the base class, which passes them
    // on to the parent.
    QWidget::keyPressEvent(event);
}

} // namespace kavo::ludo
