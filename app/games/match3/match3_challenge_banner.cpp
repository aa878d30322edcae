// The challenge banner of the level map.
#include "games/match3/match3_challenge_banner.h"

#include "games/match3/match3_strings.h"
#include "games/shell/game_texts.h"
#include "verad/verad_tokens.h"

#include <QPainter>
#include <QPainterPath>

namespace kavo::match3 {

// A button that paints its own card around a child gem icon. The constructor stores the title as
// the button's text and the second line as its accessible description, and paintEvent draws both
// from there, so screen readers and the picture share one source. The gem is positioned in
// resizeEvent, while painting only leaves room for it.
Match3ChallengeBanner::Match3ChallengeBanner(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("m3-challenge"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setText(m3Text(this, QStringLiteral("challenge")));
    setAccessibleName(text());
    setAccessibleDescription(m3Text(this, QStringLiteral("challenge_sub")));
    gem_ = new M3GemIcon(art_, 32, 40, 0, this);
    // Lets presses over the gem go straight to the button beneath it.
    gem_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The 16 and 40 here are the same margin and gem size that paintEvent adds up for the left edge of
// the text.
void Match3ChallengeBanner::resizeEvent(QResizeEvent*) { gem_->move(16, (height() - 40) / 2); }

void Match3ChallengeBanner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& t = gameTokens(this);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor::fromRgba(hasFocus() ? t.accent : t.line), hasFocus() ? 2 : 1));
    p.setBrush(QColor::fromRgba(isDown() ? t.fillSubtle : t.surface));
    p.drawRoundedRect(card, 20, 20);
    // Margin, gem and gap put the text at 68. In a card 360 wide it ends at 320, clear of the
    // chevron, whose points lie between 335 and 341.
    const double left = 16 + 40 + 12;
    const double right = width() - 16 - 16 - 8;
    QFont title = font();
    title.setPixelSize(16);
    title.setWeight(QFont::Bold);
    QFont sub = font();
    sub.setPixelSize(13);
    const QFontMetricsF tm(title);
    const QFontMetricsF sm(sub);
    // Centres the two lines and the 2 pixel gap as one block: line heights of 20 and 16 in a
    // height of 72 start at 17.
    const double top = (height() - tm.height() - sm.height() - 2) / 2;
    p.setFont(title);
    p.setPen(QColor::fromRgba(t.ink));
    p.drawText(QRectF(left, top, right - left, tm.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    p.setFont(sub);
    p.setPen(QColor::fromRgba(t.inkSecondary));
    p.drawText(QRectF(left, top + tm.height() + 2, right - left, sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               sm.elidedText(accessibleDescription(), Qt::ElideRight, right - left));
    // The right chevron.
    const QPointF c(width() - 22, height() / 2.0);
    QPainterPath chevron;
    chevron.moveTo(c + QPointF(-3, -6));
    chevron.lineTo(c + QPointF(3, 0));
    chevron.lineTo(c + QPointF(-3, 6));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgba(t.inkMuted), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(chevron);
}

} // namespace kavo::match3
