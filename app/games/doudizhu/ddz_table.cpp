#include "games/doudizhu/ddz_table.h"

#include "games/shell/game_easing.h"
#include "games/shell/game_painted_view.h"
#include "games/shell/game_rounded_fill.h"
#include "verad/gem_icon.h"
#include "verad/verad_animation.h"
#include "verad/verad_raster_cache.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavo::doudizhu {
namespace {

using cards::kDdzCardAspect;

QFont tableFont(const QWidget* widget, double pixels, int weight)
{
    QFont font = widget->font();
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    font.setWeight(QFont::Weight(weight));
    return font;
}

// A one-line text with the seat's soft shadow 1 px below, elided to the width.
void shadowedText(QPainter& painter, const QFont& font, QRgb colour, const QRectF& box, const QString& text)
{
    const QFontMetricsF metrics(font);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, box.width());
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 0, 0x66));
    painter.drawText(box.translated(0, 1), Qt::AlignHCenter | Qt::AlignTop, shown);
    painter.setPen(QColor::fromRgba(colour));
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, shown);
}

// A seat's label and score under its avatar.
class SeatCaption final : public QWidget {
public:
    SeatCaption(QString label, std::optional<QString> score, double width, QWidget* parent)
        : QWidget(parent), label_(std::move(label)), score_(std::move(score))
    {
        setAttribute(Qt::WA_TranslucentBackground);
        const double h = QFontMetricsF(tableFont(this, 12.5, 700)).height() +
                         (score_ ? QFontMetricsF(tableFont(this, 11.5, 400)).height() : 0);
        setFixedSize(int(std::ceil(width)), int(std::ceil(h)) + 1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFont label = tableFont(this, 12.5, 700);
        const double lh = QFontMetricsF(label).height();
        shadowedText(painter, label, 0xFFF3F7F5, QRectF(0, 0, width(), lh), label_);
        if (score_) shadowedText(painter, tableFont(this, 11.5, 400), 0xCCE4EFEB, QRectF(0, lh, width(), height() - lh), *score_);
    }

private:
    QString label_;
    std::optional<QString> score_;
};

} // namespace

QString ddzRankLabelShort(int rank)
{
    switch (rank) {
    case 11: return QStringLiteral("J");
    case 12: return QStringLiteral("Q");
    case 13: return QStringLiteral("K");
    case 14: return QStringLiteral("A");
    case 15: return QStringLiteral("2");
    default: return QString::number(rank);
    }
}

void DdzFeltPainter::paint(QPainter& p, QSizeF size) const
{
    const double w = size.width();
    const double h = size.height();
    if (!(w > 0) || !(h > 0)) return;
    const double shorter = std::min(w, h);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient ground(QPointF(w / 2, 0.375 * h), 1.05 * shorter);
    ground.setColorAt(0, QColor::fromRgba(dark ? 0xFF1D4E47 : 0xFF2E9580));
    ground.setColorAt(1, QColor::fromRgba(dark ? 0xFF0C2724 : 0xFF155A4D));
    p.fillRect(QRectF(QPointF(0, 0), size), ground);
    const QColor faint(255, 255, 255, int(std::lround(255 * (dark ? 0.025 : 0.035))));
    QPainterPath lattice;
    for (double y = 0; y < h + 26; y += 20.8) {
        const bool odd = int(std::lround(y / 20.8)) % 2 == 1;
        for (double x = odd ? 13 : 0; x < w + 26; x += 26) {
            lattice.moveTo(x, y - 3.2);
            lattice.lineTo(x + 3.2, y);
            lattice.lineTo(x, y + 3.2);
            lattice.lineTo(x - 3.2, y);
            lattice.closeSubpath();
        }
    }
    p.fillPath(lattice, faint);
    const QPointF c(w / 2, 0.44 * h);
    const double m = 0.3 * shorter;
    const QColor ring(255, 255, 255, int(std::lround(255 * (dark ? 0.05 : 0.07))));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ring, 1.4));
    p.drawEllipse(c, 1.3 * m, 0.85 * m);
    p.setPen(QPen(ring, 0.8));
    p.drawEllipse(c, 1.18 * m, 0.74 * m);
    for (int i = 0; i < 4; ++i) {
        const double a = i * std::numbers::pi / 2;
        const QPointF at = c + QPointF(std::cos(a) * 1.3 * m, std::sin(a) * 0.85 * m);
        p.fillPath(cards::ddzSuitPath(i, QRectF(at.x() - 8, at.y() - 8, 16, 16)), faint);
    }
    QRadialGradient vignette(QPointF(w / 2, h / 2), 0.95 * shorter);
    vignette.setColorAt(0, Qt::transparent);
    vignette.setColorAt(0.62, Qt::transparent);
    vignette.setColorAt(1, QColor(0, 0, 0, int(std::lround(255 * (dark ? 0.35 : 0.22)))));
    p.fillRect(QRectF(QPointF(0, 0), size), vignette);
    p.restore();
}

DdzFelt::DdzFelt(bool dark, QWidget* parent) : QWidget(parent), painter_{dark}
{
    // It paints every pixel: the table's fill under it is skipped.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DdzFelt::setDark(bool dark)
{
    if (painter_.dark == dark) return;
    painter_.dark = dark;
    cache_.clear();
    update();
}

void DdzFelt::paintEvent(QPaintEvent*)
{
    // The felt changes only with its size, theme and pixel ratio.
    QPainter painter(this);
    cache_.draw(painter, size(), false, [this](QPainter& art) { painter_.paint(art, size()); });
}

QWidget* ddzHatIcon(DdzHat hat, double width, QWidget* parent)
{
    auto* icon = new GamePaintedView(
        [hat](QPainter& painter, const QWidget& view) { cards::DdzHatPainter{hat}.paint(painter, QSizeF(view.width(), 0.9 * view.width())); }, {},
        parent);
    icon->setFixedSize(int(std::ceil(width)), int(std::ceil(0.9 * width)));
    return icon;
}

DdzSeatView::DdzSeatView(DdzSeatInputs inputs, QWidget* parent) : QWidget(parent), inputs_(std::move(inputs))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("ddz-seat"));
    auto* avatar = new cards::DdzAvatar({inputs_.seat.avatar, inputs_.size, inputs_.clock, inputs_.countdown,
                                         inputs_.active, inputs_.trusted, inputs_.doubled, inputs_.hat},
                                        this);
    auto* pill = inputs_.countShown ? new cards::DdzCountPill(inputs_.count, inputs_.warn, this) : nullptr;
    const double captionWidth = std::max(inputs_.size + 40, 80.0);
    auto* caption = new SeatCaption(inputs_.seat.label, inputs_.score, captionWidth, this);
    const double width = std::max({double(avatar->width()), captionWidth, pill != nullptr ? double(pill->width()) : 0.0});
    const QRectF square = avatar->square();
    // The column is centred on the avatar's square, not on the room left for its hat and tag.
    const double squareX = width / 2 - square.width() / 2;
    avatar->move(int(std::lround(squareX - square.left())), 0);
    const double below = square.bottom() + 3;
    caption->move(int(std::lround(width / 2 - caption->width() / 2)), int(std::lround(below)));
    const double pillTop = below + caption->height() + 2;
    if (pill != nullptr) pill->move(int(std::lround(width / 2 - pill->width() / 2)), int(std::lround(pillTop)));
    setFixedSize(int(std::ceil(width)), int(std::ceil(pill != nullptr ? pillTop + pill->height() : pillTop)));
    setAccessibleName(inputs_.seat.label);
}

DdzCenterInfo::DdzCenterInfo(DdzCenterInputs inputs, QWidget* parent) : QWidget(parent), inputs_(std::move(inputs))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("ddz-center"));
    for (VeradAnimation*& turn : turns_) turn = new VeradAnimation(this, 1.0);
    const std::vector<int> ids = shownIds();
    for (std::size_t i = 0; i < 3; ++i) previous_[i] = {ids[i], faceUp()};
    setFixedSize(sizeHint());
}

void DdzCenterInfo::setInputs(DdzCenterInputs inputs)
{
    const std::vector<int> before = shownIds();
    const bool wasUp = faceUp();
    inputs_ = std::move(inputs);
    const std::vector<int> after = shownIds();
    for (std::size_t i = 0; i < 3; ++i) {
        if (before[i] == after[i] && wasUp == faceUp()) continue;
        previous_[i] = {before[i], wasUp};
        turns_[i]->jumpTo(0);
        turns_[i]->animateTo(1, std::chrono::milliseconds(310 + 70 * int(i)), gameEaseOutCubic());
    }
    setFixedSize(sizeHint());
    update();
}

double DdzCenterInfo::turn(int index) const { return turns_[std::size_t(index)]->value(); }

bool DdzCenterInfo::faceUp() const { return inputs_.revealed && inputs_.bottom.size() == 3; }

std::vector<int> DdzCenterInfo::shownIds() const { return faceUp() ? inputs_.bottom : std::vector<int>{0, 1, 2}; }

QRectF DdzCenterInfo::pillRect() const
{
    const QFont base = tableFont(this, 12, 600);
    const QFont multi = tableFont(this, 14, 900);
    double w = 10 + QFontMetricsF(base).horizontalAdvance(inputs_.baseText) + 10;
    double h = QFontMetricsF(base).height();
    if (inputs_.multiplierText) {
        w += 6 + QFontMetricsF(multi).horizontalAdvance(*inputs_.multiplierText);
        h = std::max(h, QFontMetricsF(multi).height());
        if (inputs_.onTap) w += 16;
    }
    const double cardsW = 3 * (inputs_.cardWidth + 4);
    const double total = std::max(cardsW, w);
    return {(total - w) / 2, inputs_.cardWidth / kDdzCardAspect + 5, w, h + 8};
}

QSize DdzCenterInfo::sizeHint() const
{
    const QRectF pill = pillRect();
    const double cardsW = 3 * (inputs_.cardWidth + 4);
    return QSizeF(std::max(cardsW, pill.width()), pill.bottom()).toSize() + QSize(1, 1);
}

void DdzCenterInfo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double cardsW = 3 * (inputs_.cardWidth + 4);
    const double left = (width() - cardsW) / 2;
    const std::vector<int> ids = shownIds();
    for (int i = 0; i < 3; ++i) {
        const QRectF box(left + i * (inputs_.cardWidth + 4) + 2, 0, inputs_.cardWidth, inputs_.cardWidth / kDdzCardAspect);
        const double a = turn(i);
        // Both cards turn about their vertical centre line by (1 - a) × 90°: the old one out, the new one in.
        const auto turned = [&](int id, bool up, double value) {
            const double squeeze = std::cos((1 - value) * std::numbers::pi / 2);
            if (squeeze <= 0.01) return;
            painter.save();
            painter.translate(box.center().x(), 0);
            painter.scale(squeeze, 1);
            painter.translate(-box.center().x(), 0);
            cards::paintDdzCard(painter, box, id, font().family(), {up, true}, &art_);
            painter.restore();
        };
        if (a < 1) {
            const Shown& old = previous_[std::size_t(i)];
            turned(old.id, old.faceUp, 1 - a);
            turned(ids[std::size_t(i)], faceUp(), a);
        } else {
            cards::paintDdzCard(painter, box, ids[std::size_t(i)], font().family(), {faceUp(), true}, &art_);
        }
    }
    const QRectF pill = pillRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 77));
    painter.drawRoundedRect(pill, 12, 12);
    const QFont base = tableFont(this, 12, 600);
    double x = pill.left() + 10;
    painter.setFont(base);
    painter.setPen(QColor::fromRgba(0xCCE4EFEB));
    painter.drawText(QRectF(x, pill.top(), pill.width(), pill.height()), Qt::AlignVCenter | Qt::AlignLeft, inputs_.baseText);
    x += QFontMetricsF(base).horizontalAdvance(inputs_.baseText);
    if (inputs_.multiplierText) {
        x += 6;
        const QFont multi = tableFont(this, 14, 900);
        painter.setFont(multi);
        painter.setPen(QColor::fromRgba(0xFFFFD166));
        painter.drawText(QRectF(x, pill.top(), pill.width(), pill.height()), Qt::AlignVCenter | Qt::AlignLeft, *inputs_.multiplierText);
        x += QFontMetricsF(multi).horizontalAdvance(*inputs_.multiplierText);
        if (inputs_.onTap) {
            painter.save();
            painter.translate(x, pill.center().y() - 8);
            paintGemIcon(painter, GemIconData::fromGlyph(VeradGlyph::chevron), 16, 0xCCE4EFEB, {}, QSizeF(16, 16),
                         devicePixelRatioF());
            painter.restore();
        }
    }
}

void DdzCenterInfo::mouseReleaseEvent(QMouseEvent* event)
{
    if (inputs_.onTap && pillRect().contains(event->position())) inputs_.onTap();
}

DdzTracker::DdzTracker(std::map<int, int> counts, QString label, QWidget* parent) : QWidget(parent), counts_(std::move(counts))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("ddz-tracker"));
    setAccessibleName(label);
    setFixedSize(sizeHint());
}

int DdzTracker::countOf(int rank) const
{
    const auto found = counts_.find(rank);
    return found == counts_.end() ? 0 : found->second;
}

QRgb DdzTracker::countColor(int rank, int count)
{
    if (count == 0) return 0x47FFFFFF;
    if (rank < 16 && count == 4) return 0xFFFFD166;
    return 0xFFFFFFFF;
}

QSize DdzTracker::sizeHint() const
{
    const double countH = QFontMetricsF(tableFont(this, 13, 900)).height() * 1.1 / 1.2;
    return QSizeF(6 + 15 * 22 + 6, 4 + 14 + countH + 4).toSize() + QSize(0, 1);
}

void DdzTracker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    gameFillRounded(painter, QRectF(rect()), QColor(0, 0, 0, 66), 12);
    const QFont rankFont = tableFont(this, 11, 700);
    const QFont countFont = tableFont(this, 13, 900);
    for (int k = 0; k < 15; ++k) {
        const int rank = 17 - k;
        const QRectF cell(6 + k * 22, 4, 22, height() - 8);
        if (rank >= 16) {
            painter.save();
            painter.translate(cell.center().x() - 6.5, cell.top() + 0.5);
            paintGemIcon(painter, GemIconData::fromGlyph(VeradGlyph::crown), 13, rank == 17 ? 0xFFFF6B7A : 0xFFCBD2E0, {},
                         QSizeF(13, 13), devicePixelRatioF());
            painter.restore();
        } else {
            painter.setFont(rankFont);
            painter.setPen(QColor::fromRgba(0xCCE4EFEB));
            painter.drawText(QRectF(cell.left(), cell.top(), cell.width(), 14), Qt::AlignCenter, ddzRankLabelShort(rank));
        }
        const int count = countOf(rank);
        painter.setFont(countFont);
        painter.setPen(QColor::fromRgba(countColor(rank, count)));
        painter.drawText(QRectF(cell.left(), cell.top() + 14, cell.width(), cell.height() - 14), Qt::AlignHCenter | Qt::AlignTop,
                         QString::number(count));
    }
}

DdzTableGeometry DdzTableGeometry::of(QSizeF size, int handCount, bool withTracker)
{
    DdzTableGeometry g;
    const double W = size.width();
    const double H = size.height();
    g.wide = W > 1.05 * H;
    const int n = std::max(handCount, 1);
    g.hand = g.wide ? cards::DdzHandLayout::of(n, W - 32, std::min(0.17 * H, 104.0), 40)
                    : cards::DdzHandLayout::of(n, W - 12, 88, 46, 5);
    const double handH = g.hand.size.height();
    g.handTop = H - handH - (g.wide ? 10 : 6);
    g.actionTop = g.handTop - 70;
    const double seatW = g.wide ? 112 : 84;
    const double seatH = g.wide ? 142 : 124;
    const double seatTop = g.wide ? std::max(0.1 * H, 22.0) : 22;
    g.leftSeat = QRectF(8, seatTop, seatW, seatH);
    g.rightSeat = QRectF(W - 8 - seatW, seatTop, seatW, seatH);
    const double chipW = g.wide ? 150 : 92;
    const auto box = [](double x0, double y0, double x1, double y1) { return QRectF(QPointF(x0, y0), QPointF(x1, y1)); };
    if (g.wide) {
        g.centre = box(0.3 * W, 8, 0.7 * W, 104);
        const double sideBottom = std::min(seatTop + seatH + 50, g.actionTop - 4);
        g.leftTrick = box(16 + seatW, seatTop + 4, W / 2 - 8, sideBottom);
        g.rightTrick = box(W / 2 + 8, seatTop + 4, W - 16 - seatW, sideBottom);
        double y = std::max(sideBottom, 104.0) + 4;
        if (withTracker) {
            g.tracker = box(0.2 * W, y, 0.8 * W, y + 40);
            y += 44;
        }
        g.middleTrick = box(0.22 * W, y, 0.78 * W, g.actionTop - 2);
        g.seatChip = box(12, g.actionTop - 56, 12 + chipW, g.actionTop + 10);
        g.actions = box(0.2 * W, g.actionTop, 0.8 * W, g.actionTop + 70);
    } else {
        g.centre = box(8 + seatW, 8, W - 8 - seatW, 104);
        const double y0 = seatTop + seatH + 2;
        const double sideH = std::clamp(0.42 * (g.actionTop - y0), cards::kCardsLeastSideTrick, 122.0);
        g.leftTrick = box(8, y0, W / 2 - 2, y0 + sideH);
        g.rightTrick = box(W / 2 + 2, y0, W - 8, y0 + sideH);
        double y = y0 + sideH + 2;
        if (withTracker) {
            g.tracker = box(8, y, W - 8, y + 40);
            y += 44;
        }
        g.middleTrick = box(8 + 0.6 * chipW, y, W - 8 - 0.6 * chipW, g.actionTop - 2);
        g.seatChip = box(8, g.actionTop - 68, 8 + chipW, g.actionTop - 2);
        g.actions = box(8, g.actionTop, W - 8, g.actionTop + 70);
    }
    g.handBand = box(0, g.handTop, W, g.handTop + handH);
    g.banner = box(8, g.actionTop - 52, W - 8, g.actionTop);
    g.toast = box(16, g.middleTrick.top() + 6, W - 16, g.middleTrick.bottom());
    return g;
}

DdzTableLayout::DdzTableLayout(DdzTableInputs inputs, QWidget* parent)
    : CardsTableLayout(std::move(inputs), QStringLiteral("ddz-table"), cards::CardsNotesFit::natural,
                       [](bool dark, QWidget* stage) { return new DdzFelt(dark, stage); }, parent)
{
}

const cards::CardsTableGeometry& DdzTableLayout::arrange(QSizeF size)
{
    geometry_ = DdzTableGeometry::of(size, inputs().handCount, inputs().tracker != nullptr);
    return geometry_;
}

} // namespace kavo::doudizhu
