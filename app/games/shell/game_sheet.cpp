// The game sheet overlay and its card.
#include "games/shell/game_sheet.h"

#include "games/shell/game_animations.h"
#include "games/shell/game_balanced_label.h"
#include "games/shell/game_texts.h"
#include "verad/verad_scope.h"
#include "verad/verad_shadow_paint.h"
#include "verad/verad_style.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_tokens.h"
#include "verad/verad_text_color.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// Applies to a bottom sheet whose card sets no maximum width of its own; a centred one stops at
// 400.
constexpr int kSheetMaxWidth = 520;

} // namespace

GameSheetCard::GameSheetCard(QWidget* parent) : QWidget(parent) { veradWatchScopes(this); }

void GameSheetCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kGameSheetCardRadius, kGameSheetCardRadius);
    // The colour is looked up at each paint rather than stored, so a repaint is enough to pick up
    // another theme.
    painter.fillPath(shape, QColor::fromRgba(gameTokens(this).surface));
}

// The card carries the plain key and the overlay the key with "-sheet": "game-result" finds the
// card, "game-result-sheet" the overlay around it.
GameSheet::GameSheet(const QString& key, Place place, double maxHeightShare)
    : VeradOverlay(Options{}), place_(place), maxHeightShare_(maxHeightShare)
{
    setObjectName(key + QStringLiteral("-sheet"));
    card = new GameSheetCard(this);
    card->setObjectName(key);
    column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(10);
}

QRect GameSheet::panelRect() const { return card->geometry(); }

void GameSheet::layoutPanel()
{
    const int margin = place_ == Place::bottom ? 12 : 24;
    // A card may allow itself more than the common width (a result with rows of tiles).
    const int most = card->maximumWidth() < QWIDGETSIZE_MAX ? card->maximumWidth() : (place_ == Place::bottom ? kSheetMaxWidth : 400);
    // On a host 360 wide a bottom sheet gets 360 - 24 = 336. A host narrower than its two margins
    // gives 0 instead of a negative width.
    const int width = std::max(0, std::min(this->width() - 2 * margin, most));
    int h = 0;
    // A height callback replaces both the content's wish and maxHeightShare_; its answer is still
    // held within the host less a margin above and below.
    if (height_) {
        h = std::max(0, std::min(height_(this->height()), this->height() - 2 * margin));
    } else {
        // Wrapped texts grow taller as the card narrows, so the width has to be settled before the
        // height is asked for.
        const int wanted = card->layout()->hasHeightForWidth() ? card->layout()->totalHeightForWidth(width)
                                                               : card->sizeHint().height();
        // A bottom sheet pays for its lower margin out of its share: with a host 800 high and a
        // share of 0.9 the limit is 720 - 12 = 708, and a card that tall starts at y = 800 - 708 -
        // 12 = 80.
        const int limit = int(std::floor(this->height() * maxHeightShare_)) - (place_ == Place::bottom ? margin : 0);
        h = std::max(0, std::min(wanted, limit));
    }
    const int y = place_ == Place::bottom ? this->height() - h - margin : (this->height() - h) / 2;
    card->setGeometry((this->width() - width) / 2, y, width, h);
    if (confetti != nullptr) {
        // Over the card's face, under its texts and buttons: the pieces never hide the headline.
        confetti->setGeometry(card->rect());
        // showGameResult creates the confetti after the card's other children, which would
        // otherwise leave it stacked on top of them.
        confetti->lower();
    }
}

void GameSheet::paintVeil(QPainter& painter)
{
    VeradOverlay::paintVeil(painter);
    // The soft shadow of the card, in the light theme only.
    const VeradTokens& t = gameTokens(this);
    if (!t.isDark() && card != nullptr) {
        painter.save();
        // The shadow takes the sheet's current appearance as its opacity, so it comes and goes
        // with the sheet. The save and restore around it keep that opacity from later painting.
        painter.setOpacity(appearance());
        veradPaintBoxShadows(painter, QRectF(card->geometry()), kGameSheetCardRadius, t.floating());
        painter.restore();
    }
}

QLabel* gameSheetText(const QString& text, double size, int weight, GameLineText::Role role, Qt::Alignment alignment,
                      QWidget* parent, double lineHeight)
{
    // A centred text wraps into lines of even length: its last word never stands alone on a line.
    auto* label = (alignment & Qt::AlignHCenter) && lineHeight <= 0 ? new GameBalancedLabel(parent) : new QLabel(parent);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    label->setFont(veradPlainFont(size, weight));
    if (lineHeight > 0) {
        label->setTextFormat(Qt::RichText);
        // The text is escaped before its newlines become <br>; the other way round the breaks
        // would be escaped too and show as text. It is filled in last, so a "%1" inside it stays
        // as written. A lineHeight of 1.4 becomes 140%.
        label->setText(QStringLiteral("<div style=\"line-height:%1%\">%2</div>").arg(int(lineHeight * 100)).arg(text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
    } else {
        // Without this, QLabel would guess the format and could read a text that looks like markup
        // as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
    }
    // The tokens are read from the label itself, so the colour is that of the place where the
    // label is shown.
    const auto follow = [label, role] {
        veradSetTextColor(label, role(gameTokens(label)));
    };
    follow();
    veradWatchScopes(label, follow);
    return label;
}

QString gameWholeParts(const QString& text)
{
    // Splitting first leaves the spaces around the separators breakable: "11 × 11 · 24 h" can wrap
    // only beside the dot. A text without a separator counts as one part and cannot wrap at a
    // space at all.
    QStringList parts = text.split(QStringLiteral(" · "));
    for (QString& part : parts) part.replace(QLatin1Char(' '), QChar(0x00A0));
    return parts.join(QStringLiteral(" · "));
}

QPushButton* gameSheetButton(const QString& label, const QString& key, bool filled, QWidget* parent)
{
    auto* button = new QPushButton(label, parent);
    VeradStyle::applyTo(button);
    button->setObjectName(key);
    button->setDefault(filled);
    button->setAutoDefault(filled);
    return button;
}

} // namespace kavo
