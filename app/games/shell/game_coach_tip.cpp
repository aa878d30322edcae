// The coach tip: read once, shown until dismissed, its height changing over 180 ms.
#include "games/shell/game_coach_tip.h"

#include "games/shell/game_line_text.h"
#include "games/shell/game_texts.h"
#include "platform/preferences.h"
#include "verad/verad_animation.h"
#include "verad/verad_color.h"
#include "verad/verad_scope.h"
#include "verad/verad_style.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <cmath>
#include <exception>

namespace kavo {

QString GameCoachTip::preferenceKey(const QString& tipKey) { return QStringLiteral("games.tip.") + tipKey; }

GameCoachTip::GameCoachTip(QString tipKey, QString text, StoreOpener store, QWidget* parent)
    : QWidget(parent), key_(std::move(tipKey)), store_(std::move(store)), content_(new QWidget(this)),
      size_(new VeradAnimation(this, 0.0, [this] { follow(); }))
{
    setObjectName(QStringLiteral("game-coach-tip"));
    auto* row = new QHBoxLayout(content_);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(10);
    auto* bulb = new GameGlyph(VeradGlyph::info, 20, [](const VeradTokens& t) { return t.accent; }, content_);
    row->addWidget(bulb, 0, Qt::AlignVCenter);
    auto* label = new QLabel(text, content_);
    label->setWordWrap(true);
    label->setObjectName(QStringLiteral("game-coach-tip-text"));
    row->addWidget(label, 1);
    auto* gotIt = new QPushButton(gameText(parent, QStringLiteral("got_it")), content_);
    VeradStyle::applyTo(gotIt);
    gotIt->setFlat(true);
    gotIt->setObjectName(QStringLiteral("game-coach-tip-got-it"));
    row->addWidget(gotIt, 0, Qt::AlignVCenter);
    connect(gotIt, &QPushButton::clicked, this, [this] { dismiss(); });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    bool dismissed = true;
    try {
        if (store_) dismissed = store_().getBool(preferenceKey(key_)).value_or(false);
    } catch (const std::exception&) {
        // A store that cannot be read keeps the tip hidden.
        dismissed = true;
    }
    visible_ = !dismissed;
    size_->jumpTo(visible_ ? 1.0 : 0.0);
    veradWatchScopes(this, [this, label] {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor::fromRgba(gameTokens(this).ink));
        label->setPalette(palette);
        update();
    });
    follow();
}

double GameCoachTip::openness() const { return size_->value(); }

void GameCoachTip::dismiss()
{
    if (!visible_) return;
    visible_ = false;
    size_->animateTo(0, std::chrono::milliseconds(180), QEasingCurve(QEasingCurve::OutCubic));
    try {
        if (store_) store_().setBool(preferenceKey(key_), true);
    } catch (const std::exception&) {
        // Not remembered: the tip may come back on a later screen.
    }
}

QSize GameCoachTip::sizeHint() const
{
    const int full = content_->sizeHint().height();
    return {content_->sizeHint().width(), int(std::lround(full * size_->value()))};
}

void GameCoachTip::follow()
{
    const int full = content_->layout()->heightForWidth(std::max(width(), 1));
    const int h = full > 0 ? full : content_->sizeHint().height();
    setFixedHeight(int(std::lround(h * size_->value())));
    content_->setGeometry(0, 0, width(), h);
    content_->setVisible(size_->value() > 0);
}

void GameCoachTip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    follow();
}

void GameCoachTip::paintEvent(QPaintEvent*)
{
    if (height() <= 0) return;
    QPainter painter(this);
    const VeradTokens& t = gameTokens(this);
    painter.fillRect(rect(), QColor::fromRgba(veradOver(t.accentSoft, t.surface)));
}

} // namespace kavo
