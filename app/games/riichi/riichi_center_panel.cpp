/*
 * Paints the square centre of the table in three passes: the panel's back, the live turn bars,
 * then the texts and tiles. The back and the texts go through a layer cache, so a clock tick has
 * only the bars to draw anew. One routine draws both a side's bar and its wind and score, laid out
 * once for the bottom side and turned for the others. The config is settled in the constructor;
 * later paints read only the clock, theme, font, language and pixel ratio afresh.
 */
#include "games/riichi/riichi_center_panel.h"

#include "games/riichi/riichi_strings.h"
#include "games/shell/game_texts.h"
#include "verad/verad_raster_cache.h"
#include "verad/verad_tokens.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace kavo::riichi {
namespace {

constexpr QRgb kPanelInk = 0xFFF3F7F5;
// The first byte is the alpha: 0xD9 is 217 of 255, so the stick counts are drawn at about 85 %
// over the panel.
constexpr QRgb kPanelSoft = 0xD9E1EEEA;
constexpr QRgb kPanelGold = 0xFFFFC94D;

// Sizes here are shares of the panel's side, so a tiny panel could round to 0, which Qt does not
// accept as a pixel size; the floor of 1 prevents that. At a side of 200 the wind asks for 0.62 ×
// 34 = 21.08 and gets 21.
QFont fontOf(const QWidget& widget, double pixels, QFont::Weight weight)
{
    QFont font = widget.font();
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    font.setWeight(weight);
    return font;
}

} // namespace

// The ticker, and the tile painter if one is given, are borrowed and must outlive the panel.
RiichiCenterPanel::RiichiCenterPanel(RiichiCenterConfig config, RiichiTicker& ticker, QWidget* parent,
                                     RiichiTilePainter* tiles)
    : QWidget(parent), config_(std::move(config)), ticker_(ticker), tiles_(tiles)
{
    // Without a shared tile painter the panel owns one. Its member is declared before the layers,
    // so the layers, which are built on its clock, are destroyed first.
    if (tiles_ == nullptr) {
        ownTiles_ = std::make_unique<RiichiTilePainter>();
        tiles_ = ownTiles_.get();
    }
    // Both the bar and the texts index seats 0 to 3 unchecked. A shorter list is filled up with
    // default seats and a longer one cut.
    config_.seats.resize(4);
    // Without a countdown the bar stays full and gold, so there is nothing to repaint on a tick.
    if (config_.countdown) ticker_.listen(this, [this] { update(); });
    setAttribute(Qt::WA_TranslucentBackground);
    layers_ = std::make_unique<BoardRaster>(tiles_->clock());
    connect(layers_.get(), &BoardRaster::changed, this, qOverload<>(&QWidget::update));
    // Rounded up so that a fractional side still fits: 200.4 gives a widget of 201, while the
    // drawing keeps to 200.4.
    const int side = int(std::ceil(config_.size));
    setFixedSize(side, side);
    setAccessibleName(QStringList{config_.handName,
                                  riichiText(this, QStringLiteral("honba_n"), {{QStringLiteral("n"), config_.honba}}),
                                  riichiText(this, QStringLiteral("sticks_n"), {{QStringLiteral("n"), config_.sticks}}),
                                  riichiText(this, QStringLiteral("tiles_left"), {{QStringLiteral("n"), config_.wallLeft}})}
                          .join(QStringLiteral(", ")));
}

// Always gives five entries: with two indicators, slots 0 and 1 hold tiles and lie face up, 2 to 4
// are empty and face down. Indicators past the fifth are ignored.
std::vector<RiichiTileLook> RiichiCenterPanel::doraSlots() const
{
    // A tile is 19.2 wide at a side of 150 and stops at 24 from 187.5 on. The text layer works out
    // the same width for its spacing, so the two must change together.
    const double e = std::min(0.128 * config_.size, 24.0);
    std::vector<RiichiTileLook> places;
    for (int i = 0; i < 5; ++i) {
        RiichiTileLook look;
        look.width = e;
        look.shadow = false;
        if (i < config_.doraIndicators.size()) look.tile = config_.doraIndicators[i];
        look.faceUp = look.tile.has_value();
        places.push_back(look);
    }
    return places;
}

QRgb RiichiCenterPanel::turnColor() const
{
    return config_.countdown ? riichiCountdownColor(config_.countdown->remaining(ticker_.now())) : kPanelGold;
}

// The position must be 0 to 3. The bar shrinks from both ends towards its middle: at a side of 200
// the strip is 34 high and 132 long, so half the time left gives a bar 66 wide starting at 33, and
// 4.76 thick from 29.24 down to the outer edge at 34.
std::optional<QRectF> RiichiCenterPanel::turnBar(int position) const
{
    if (!config_.seats[std::size_t(position)].onTurn) return std::nullopt;
    const double a = config_.size;
    const double c = 0.17 * a;
    const double inner = a - 2 * c;
    const double fraction = config_.countdown ? config_.countdown->fraction(ticker_.now()) : 1.0;
    // The floor of 2.5 keeps the bar visible on panels with a side below about 105.
    const double thick = std::max(2.5, 0.14 * c);
    const double width = inner * fraction;
    return QRectF((inner - width) / 2, c - thick, width, thick);
}

// Called with the bar flag on every paint and without it only while the text layer is made, so
// whatever changes with the clock belongs in the bar branch.
void RiichiCenterPanel::side(QPainter& painter, int position, bool bar)
{
    const double a = config_.size;
    const double c = 0.17 * a;
    const double inner = a - 2 * c;
    const RiichiCenterSeat& seat = config_.seats[std::size_t(position)];
    painter.save();
    // Laid out for the bottom side, then turned like the position.
    painter.translate(a / 2, a / 2);
    // A negative angle turns counter-clockwise in Qt, so positions 0, 1, 2 and 3 land at the
    // bottom, right, top and left.
    painter.rotate(-90.0 * position);
    // The origin is now the strip's inner left corner, with y growing to the panel's outer edge at
    // c. This is the frame the bar's rectangle is given in.
    painter.translate(-inner / 2, a / 2 - c);
    if (bar) {
        if (const std::optional<QRectF> turn = turnBar(position)) {
            // The glow goes first, 2 px larger all round, so that the solid bar covers its middle
            // and only a soft edge shows.
            QColor glow = QColor::fromRgba(turnColor());
            glow.setAlphaF(0.35f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(glow);
            painter.drawRoundedRect(turn->adjusted(-2, -2, 2, 2), 3, 3);
            painter.setBrush(QColor::fromRgba(turnColor()));
            painter.drawRoundedRect(*turn, 2, 2);
        }
        // This early return needs its own restore, or the turn of one side would carry over to the
        // next.
        painter.restore();
        return;
    }
    const QFont windFont = fontOf(*this, 0.62 * c, QFont::Black);
    const QFont scoreFont = fontOf(*this, 0.56 * c, QFont::ExtraBold);
    const QString wind = riichiText(this, QStringLiteral("wind_%1").arg(seat.wind));
    const QString score = QString::number(seat.score);
    const double windWidth = QFontMetricsF(windFont).horizontalAdvance(wind);
    const double scoreWidth = QFontMetricsF(scoreFont).horizontalAdvance(score);
    const double row = windWidth + 0.2 * c + scoreWidth;
    // Wind and score shrink together, never one alone: a row of 165 in a strip of 132 is drawn at
    // 0.8. A shorter row is not enlarged.
    const double scale = row > inner ? inner / row : 1;
    // Scaling happens about the strip's middle, so a shrunken row stays centred.
    painter.translate(inner / 2, c / 2);
    painter.scale(scale, scale);
    const double left = -row / 2;
    painter.setFont(windFont);
    painter.setPen(QColor::fromRgba(seat.dealer ? 0xFFFF6B6B : kPanelInk));
    painter.drawText(QRectF(left, -c / 2, windWidth, c), Qt::AlignCenter, wind);
    painter.setFont(scoreFont);
    painter.setPen(QColor::fromRgba(seat.onTurn ? kPanelGold : kPanelInk));
    painter.drawText(QRectF(left + windWidth + 0.2 * c, -c / 2, scoreWidth, c), Qt::AlignCenter, score);
    painter.restore();
}

void RiichiCenterPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The panel and its texts and tiles change with the hand, never between frames: each is drawn once
    // into an image per theme, font and density, the turn bar live between them.
    const bool dark = gameTokens(this).isDark();
    const RiichiTileFont font = RiichiTileFont::of(this);
    // The language is part of the key because the layer holds translated words. The config is not,
    // since it never changes after construction; a setter for it would have to extend the key or
    // the old texts would stay.
    const QString key = QStringLiteral("%1|%2|%3").arg(int(dark)).arg(font.key()).arg(riichiLanguageOf(this));
    const double ratio = veradPixelRatio(painter);
    layers_->paint(painter, [this](QPainter& p) { paintPanel(p); }, key, QStringLiteral("panel"), QSizeF(size()), ratio);
    // The bars come before the texts so that their glow lies under the winds and scores.
    for (int position = 0; position < 4; ++position) side(painter, position, true);
    layers_->paint(painter, [this, dark, &font](QPainter& p) { paintTexts(p, dark, font); }, key, QStringLiteral("texts"),
                  QSizeF(size()), ratio);
}

void RiichiCenterPanel::paintPanel(QPainter& painter)
{
    const double a = config_.size;
    const QRectF panel(0, 0, a, a);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 0x40));
    painter.drawRoundedRect(panel.translated(0, 3), 0.1 * a, 0.1 * a);
    // The gradient ends at half the side; beyond that its last colour holds, so the corners are
    // evenly dark.
    QRadialGradient back(panel.center(), 0.5 * a);
    back.setColorAt(0, QColor::fromRgba(0xF0173A34));
    back.setColorAt(1, QColor::fromRgba(0xF00C211D));
    painter.setBrush(back);
    QColor rim = QColor::fromRgba(kPanelGold);
    rim.setAlphaF(0.38f);
    painter.setPen(QPen(rim, 1.2));
    // Inset by half the 1.2 pen, so the whole rim stays inside the widget.
    painter.drawRoundedRect(panel.adjusted(0.6, 0.6, -0.6, -0.6), 0.1 * a, 0.1 * a);
}

void RiichiCenterPanel::paintTexts(QPainter& painter, bool dark, const RiichiTileFont& font)
{
    const double a = config_.size;
    const double c = 0.17 * a;
    const double inner = a - 2 * c;
    for (int position = 0; position < 4; ++position) side(painter, position, false);

    // The centre column, fitted into the inner square.
    const double pad = 0.04 * inner;
    const QFont name = fontOf(*this, 0.17 * inner, QFont::Black);
    const QFont tag = fontOf(*this, 0.085 * inner, QFont::ExtraBold);
    const QFont counts = fontOf(*this, 0.1 * inner, QFont::Bold);
    const QFont left = fontOf(*this, 0.1 * inner, QFont::ExtraBold);
    const double e = std::min(0.128 * a, 24.0);
    // Counts the tag's padding and the gap above it, or nothing without a tag. The same shares are
    // stepped through when the tag is drawn.
    const double tagHeight = config_.tag ? QFontMetricsF(tag).height() + 0.016 * inner + 0.02 * inner : 0;
    const double stickRow = std::max(QFontMetricsF(counts).height(), 0.04 * inner);
    // This sum must match, step by step, what is added to y below; otherwise the column is fitted
    // to a wrong height and sits off centre.
    const double column = QFontMetricsF(name).height() * 1.05 + tagHeight + 0.045 * inner + stickRow + 0.05 * inner +
                          riichiTileSize(e).height() + 0.045 * inner + QFontMetricsF(left).height();
    const double room = inner - 2 * pad;
    // At a side of 200 the inner square is 132 and the room 121.44, so a column of 150 is drawn at
    // about 0.81. A shorter one keeps its size.
    const double scale = column > room ? room / column : 1;
    painter.save();
    // x 0 becomes the panel's middle and the spare height is split above and below: a column of
    // 100 starts at 34 + 5.28 + 10.72 = 50.
    painter.translate(a / 2, c + pad + (room - column * scale) / 2);
    painter.scale(scale, scale);
    double y = 0;
    // Draws one line centred on x 0 at the current y, then moves y down by the line's height, so
    // the order of calls is the order on screen.
    const auto centred = [&](const QFont& font, QRgb color, const QString& text) {
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(color));
        const double height = QFontMetricsF(font).height();
        painter.drawText(QRectF(-a, y, 2 * a, height), Qt::AlignHCenter | Qt::AlignTop, text);
        y += height;
    };
    centred(name, kPanelInk, config_.handName);
    y += 0.05 * QFontMetricsF(name).height();
    if (config_.tag) {
        y += 0.02 * inner;
        const double width = QFontMetricsF(tag).horizontalAdvance(*config_.tag) + 0.1 * inner;
        const double height = QFontMetricsF(tag).height() + 0.016 * inner;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(0xFFD7263D));
        painter.drawRoundedRect(QRectF(-width / 2, y, width, height), 0.05 * inner, 0.05 * inner);
        painter.setFont(tag);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(-width / 2, y, width, height), Qt::AlignCenter, *config_.tag);
        y += height;
    }
    y += 0.045 * inner;
    {
        const double stick = 0.2 * inner;
        const QString honba = QStringLiteral(" ×%1  ").arg(config_.honba);
        const QString sticks = QStringLiteral(" ×%1").arg(config_.sticks);
        const QFontMetricsF metrics(counts);
        // The row is measured whole before anything is drawn, so that it can start half its width
        // left of the middle.
        const double width = stick + metrics.horizontalAdvance(honba) + stick + metrics.horizontalAdvance(sticks);
        double x = -width / 2;
        const double middle = y + stickRow / 2;
        riichiPaintStick(painter, QRectF(x, middle - 0.1 * stick, stick, 0.2 * stick), true);
        x += stick;
        painter.setFont(counts);
        painter.setPen(QColor::fromRgba(kPanelSoft));
        painter.drawText(QRectF(x, y, metrics.horizontalAdvance(honba), stickRow), Qt::AlignLeft | Qt::AlignVCenter, honba);
        x += metrics.horizontalAdvance(honba);
        riichiPaintStick(painter, QRectF(x, middle - 0.1 * stick, stick, 0.2 * stick), false);
        x += stick;
        painter.drawText(QRectF(x, y, metrics.horizontalAdvance(sticks), stickRow), Qt::AlignLeft | Qt::AlignVCenter, sticks);
        y += stickRow;
    }
    y += 0.05 * inner;
    {
        const double slot = e + 0.08 * e;
        // Five slots of 1.08 tile widths, moved in by half a gap: for a tile of 24 the row runs
        // from -63.84 to 63.84, even on both sides.
        double x = -5 * slot / 2 + 0.04 * e;
        for (const RiichiTileLook& look : doraSlots()) {
            painter.save();
            painter.translate(x, y);
            tiles_->paintLook(painter, look, dark, font);
            painter.restore();
            x += slot;
        }
        y += riichiTileSize(e).height();
    }
    y += 0.045 * inner;
    centred(left, kPanelGold, riichiText(this, QStringLiteral("tiles_left"), {{QStringLiteral("n"), config_.wallLeft}}));
    painter.restore();
}

} // namespace kavo::riichi
