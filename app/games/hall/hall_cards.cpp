// The hall's cards, painted in the theme above them.
#include "games/hall/hall_cards.h"

#include "verad/verad_focus_ring.h"

#include "games/hall/game_hall_layout.h"
#include "games/shell/game_catalog.h"
#include "games/shell/game_cover_art.h"
#include "games/shell/game_seat_scope.h"
#include "games/shell/game_services.h"
#include "games/shell/game_sheet.h"
#include "games/shell/hall_texts.h"
#include "verad/verad_color.h"
#include "verad/verad_elided_lines.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_press_scale.h"
#include "verad/verad_cast_shadow.h"
#include "verad/verad_shadow_paint.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_tile_icon.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kavo {
namespace {

// A missing key and a value that is not a string both give an empty text, so callers can build
// names and lines without checking first.
QString cardTextOf(const Json& item, const char* key)
{
    const auto found = item.find(key);
    return found == item.end() ? QString() : jsonString(*found).value_or(QString());
}

// The glyph is painted from the origin, so the painter is moved to put its top left corner at the
// given point. Save and restore keep that shift away from what is drawn next.
void glyphAt(QPainter& p, VeradGlyph glyph, QPointF at, double size, QRgb color, double ratio)
{
    p.save();
    p.translate(at);
    paintVeradGlyph(p, glyph, QSizeF(size, size), color, ratio);
    p.restore();
}

// Four glyphs keep one fixed colour in light and dark themes alike, and the others follow the
// theme's accent. VeradQuickCard asks for it only when it was given no tint.
QRgb toneOfGlyph(VeradGlyph glyph, const VeradTokens& t)
{
    switch (glyph) {
    case VeradGlyph::mail: return 0xFF0EA5E9;
    case VeradGlyph::people: return 0xFF14B8A6;
    case VeradGlyph::crown: return 0xFFF59E0B;
    case VeradGlyph::games: return 0xFFF97316;
    default: return t.accent;
    }
}

} // namespace

HallCardBase::HallCardBase(double radius, double pressedScale, QWidget* parent)
    : QAbstractButton(parent), radius_(radius), press_(new VeradPressScale(this, pressedScale))
{
    setFocusPolicy(Qt::StrongFocus);
    // Mouse, Space and the Return handling in keyPressEvent all arrive as clicked. The tap is
    // looked up at that moment, so one replaced through setTap takes effect at the next click.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (tap_) tap_();
    });
    // A card starts inert. The subclasses hand over their tap at the end of their own
    // constructors.
    setTap({});
    // The shadow's look is worked out from the card's present size, scale and theme. The box
    // shrinks about the centre: a card of 200 by 100 at scale 0.97 gives 194 by 97 at (3, 1.5),
    // and the radius shrinks with it. A dark theme gets no shadow, whatever shadows() would
    // return.
    shadowCast_ = veradCastShadow(this, veradShadowBleed(VeradElevation::e2()), [this] {
        const VeradTokens& t = VeradThemeScope::tokensOf(this);
        const double s = shadowScale();
        const QSizeF size = QSizeF(this->size()) * s;
        const QRectF box(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        return VeradShadowLook{box, radius_ * s, t.isDark() ? VeradShadowList{} : shadows(t)};
    });
}

// The card owns its shadow and deletes it first, while the members and the widget that the
// shadow's callback reads still exist.
HallCardBase::~HallCardBase() { delete shadowCast_; }

VeradShadowList HallCardBase::shadows(const VeradTokens&) const { return VeradElevation::e2(); }

double HallCardBase::shadowScale() const { return scale(); }

// An empty tap turns off the button, the press effect and the hand cursor together, so a card that
// does nothing does not look pressable. Setting a tap later brings all three back.
void HallCardBase::setTap(std::function<void()> tap)
{
    tap_ = std::move(tap);
    setEnabled(bool(tap_));
    press_->setEnabled(bool(tap_));
    setCursor(tap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

double HallCardBase::scale() const { return press_->scale(); }

void HallCardBase::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter press the card in addition to the keys QAbstractButton handles itself. They
    // stop here even when there is no tap.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (tap_) click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// The plain background. Subclasses replace it to draw their own content, and paintEvent calls it
// with the press scale already on the painter.
void HallCardBase::paintCard(QPainter& p, const QRectF& card)
{
    const VeradTokens& t = VeradThemeScope::tokensOf(this);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(t.surface));
    p.drawRoundedRect(card, radius_, radius_);
}

void HallCardBase::paintEvent(QPaintEvent*)
{
    const VeradTokens& t = VeradThemeScope::tokensOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Comes before any drawing, so the card, the pressed veil and the focus ring shrink as one.
    // The veil goes over the content and the ring goes last, on top of both.
    press_->apply(p, size());
    const QRectF card = QRectF(rect());
    paintCard(p, card);
    if (isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(veradWithAlpha(t.fillSubtle, 0.5)));
        p.drawRoundedRect(card, radius_, radius_);
    }
    if (veradShowsFocusRing(this)) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor::fromRgba(t.accent), 2));
        // A pen 2 wide is centred on its path. Drawn 1 inside, it covers the outermost 2 units of
        // the card; on the edge itself, half of it would be clipped away.
        p.drawRoundedRect(card.adjusted(1, 1, -1, -1), radius_, radius_);
    }
}

VeradGameCard::VeradGameCard(const AppState& state, const Json& game, double artHeight, std::function<void()> tap,
                             bool creating, QWidget* parent)
    : HallCardBase(24, 0.97, parent), artHeight_(artHeight), creating_(creating)
{
    const QString id = cardTextOf(game, "id");
    const QString name = communityGameName(state, game);
    setObjectName(QStringLiteral("game-") + id);
    // The cover's top corners follow the card's, cut by the cover's own antialiased clip (a widget mask
    // would step them at twice the pixels).
    const double corner = 24 * creatingScale();
    art_ = veradGameArtFor(gameCoverArtsOf(state), this, game, nullptr, artHeight, VeradCornerRadii(corner, corner, 0, 0), this);
    // The cover and both labels let the mouse through, so a press on any of them reaches the card
    // beneath.
    art_->setAttribute(Qt::WA_TransparentForMouseEvents);
    name_ = gameSheetText(name, gameCardNameStyle(this).size, 600, gameInk, Qt::AlignLeading | Qt::AlignTop, this);
    name_->setObjectName(QStringLiteral("game-title-") + id);
    name_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // While the game is being created, this note takes the place of the usual details, in the
    // label and in the accessible name.
    const QString detail = creating ? veradGameText(state, QStringLiteral("creating")) : veradGameMeta(state, game);
    detail_ = gameSheetText(detail, gameCardMetaStyle(this).size, 400, gameInkSecondary, Qt::AlignLeading | Qt::AlignTop, this);
    detail_->setObjectName(QStringLiteral("game-detail-") + id);
    detail_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(name + QStringLiteral(", ") + detail);
    setTap(std::move(tap));
}

// Lays the texts out from both ends: the detail is measured first and stands 12 above the bottom,
// and the name gets what is left below the cover. At scale 1, a card of 200 by 240 with a cover of
// 120 and a detail 16 high puts the detail at 212 and the name at 130, 80 high.
void VeradGameCard::resizeEvent(QResizeEvent*)
{
    // Scaled down while creating: the children are laid into the shrunk card.
    const double s = creatingScale();
    const QRectF card = QRectF(rect());
    const QRectF inner(card.center().x() - card.width() * s / 2, card.center().y() - card.height() * s / 2, card.width() * s,
                       card.height() * s);
    const int left = int(std::round(inner.left()));
    const int top = int(std::round(inner.top()));
    const int w = int(std::round(inner.width()));
    art_->setGeometry(left, top, w, int(std::round(artHeight_ * s)));
    // Keeps the width positive on a card narrower than its 28 of side margins, before the detail
    // is asked for its height.
    const int textW = std::max(1, w - 28);
    const int detailH = detail_->heightForWidth(textW);
    const int bottom = int(std::round(inner.bottom())) - 12;
    detail_->setGeometry(left + 14, bottom - detailH, textW, detailH);
    const int nameTop = top + int(std::round(artHeight_ * s)) + 10;
    // On a card too low for both texts the name shrinks to nothing, never to a negative height.
    name_->setGeometry(left + 14, nameTop, textW, std::max(0, bottom - detailH - 2 - nameTop));
}

void VeradGameCard::paintEvent(QPaintEvent* event)
{
    // A card being created is painted without the press effect, the pressed veil and the focus
    // ring.
    if (!creating_) {
        HallCardBase::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moving the centre to the origin and back makes the card shrink about its middle: at a width
    // of 200 the edges land on 3 and 197. The factor has to agree with creatingScale(), by which
    // resizeEvent places the children, or cover and texts would stray from the painted card.
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(0.97, 0.97);
    p.translate(-width() / 2.0, -height() / 2.0);
    paintCard(p, QRectF(rect()));
}

// The shadow has to follow both the creating size and the press, so the two factors are
// multiplied.
double VeradGameCard::shadowScale() const { return creatingScale() * scale(); }

VeradShadowList VeradQuickCard::shadows(const VeradTokens& t) const
{
    // The featured card is filled with the accent, and its glow takes the same hue. The base class
    // still drops it in a dark theme.
    if (featured_) return {VeradShadow{veradWithAlpha(t.accent, 0.28), 0, 6, 16, 0}};
    return HallCardBase::shadows(t);
}

VeradQuickCard::VeradQuickCard(QString title, QString subtitle, VeradGlyph glyph, std::function<void()> tap, bool featured,
                               std::optional<QString> actionLabel, QWidget* thumbnail, std::optional<HallTint> tint,
                               const QString& key, QWidget* parent)
    : HallCardBase(24, 0.97, parent), title_(std::move(title)), subtitle_(std::move(subtitle)), glyph_(glyph),
      featured_(featured), action_(std::move(actionLabel)), thumbnail_(thumbnail), tint_(tint)
{
    setObjectName(key);
    setAccessibleName(title_ + QStringLiteral(", ") + subtitle_);
    if (thumbnail_) {
        // The card becomes the thumbnail's parent and so deletes it with itself.
        thumbnail_->setParent(this);
        thumbnail_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setTap(std::move(tap));
}

// With a thumbnail the 104 is made of its margin of 20, its width of 72 and a gap of 12. The first
// two are repeated in resizeEvent and have to change together with this sum.
int VeradQuickCard::endPadding() const { return featured_ ? (thumbnail_ ? 104 : 16) : 16; }

// The 200 is only a nominal width. The height is the one that fits it, and another width can wrap
// the texts differently.
QSize VeradQuickCard::sizeHint() const { return QSize(200, heightForWidth(200)); }

// Measuring and painting both take the font from here. With two different fonts the wrapped lines
// would no longer fit the height set aside for them.
QFont VeradQuickCard::titleFont() const
{
    QFont f = font();
    f.setPixelSize(featured_ ? 22 : 17);
    f.setWeight(featured_ ? QFont::Bold : QFont::DemiBold);
    return f;
}

QFont VeradQuickCard::subtitleFont() const
{
    QFont f = font();
    f.setPixelSize(featured_ ? 14 : 13);
    return f;
}

// What remains between the leading margin and the end padding, at least 1. A featured card 360
// wide with a thumbnail has 360 - 20 - 104 = 236; a plain one 200 wide has 200 - 16 - 16 = 168.
double VeradQuickCard::textWidth(int width) const { return std::max(1, width - (featured_ ? 20 : 16) - endPadding()); }

// The height, the painting and the tooltip all use this one wrapping into at most two lines, so
// they agree on what is shown and what is cut.
VeradElidedLines VeradQuickCard::titleAt(int width) const
{
    return elideLines(title_, titleFont(), textWidth(width), 2, VeradWideWord::runsOver, VeradEllipsis::afterWord);
}

VeradElidedLines VeradQuickCard::subtitleAt(int width) const
{
    return elideLines(subtitle_, subtitleFont(), textWidth(width), 2, VeradWideWord::runsOver, VeradEllipsis::afterWord);
}

QStringList VeradQuickCard::titleLines(int width) const { return titleAt(width).lines; }

QStringList VeradQuickCard::subtitleLines(int width) const { return subtitleAt(width).lines; }

// Gives the full text of whichever of the two was cut, title first, one per line. When both fit it
// is empty, and resizeEvent then clears the tooltip.
QString VeradQuickCard::cutTextsAt(int width) const
{
    QStringList whole;
    if (titleAt(width).cut) whole.append(title_);
    if (subtitleAt(width).cut) whole.append(subtitle_);
    return whole.join(u'\n');
}

// Adds up the same margins that paintCard uses. A featured card with texts 62 high and an action
// needs 18 + 62 + 48 + 18 = 146; without the action it would be 98, and the minimum of 132
// applies. Rounding up keeps a fraction of a line from being cut off.
int VeradQuickCard::heightForWidth(int width) const
{
    const double texts = double(titleLines(width).size()) * QFontMetricsF(titleFont()).height() + 2 +
                         double(subtitleLines(width).size()) * QFontMetricsF(subtitleFont()).height();
    if (featured_) {
        const double body = 18 + texts + (action_ ? 12 + 36 : 0) + 18;
        return int(std::ceil(std::max(132.0, body)));
    }
    return int(std::ceil(std::max(112.0, 14 + 40 + 12 + texts + 14)));
}

void VeradQuickCard::resizeEvent(QResizeEvent*)
{
    // What two lines cut is told whole by the tooltip and to assistive technology.
    const QString whole = cutTextsAt(width());
    setToolTip(whole);
    setAccessibleDescription(whole);
    // Stands 20 from the right edge and centred in height: on a card of 360 by 146 it starts at
    // (268, 37).
    if (thumbnail_) thumbnail_->setGeometry(width() - 20 - 72, (height() - 72) / 2, 72, 72);
}

void VeradQuickCard::paintCard(QPainter& p, const QRectF& card)
{
    const VeradTokens& t = VeradThemeScope::tokensOf(this);
    const double ratio = devicePixelRatioF();
    const QFont titleFont = this->titleFont();
    const QFont subFont = subtitleFont();
    const QStringList titles = titleLines(int(card.width()));
    const QStringList subtitles = subtitleLines(int(card.width()));
    if (featured_) {
        QPainterPath shape;
        shape.addRoundedRect(card, radius_, radius_);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(t.accentFill));
        p.drawPath(shape);
        p.save();
        // Both circles reach past the card, the first 26 to the right and 30 above, the second 46
        // below. The clip cuts them along the rounded outline, and the restore lifts it again
        // before the texts are drawn.
        p.setClipPath(shape);
        p.setBrush(QColor(255, 255, 255, int(0.12 * 255)));
        p.drawEllipse(QRectF(card.right() + 26 - 150, card.top() - 30, 150, 150));
        p.setBrush(QColor(255, 255, 255, int(0.10 * 255)));
        p.drawEllipse(QRectF(card.right() - 54 - 96, card.bottom() + 46 - 96, 96, 96));
        p.restore();
        const double start = 20, textW = textWidth(int(card.width()));
        const double titleH = double(titles.size()) * QFontMetricsF(titleFont).height();
        const double subH = double(subtitles.size()) * QFontMetricsF(subFont).height();
        const double block = titleH + 2 + subH + (action_ ? 12 + 36 : 0);
        // Centres the texts and the action as one block, but never higher than 18 from the top.
        // With a height of 146 and a block of 110 that is exactly 18; a block of 62 in a card of
        // 132 starts at 35.
        double y = card.top() + std::max(18.0, (card.height() - block) / 2);
        p.setFont(titleFont);
        p.setPen(QColor::fromRgba(t.onAccent));
        drawElidedLines(p, QRectF(start, y, textW, titleH), titles, Qt::AlignLeft);
        y += titleH + 2;
        p.setFont(subFont);
        p.setPen(QColor::fromRgba(veradWithAlpha(t.onAccent, 0.9)));
        drawElidedLines(p, QRectF(start, y, textW, subH), subtitles, Qt::AlignLeft);
        y += subH + 12;
        if (action_) {
            QFont pill = font();
            pill.setPixelSize(14);
            pill.setWeight(QFont::Bold);
            // Margin, glyph, gap, label and margin. The label starts at 16 + 16 + 8 = 40, and the
            // w - 56 left for it below is exactly its measured width, so a change to one number
            // has to be carried into the others.
            const double w = 16 + 16 + 8 + QFontMetricsF(pill).horizontalAdvance(*action_) + 16;
            const QRectF box(start, y, w, 36);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgba(t.surface));
            p.drawRoundedRect(box, 18, 18);
            glyphAt(p, VeradGlyph::play, QPointF(box.left() + 16, box.top() + 10), 16, t.accent, ratio);
            p.setFont(pill);
            p.setPen(QColor::fromRgba(t.accent));
            p.drawText(QRectF(box.left() + 40, box.top(), w - 40 - 16, 36), Qt::AlignVCenter | Qt::AlignLeft, *action_);
        }
        return;
    }
    HallCardBase::paintCard(p, card);
    VeradTileIconData tile;
    tile.glyph = glyph_;
    // A tint replaces both the glyph's colour and the square behind it, which is then filled here
    // before the icon is painted over it.
    tile.color = tint_ ? tint_->ink : toneOfGlyph(glyph_, t);
    tile.size = 40;
    tile.glyphScale = 0.55;
    p.save();
    // The square and the icon are drawn from the origin, so the painter is moved to the tile's
    // corner and put back afterwards.
    p.translate(16, 14);
    if (tint_) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(tint_->fill));
        p.drawRoundedRect(QRectF(0, 0, 40, 40), 12, 12);
    }
    paintVeradTileIcon(p, tile, ratio);
    p.restore();
    const double textW = textWidth(int(card.width()));
    const double titleH = double(titles.size()) * QFontMetricsF(titleFont).height();
    const double subH = double(subtitles.size()) * QFontMetricsF(subFont).height();
    // The texts are stacked upwards from the bottom margin, so extra height opens between the tile
    // and the title. At a height of 150, with a subtitle of 16 and a title of 21, the subtitle
    // starts at 120 and the title at 97.
    const double bottom = card.bottom() - 14;
    p.setFont(subFont);
    p.setPen(QColor::fromRgba(t.inkSecondary));
    drawElidedLines(p, QRectF(16, bottom - subH, textW, subH), subtitles, Qt::AlignLeft);
    p.setFont(titleFont);
    p.setPen(QColor::fromRgba(t.ink));
    drawElidedLines(p, QRectF(16, bottom - subH - 2 - titleH, textW, titleH), titles, Qt::AlignLeft);
}

// A fainter and tighter shadow than the base class gives, coloured by the theme's ink.
VeradShadowList VeradGameRoomTile::shadows(const VeradTokens& t) const { return {VeradShadow{veradWithAlpha(t.ink, 0.06), 0, 1, 2, 0}}; }

// The game may be null. The name is then empty and no picture is made, and paintCard fills the
// place with a glyph. A room counts as invited only when its flag is exactly true.
VeradGameRoomTile::VeradGameRoomTile(const AppState& state, const Json& room, const Json* game, std::function<void()> tap,
                                     const QString& key, QWidget* parent)
    : HallCardBase(20, 0.97, parent), invited_(room.is_object() && room.value("invited", Json()) == Json(true))
{
    setObjectName(key);
    name_ = game ? communityGameName(state, *game) : QString();
    const QString phase = cardTextOf(room, "phase");
    line_ = (phase.isEmpty() ? QString() : communityActivityText(state, phase)) + QStringLiteral(" · ") + veradRoomSeats(room);
    invitedText_ = communityActivityText(state, QStringLiteral("invited"));
    if (game) {
        picture_ = veradGameArtFor(gameCoverArtsOf(state), this, *game, nullptr, 48, 14, this);
        picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The texts are painted, not held in labels, so the accessible name has to carry them, the
    // invitation included.
    setAccessibleName(name_ + QStringLiteral(", ") + line_ + (invited_ ? QStringLiteral(", ") + invitedText_ : QString()));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setTap(std::move(tap));
}

void VeradGameRoomTile::resizeEvent(QResizeEvent*)
{
    // The same square that paintCard fills when there is no picture: 12 from the left, centred in
    // height, 48 a side.
    if (picture_) picture_->setGeometry(12, (height() - 48) / 2, 48, 48);
}

void VeradGameRoomTile::paintCard(QPainter& p, const QRectF& card)
{
    const VeradTokens& t = VeradThemeScope::tokensOf(this);
    const double ratio = devicePixelRatioF();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(t.surface));
    p.drawRoundedRect(card, radius_, radius_);
    const double top = (card.height() - 48) / 2;
    if (!picture_) {
        p.setBrush(QColor::fromRgba(t.surfaceRaised));
        p.drawRoundedRect(QRectF(12, top, 48, 48), 14, 14);
        glyphAt(p, VeradGlyph::games, QPointF(24, top + 12), 24, t.inkSecondary, ratio);
    }
    QFont pillFont = font();
    pillFont.setPixelSize(11);
    pillFont.setWeight(QFont::DemiBold);
    // The trailing mark is measured first and the texts get the rest. On a tile 300 wide, an
    // invitation text 40 wide makes a pill of 56 that starts at 232 and leaves 232 - 8 - 72 = 152
    // for the texts. With the chevron, 20 wide, it is 188.
    const double pillW = invited_ ? QFontMetricsF(pillFont).horizontalAdvance(invitedText_) + 16 : 20;
    const double endX = card.right() - 12 - pillW;
    // The 72 is the margin, the picture and a gap: 12 + 48 + 12. The lower bound keeps the width
    // positive on a very narrow tile.
    const double textX = 72, textW = std::max(1.0, endX - 8 - textX);
    QFont nameFont = font();
    nameFont.setPixelSize(14);
    nameFont.setWeight(QFont::DemiBold);
    QFont lineFont = font();
    lineFont.setPixelSize(13);
    const QFontMetricsF nm(nameFont), lm(lineFont);
    const double block = nm.height() + 2 + lm.height();
    // Name and line are centred as one block with 2 between them. Each is cut with an ellipsis to
    // the same width, so neither runs under the pill or the chevron.
    const double y = (card.height() - block) / 2;
    p.setFont(nameFont);
    p.setPen(QColor::fromRgba(t.ink));
    p.drawText(QRectF(textX, y, textW, nm.height()), Qt::AlignLeft | Qt::AlignVCenter, nm.elidedText(name_, Qt::ElideRight, textW));
    p.setFont(lineFont);
    p.setPen(QColor::fromRgba(t.inkSecondary));
    p.drawText(QRectF(textX, y + nm.height() + 2, textW, lm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               lm.elidedText(line_, Qt::ElideRight, textW));
    if (invited_) {
        const QRectF pill(endX, (card.height() - 20) / 2, pillW, 20);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(t.accentSoft));
        p.drawRoundedRect(pill, 8, 8);
        p.setFont(pillFont);
        p.setPen(QColor::fromRgba(t.accent));
        p.drawText(pill, Qt::AlignCenter, invitedText_);
    } else {
        glyphAt(p, VeradGlyph::chevron, QPointF(endX, (card.height() - 20) / 2), 20, t.inkMuted, ratio);
    }
}

} // namespace kavo
