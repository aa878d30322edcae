// The coach tip: read once, shown until dismissed, its height changing over 180 ms.
#include "games/shell/game_coach_tip.h"

#include "games/shell/game_line_text.h"
#include "games/shell/game_texts.h"
#include "platform/preferences.h"
#include "verad/verad_animation.h"
#include "verad/verad_color.h"
#include "verad/verad_scope.h"
#include "verad/verad_style.h"
#include "verad/verad_text_color.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace kavo {

// Shows a dismissible hint whose height is its content's height times one animated value, 1 when
// open and 0 when gone. The constructor lays out the content and reads the stored flag to choose
// the starting value. The button and setDone both end in dismiss, which animates the value to 0
// and stores the flag. The animation's callback and resizes lead to follow, which turns the value
// into the widget's height.
QString GameCoachTip::preferenceKey(const QString& tipKey) { return QStringLiteral("games.tip.") + tipKey; }

// The button text is looked up through parent, because this widget is not yet built while the
// delegated arguments are evaluated.
GameCoachTip::GameCoachTip(QString tipKey, QString text, StoreOpener store, QWidget* parent)
    : GameCoachTip(Look{preferenceKey(tipKey), VeradGlyph::info, 20, gameText(parent, QStringLiteral("got_it"))},
                   std::move(text), std::move(store), parent)
{
}

GameCoachTip::GameCoachTip(Look look, QString text, StoreOpener store, QWidget* parent)
    : QWidget(parent), preference_(std::move(look.preference)), card_(look.card), onDismiss_(std::move(look.onDismiss)), store_(std::move(store)),
      content_(new QWidget(this)), size_(new VeradAnimation(this, 0.0, [this] { follow(); }))
{
    setObjectName(QStringLiteral("game-coach-tip"));
    auto* row = new QHBoxLayout(content_);
    // A card keeps 12 from the sides, 2 above and 6 below.
    row->setContentsMargins(card_ ? 24 : 12, card_ ? 10 : 8, card_ ? 18 : 8, card_ ? 14 : 8);
    row->setSpacing(10);
    auto* bulb = new GameGlyph(look.glyph, look.glyphSize, [](const VeradTokens& t) { return t.accent; }, content_);
    bulb->setFacePoint(look.facePoint);
    row->addWidget(bulb, 0, Qt::AlignVCenter);
    auto* label = new QLabel(text, content_);
    label->setWordWrap(true);
    label->setObjectName(QStringLiteral("game-coach-tip-text"));
    if (look.title.isEmpty()) {
        row->addWidget(label, 1);
    } else {
        auto* words = new QVBoxLayout;
        words->setSpacing(2);
        auto* title = new GameLineText(look.title, 14, 600, [](const VeradTokens& t) { return t.ink; }, content_);
        title->setObjectName(QStringLiteral("game-coach-tip-title"));
        words->addWidget(title);
        words->addWidget(label);
        row->addLayout(words, 1);
    }
    auto* gotIt = new QPushButton(look.gotIt, content_);
    VeradStyle::applyTo(gotIt);
    gotIt->setFlat(true);
    gotIt->setObjectName(QStringLiteral("game-coach-tip-got-it"));
    row->addWidget(gotIt, 0, Qt::AlignVCenter);
    connect(gotIt, &QPushButton::clicked, this, [this] { dismiss(); });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // Hidden unless proven otherwise: without a store opener, or with look.done set, nothing is
    // read and the tip stays closed. A readable store with no value for the key counts as not
    // dismissed.
    bool dismissed = true;
    try {
        if (store_ && !look.done) dismissed = store_().getBool(preference_).value_or(false);
    } catch (const std::exception&) {
        // A store that cannot be read keeps the tip hidden.
        dismissed = true;
    }
    visible_ = !dismissed;
    // A jump, so a tip that is due stands open from the start instead of growing in.
    size_->jumpTo(visible_ ? 1.0 : 0.0);
    veradWatchScopes(this, [this, label] {
        veradSetTextColor(label, gameTokens(this).ink);
        update();
    });
    follow();
}

void GameCoachTip::setDone(bool done)
{
    if (done) dismiss();
}

double GameCoachTip::openness() const { return size_->value(); }

void GameCoachTip::dismiss()
{
    // Repeated calls end here, so the flag is written and onDismiss_ told at most once; setDone on
    // a tip that is already hidden stores nothing.
    if (!visible_) return;
    visible_ = false;
    size_->animateTo(0, std::chrono::milliseconds(180), QEasingCurve(QEasingCurve::OutCubic));
    try {
        if (store_) store_().setBool(preference_, true);
    } catch (const std::exception&) {
        // Not remembered: the tip may come back on a later screen.
    }
    // Outside the try block, so the owner is told even when the dismissal could not be stored.
    if (onDismiss_) onDismiss_();
}

QSize GameCoachTip::sizeHint() const
{
    const int full = content_->sizeHint().height();
    return {content_->sizeHint().width(), int(std::lround(full * size_->value()))};
}

void GameCoachTip::follow()
{
    const int full = content_->layout()->heightForWidth(std::max(width(), 1));
    // A layout whose height does not depend on its width reports -1, in which case the size hint's
    // height serves.
    const int h = full > 0 ? full : content_->sizeHint().height();
    setFixedHeight(int(std::lround(h * size_->value())));
    // The content keeps its full height while the widget shrinks: at 0.5 a 60-high content sits in
    // a 30-high widget and is cut at the bottom, not squeezed.
    content_->setGeometry(0, 0, width(), h);
    // Hidden at 0, so the button of a closed tip cannot take keyboard focus.
    content_->setVisible(size_->value() > 0);
}

void GameCoachTip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new width wraps the text anew and so changes the height. The resize that follow itself
    // causes settles, as the same width gives the same height again.
    follow();
}

void GameCoachTip::paintEvent(QPaintEvent*)
{
    if (height() <= 0) return;
    QPainter painter(this);
    const VeradTokens& t = gameTokens(this);
    const QColor fill = QColor::fromRgba(veradOver(t.accentSoft, t.surface));
    if (!card_) {
        painter.fillRect(rect(), fill);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // Drawn from the content's geometry, not the widget's, so the card slides out of sight while
    // closing instead of flattening. A content of 300 by 60 gives a card of 276 by 52 at (12, 2),
    // which the larger layout margins leave room for.
    painter.drawRoundedRect(QRectF(content_->geometry()).adjusted(12, 2, -12, -6), 14, 14);
}

} // namespace kavo
