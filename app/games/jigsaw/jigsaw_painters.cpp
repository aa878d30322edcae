// The play field's painters and its small indicators.
#include "games/jigsaw/jigsaw_painters.h"

#include "games/jigsaw/jigsaw_playfield.h"
#include "games/shell/game_texts.h"
#include "verad/gem_icon.h"
#include "verad/verad_animation.h"
#include "verad/verad_raster_cache.h"
#include "verad/verad_tokens.h"

#include <QEasingCurve>
#include <QPainterPath>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace kavo::jigsaw {

namespace {

// A cubic Bézier timing curve with control points (x1, y1) and (x2, y2), solved for x by bisection.
double bezierEase(double t, double x1, double y1, double x2, double y2)
{
    t = std::clamp(t, 0.0, 1.0);
    const auto at = [](double s, double a, double b) {
        const double v = 1 - s;
        return 3 * v * v * s * a + 3 * v * s * s * b + s * s * s;
    };
    double lo = 0, hi = 1, s = t;
    for (int i = 0; i < 40; ++i) {
        s = (lo + hi) / 2;
        if (at(s, x1, x2) < t) lo = s;
        else hi = s;
    }
    return at(s, y1, y2);
}

struct TableColours {
    QRgb floor, rim, outside, edge, mat, board;
    double shadow;
};

TableColours tableColours(bool dark)
{
    if (dark) return {0xFF1C2230, 0x55000000, 0x59000000, 0x1FFFFFFF, 0xFF141925, 0xFF232A3A, 0.7};
    return {0xFFE7E1D6, 0x26000000, 0x1A3A2E1C, 0x14000000, 0xFFD9D1C3, 0xFFF3EEE5, 0.5};
}

QRectF screenRect(const JigsawPlayfield& f, const QRectF& world)
{
    return QRectF(f.toScreen(world.topLeft()), f.toScreen(world.bottomRight()));
}

QPointF rotated(QPointF v, double theta)
{
    return {v.x() * std::cos(theta) - v.y() * std::sin(theta), v.x() * std::sin(theta) + v.y() * std::cos(theta)};
}

// The rotate-and-scale placement of a piece with screen centre s, scale (pixels per world unit) and angle.
QPainter::PixmapFragment placeSprite(const JigsawSprites& sp, int piece, QPointF s, double scale, double theta,
                                     QPointF shadowOffset, bool shadow, double k = 1.0, double opacity = 1.0)
{
    const QRectF source = shadow ? sp.shadow(piece) : sp.sprite(piece);
    const double factor = shadow ? 1000 * scale * k / (sp.cell() / 2) : 1000 * scale / sp.cell();
    // The source square's centre sits at the piece's centre (shadow squares at half scale).
    const QPointF centre = s + (shadow ? shadowOffset : QPointF());
    return QPainter::PixmapFragment::create(centre, source, factor, factor, theta * 180 / std::numbers::pi, opacity);
}

void drawBatch(QPainter& painter, const std::vector<QPainter::PixmapFragment>& batch, const QPixmap& sheet,
               double opacity = 1.0)
{
    if (batch.empty() || sheet.isNull()) return;
    painter.save();
    painter.setOpacity(opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawPixmapFragments(batch.data(), int(batch.size()), sheet);
    painter.restore();
}

// A silhouette from the shadow sheet tinted one colour.
void drawTinted(QPainter& painter, const JigsawSprites& sp, int piece, QPointF s, double scale, double theta, double k,
                QColor colour, QPainter::CompositionMode mode)
{
    const QRectF source = sp.shadow(piece);
    QImage tinted(source.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter p(&tinted);
        p.drawPixmap(QPointF(0, 0), sp.shadows(), source);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(tinted.rect(), colour);
    }
    const double factor = 1000 * scale * k / (sp.cell() / 2);
    painter.save();
    painter.setCompositionMode(mode);
    painter.translate(s);
    painter.rotate(theta * 180 / std::numbers::pi);
    painter.scale(factor, factor);
    painter.drawImage(QPointF(-source.width() / 2, -source.height() / 2), tinted);
    painter.restore();
}

} // namespace

QString jigsawClock(std::int64_t ms)
{
    const std::int64_t seconds = std::clamp<std::int64_t>(ms < 0 ? 0 : ms / 1000, 0, 359999);
    const std::int64_t h = seconds / 3600;
    const std::int64_t m = (seconds % 3600) / 60;
    const std::int64_t s = seconds % 60;
    if (h == 0) return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
}

double jigsawEaseOutCubic(double t) { return bezierEase(t, 0.215, 0.61, 0.355, 1.0); }
double jigsawEaseInOutCubic(double t) { return bezierEase(t, 0.645, 0.045, 0.355, 1.0); }
double jigsawEaseOutBack(double t) { return bezierEase(t, 0.175, 0.885, 0.32, 1.275); }
double jigsawEaseOut(double t) { return bezierEase(t, 0, 0, 0.58, 1); }
double jigsawAppearScale(double t) { return 0.7 + 0.3 * jigsawEaseOutBack(t); }

std::vector<JigsawConfettiBit> jigsawConfetti(double x, QSizeF canvas)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    static constexpr std::array<QRgb, 6> colours{0xFF4F46E5, 0xFFF59E0B, 0xFFE11D48, 0xFF16A34A, 0xFF0EA5E9, 0xFFF472B6};
    const double W = canvas.width();
    const double H = canvas.height();
    const double fade = x < 0.7 ? 1.0 : std::clamp((1 - x) / 0.3, 0.0, 1.0);
    std::vector<JigsawConfettiBit> bits;
    for (int i = 0; i < 90; ++i) {
        const double x0 = i % 2 == 0 ? -10 : W + 10;
        const double dir = i % 2 == 0 ? 1 : -1;
        const double a = uniform(random);
        const double b = uniform(random);
        const double c = uniform(random);
        const double e = uniform(random);
        const QRgb base = colours[std::size_t(i % 6)];
        const QRgb colour = qRgba(qRed(base), qGreen(base), qBlue(base), int(std::lround(255 * fade)));
        const QPointF at(x0 + dir * W * (0.35 + 0.6 * a) * x, 0.75 * H - (0.6 + 0.7 * b) * H * x + 0.95 * H * x * x);
        bits.push_back({at, 6 * c + (5 + 9 * e) * x, colour});
    }
    return bits;
}

void paintJigsawBackdrop(QPainter& painter, const JigsawPlayfield& f, bool dark, QSizeF canvas)
{
    const auto& sp = f.sprites();
    const TableColours colours = tableColours(dark);
    painter.fillRect(QRectF(QPointF(), canvas), QColor::fromRgba(colours.floor));
    if (!sp || sp->disposed()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QRadialGradient vignette(QPointF(canvas.width() / 2, canvas.height() / 2), 0.75 * std::max(canvas.width(), canvas.height()));
    vignette.setColorAt(0, Qt::transparent);
    vignette.setColorAt(1, QColor::fromRgba(colours.rim));
    painter.fillRect(QRectF(QPointF(), canvas), vignette);

    const double zoom = f.zoom();
    QPainterPath table;
    table.addRoundedRect(screenRect(f, f.tableWorld()), 18, 18);
    QPainterPath outside;
    outside.addRect(QRectF(QPointF(-2, -2), canvas + QSizeF(4, 4)));
    painter.fillPath(outside.subtracted(table), QColor::fromRgba(colours.outside));
    painter.strokePath(table, QPen(QColor::fromRgba(colours.edge), 1.2));

    const QRectF board = screenRect(f, f.boardWorld());
    const double grow = std::max(4.0, 60 * zoom);
    QPainterPath mat;
    mat.addRoundedRect(board.adjusted(-grow, -grow, grow, grow), std::max(6.0, 70 * zoom), std::max(6.0, 70 * zoom));
    painter.fillPath(mat, QColor::fromRgba(colours.mat));
    painter.fillRect(board, QColor::fromRgba(colours.board));
    painter.setClipRect(board);
    // The inner shadow: nested strokes fading inwards.
    for (int i = 0; i < 8; ++i) {
        painter.setPen(QPen(QColor(0, 0, 0, 26 - 3 * i), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(board.adjusted(1 + 2 * i, 1 + 2 * i, -1 - 2 * i, -1 - 2 * i));
    }
    if (f.ghost()) {
        const JigsawCropRect crop = sp->crop();
        painter.setOpacity(0.25);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(board, sp->picture(), QRectF(QPointF(crop.left, crop.top), QPointF(crop.right, crop.bottom)));
    }
    painter.restore();
}

JigsawBackdropKey jigsawBackdropKey(const QPainter& painter, const JigsawPlayfield& f, bool dark, QSizeF canvas)
{
    JigsawBackdropKey key;
    key.canvas = canvas;
    key.ratio = veradPixelRatio(painter);
    key.dark = dark;
    key.ghost = f.ghost();
    key.table = screenRect(f, f.tableWorld());
    key.board = screenRect(f, f.boardWorld());
    key.zoom = f.zoom();
    if (const auto& sp = f.sprites(); sp && !sp->disposed()) {
        key.picture = sp->picture().cacheKey();
        const JigsawCropRect crop = sp->crop();
        key.crop = QRectF(QPointF(crop.left, crop.top), QPointF(crop.right, crop.bottom));
    }
    return key;
}

void paintJigsawTable(QPainter& painter, const JigsawPlayfield& f, bool dark, QSizeF canvas, JigsawBackdrop& backdrop)
{
    const JigsawBackdropKey key = jigsawBackdropKey(painter, f, dark, canvas);
    const auto paintBackdrop = [&](QPainter& art) { paintJigsawBackdrop(art, f, dark, canvas); };
    const auto& sp = f.sprites();
    if (!sp || sp->disposed()) {
        backdrop.draw(painter, key, paintBackdrop);
        return;
    }
    const TableColours colours = tableColours(dark);
    const double zoom = f.zoom();
    const QRectF board = screenRect(f, f.boardWorld());
    const JigsawCropRect crop = sp->crop();
    const QRectF picture(QPointF(crop.left, crop.top), QPointF(crop.right, crop.bottom));

    const JigsawTableModel& model = f.model();
    const JigsawBoard b = model.board();
    const std::int64_t clock = f.now();
    const QRectF cull = QRectF(QPointF(), canvas).adjusted(-1300 * zoom, -1300 * zoom, 1300 * zoom, 1300 * zoom);
    const double drop = std::max(2.0, 26 * zoom);
    std::vector<QPainter::PixmapFragment> boardBatch, looseShadows, loosePieces;
    struct Held {
        int piece;
        QColor colour;
    };
    std::vector<Held> held;
    const auto place = [&](int piece, bool shadows, QPointF nudge, std::vector<QPainter::PixmapFragment>& into) {
        const auto xf = f.current(piece);
        if (!xf) return;
        const QPointF s = f.toScreen(xf->centre) + nudge;
        if (!cull.contains(s)) return;
        double scale = zoom;
        if (const auto a = f.animations().find(piece); a != f.animations().end() && a->second.appear && !f.reduceMotion())
            scale = zoom * jigsawAppearScale(std::clamp(double(clock - a->second.start) / double(a->second.duration), 0.0, 1.0));
        const double theta = xf->rot * std::numbers::pi / 2;
        into.push_back(placeSprite(*sp, piece, s, scale, theta, {}, false));
        if (shadows) looseShadows.push_back(placeSprite(*sp, piece, s, scale, theta, QPointF(0.4 * drop, drop), true));
    };
    for (int piece = 0; piece < model.cut().count(); ++piece)
        if (b.pieces()[std::size_t(piece)] == 0 && !f.animations().contains(piece)) place(piece, false, {}, boardBatch);
    const auto& drag = f.drag();
    for (const auto& g : b.groups()) {
        if (drag && drag->group == g.id) continue;
        QPointF nudge;
        if (f.shakingGroup() == g.id) {
            const double d = double(clock - f.shakeStart());
            nudge = f.reduceMotion() ? QPointF() : QPointF(6 * std::sin(d / 30) * std::clamp(1 - d / 310, 0.0, 1.0), 0);
        }
        const auto holder = model.holderOf(g.id);
        for (const int m : b.members(g.id)) {
            place(m, true, nudge, loosePieces);
            if (holder) held.push_back({m, QColor::fromRgba(holder->color)});
        }
    }
    for (int piece = 0; piece < model.cut().count(); ++piece)
        if (b.pieces()[std::size_t(piece)] == 0 && f.animations().contains(piece)) place(piece, true, {}, loosePieces);

    // Every placement the settled pieces are drawn with, as bytes: equal bytes draw equal pixels.
    const auto settledPieces = [&] {
        QByteArray bytes;
        const auto add = [&bytes](const void* data, std::size_t size) { bytes.append(static_cast<const char*>(data), qsizetype(size)); };
        for (const auto* batch : {&boardBatch, &looseShadows, &loosePieces}) {
            const std::size_t count = batch->size();
            add(&count, sizeof count);
            add(batch->data(), count * sizeof(QPainter::PixmapFragment));
        }
        for (const Held& h : held) {
            const QRgb rgba = h.colour.rgba();
            add(&h.piece, sizeof h.piece);
            add(&rgba, sizeof rgba);
        }
        const qint64 sheets[2] = {sp->atlas().cacheKey(), sp->shadows().cacheKey()};
        add(sheets, sizeof sheets);
        add(&zoom, sizeof zoom);
        return bytes;
    };
    const auto paintPieces = [&](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        drawBatch(painter, boardBatch, sp->atlas());
        for (const Held& h : held)
            if (const auto xf = f.current(h.piece))
                drawTinted(painter, *sp, h.piece, f.toScreen(xf->centre), zoom, xf->rot * std::numbers::pi / 2, 1.16, h.colour,
                           QPainter::CompositionMode_SourceOver);
        {
            // The shadow sheet is already black; the layer's opacity makes the theme's shadow strength.
            drawBatch(painter, looseShadows, sp->shadows(), colours.shadow);
        }
        drawBatch(painter, loosePieces, sp->atlas());
        for (const Held& h : held) {
            const auto xf = f.current(h.piece);
            if (!xf) continue;
            painter.save();
            painter.translate(f.toScreen(xf->centre));
            painter.rotate(xf->rot * 90);
            painter.scale(zoom, zoom);
            painter.translate(-500, -500);
            QPen pen(h.colour, 3);
            pen.setCosmetic(true);
            painter.strokePath(jigsawPainterPath(model.cut().outline(h.piece)), pen);
            painter.restore();
        }
    };
    if (f.animations().empty() && !f.shakingGroup()) {
        // While nothing on the table moves but the lifted group, the pieces under it are kept with the layers.
        backdrop.drawSettled(painter, key, settledPieces(), paintBackdrop,
                             paintPieces);
        painter.setRenderHint(QPainter::Antialiasing, true);
    } else {
        backdrop.draw(painter, key, paintBackdrop);
        paintPieces(painter);
    }
    for (const auto& [piece, start] : f.flashes()) {
        if (clock < start) continue;
        const auto xf = f.current(piece);
        if (!xf) continue;
        const double k = std::clamp(double(clock - start) / 420.0, 0.0, 1.0);
        QColor white(255, 255, 255, int(std::lround(255 * 0.9 * (1 - k))));
        drawTinted(painter, *sp, piece, f.toScreen(xf->centre), zoom, xf->rot * std::numbers::pi / 2,
                   f.reduceMotion() ? 1.0 : 1 + 0.12 * k, white, QPainter::CompositionMode_Plus);
    }
    if (const auto solved = f.solvedAt()) {
        const double v = *solved < 0 ? 1.0 : std::clamp(double(clock - *solved) / 750.0, 0.0, 2.6);
        const double u = std::clamp(v / 0.7, 0.0, 1.0);
        painter.save();
        painter.setOpacity(jigsawEaseOut(u));
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(board, sp->picture(), picture);
        painter.restore();
        if (*solved >= 0 && v > 0.5 && v < 1.9 && !f.reduceMotion()) {
            const double w = board.width();
            const double x0 = board.left() - 0.4 * w + 1.8 * w * (v - 0.5) / 1.4;
            QLinearGradient sheen(QPointF(x0 - 0.25 * w, board.top()), QPointF(x0 + 0.25 * w, board.bottom()));
            sheen.setColorAt(0, QColor(255, 255, 255, 0));
            sheen.setColorAt(0.5, QColor(255, 255, 255, 140));
            sheen.setColorAt(1, QColor(255, 255, 255, 0));
            painter.save();
            painter.setClipRect(board);
            painter.setCompositionMode(QPainter::CompositionMode_Plus);
            painter.fillRect(board, sheen);
            painter.restore();
        }
        painter.setPen(QPen(QColor(255, 255, 255, int(std::lround(255 * 0.8 * u))), std::max(2.0, 18 * zoom)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(board);
    }
}

void paintJigsawOverlay(QPainter& painter, const JigsawPlayfield& f, QSizeF canvas)
{
    const auto& sp = f.sprites();
    if (!sp || sp->disposed()) return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    const auto& drag = f.drag();
    const double zoom = f.zoom();
    if (drag) {
        const double lift = drag->lifted ? 1.0 : 0.6;
        const double d = 1 + 0.035 * lift;
        const double m = std::max(6.0, 90 * zoom) * lift;
        std::vector<int> members = f.model().board().members(drag->group);
        if (members.empty() && drag->fromTray) members = {drag->piece};
        const int cols = f.model().cut().cols();
        const double theta = drag->startPose.rot * std::numbers::pi / 2;
        const QPointF pointer = drag->keyboard ? f.toScreen(drag->world) : drag->last;
        std::vector<QPainter::PixmapFragment> shadows, pieces;
        for (const int piece : members) {
            const QPointF home((piece % cols) * 1000.0 + 500, (piece / cols) * 1000.0 + 500);
            const QPointF P = f.toScreen(drag->world + rotated(home, theta));
            const QPointF moved = pointer + (P - pointer) * d;
            shadows.push_back(placeSprite(*sp, piece, moved, zoom * d, theta, QPointF(0.45 * m, m), true));
            pieces.push_back(placeSprite(*sp, piece, moved, zoom * d, theta, {}, false));
        }
        drawBatch(painter, shadows, sp->shadows(), 0.55);
        drawBatch(painter, pieces, sp->atlas());
    }
    if (const auto solved = f.solvedAt(); solved && *solved >= 0 && !f.reduceMotion()) {
        const double q = double(f.now() - *solved) / 1800.0;
        if (q > 0.15 && q < 1) {
            // The confetti flies from the table's edges and stays on it, off the tray's text.
            const QRectF tray = f.trayRect();
            const QRectF table = tray.isEmpty() ? QRectF(QPointF(), canvas)
                                 : tray.top() > 0 ? QRectF(0, 0, canvas.width(), tray.top())
                                                  : QRectF(0, 0, tray.left(), canvas.height());
            painter.save();
            painter.setClipRect(table);
            for (const JigsawConfettiBit& bit : jigsawConfetti((q - 0.15) / 0.85, table.size())) {
                painter.save();
                painter.translate(bit.at);
                painter.rotate(bit.angle * 180 / std::numbers::pi);
                QPainterPath bitPath;
                bitPath.addRoundedRect(QRectF(QPointF(-5, -2.5), QPointF(5, 3)), 1.5, 1.5);
                painter.fillPath(bitPath, QColor::fromRgba(bit.colour));
                painter.restore();
            }
            painter.restore();
        }
    }
}

void paintJigsawTrayPiece(QPainter& painter, const JigsawSprites& sprites, int piece, int rot, QSizeF canvas)
{
    const double s = std::min(canvas.width(), canvas.height()) / 1.55;
    const double theta = (rot & 3) * std::numbers::pi / 2;
    const QPointF centre(canvas.width() / 2, canvas.height() / 2);
    sprites.drawPiece(painter, piece, centre - rotated(QPointF(s / 2, s / 2), theta), rot, s);
}

void paintJigsawPicture(QPainter& painter, const JigsawSprites& sprites, QSizeF canvas)
{
    if (sprites.disposed()) return;
    const JigsawCropRect crop = sprites.crop();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(QPointF(), canvas), sprites.picture(),
                      QRectF(QPointF(crop.left, crop.top), QPointF(crop.right, crop.bottom)));
    painter.restore();
}

JigsawHolderBadge::JigsawHolderBadge(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("jigsaw-holder-badge"));
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setFixedSize(30 + 2 * kMargin, 30 + 2 * kMargin);
}

void JigsawHolderBadge::setHolder(const JigsawHolder& holder)
{
    holder_ = holder;
    setAccessibleName(holder.name);
    update();
}

QString JigsawHolderBadge::initialOf(const QString& name)
{
    if (name.isEmpty()) return QStringLiteral("?");
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = graphemes.toNextBoundary();
    return name.left(end > 0 ? end : 1);
}

void JigsawHolderBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF disc(kMargin, kMargin, 30, 30);
    const QColor colour = QColor::fromRgba(holder_.color);
    // The shadow 0x44000000 at (0, 2), blurred about 6 px: rings of falling alpha.
    p.setPen(Qt::NoPen);
    for (int i = 6; i >= 1; --i) {
        QColor shade(0, 0, 0, int(0x44 * (1.0 - double(i) / 7) / 3));
        p.setBrush(shade);
        p.drawEllipse(disc.translated(0, 2).adjusted(-i / 2.0, -i / 2.0, i / 2.0, i / 2.0));
    }
    p.setBrush(colour);
    p.drawEllipse(disc);
    const QRectF inner = disc.adjusted(2, 2, -2, -2);
    if (!holder_.avatar.isNull()) {
        QPainterPath round;
        round.addEllipse(inner);
        p.setClipPath(round);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        const QSizeF fill = QSizeF(holder_.avatar.size()).scaled(inner.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(inner.center() - QPointF(fill.width() / 2, fill.height() / 2), fill), holder_.avatar);
        return;
    }
    QFont font = p.font();
    font.setPixelSize(13);
    font.setWeight(QFont::ExtraBold);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(disc, Qt::AlignCenter, initialOf(holder_.name));
}

JigsawToolButton::JigsawToolButton(VeradGlyph glyph, const QString& label, QWidget* parent)
    : QAbstractButton(parent), glyph_(glyph)
{
    setCheckable(true);
    setToolTip(label);
    setAccessibleName(label);
    setFocusPolicy(Qt::StrongFocus);
    fill_ = new VeradAnimation(this, 0);
    connect(this, &QAbstractButton::toggled, this,
            [this](bool on) { fill_->animateTo(on ? 1.0 : 0.0, std::chrono::milliseconds(100), QEasingCurve::Linear); });
}

void JigsawToolButton::setActive(bool active) { setChecked(active); }

double JigsawToolButton::shownActive() const { return fill_->value(); }

void JigsawToolButton::paintEvent(QPaintEvent*)
{
    const VeradTokens& tokens = gameTokens(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF box = QRectF(rect()).adjusted(1, 0, -1, 0);
    const double on = fill_->value();
    if (on > 0) {
        QPainterPath path;
        path.addRoundedRect(box, 10, 10);
        QColor fill = QColor::fromRgba(tokens.accentFill);
        fill.setAlphaF(fill.alphaF() * on);
        painter.fillPath(path, fill);
    }
    if (hasFocus()) {
        painter.setPen(QPen(QColor::fromRgba(tokens.accent), 1.5));
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 9, 9);
    }
    painter.translate(box.center() - QPointF(10, 10));
    const QColor idle = QColor::fromRgba(tokens.inkSecondary);
    const QColor ink = QColor::fromRgbF(idle.redF() + (1 - idle.redF()) * on, idle.greenF() + (1 - idle.greenF()) * on,
                                        idle.blueF() + (1 - idle.blueF()) * on, idle.alphaF() + (1 - idle.alphaF()) * on);
    paintGemIcon(painter, GemIconData::fromGlyph(glyph_), 20, ink.rgba(), {}, QSizeF(20, 20), devicePixelRatioF());
}

JigsawProgressBar::JigsawProgressBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("jigsaw-progress"));
    setMinimumHeight(30);
    bar_ = new VeradAnimation(this, 0);
}

double JigsawProgressBar::shownValue() const { return bar_->value(); }

void JigsawProgressBar::setValues(int placed, int total, std::int64_t elapsedMs, std::optional<QRgb> colour)
{
    placed_ = placed;
    total_ = total;
    elapsed_ = elapsedMs;
    colour_ = colour;
    setAccessibleName(countText() + QStringLiteral(" · ") + clockText());
    if (!valued_) bar_->jumpTo(value());
    else if (bar_->target() != value()) bar_->animateTo(value(), std::chrono::milliseconds(180), QEasingCurve::Linear);
    valued_ = true;
    update();
}

QString JigsawProgressBar::countText() const { return QStringLiteral("%1/%2").arg(placed_).arg(total_); }

void JigsawProgressBar::paintEvent(QPaintEvent*)
{
    const VeradTokens& tokens = gameTokens(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont font = painter.font();
    font.setPixelSize(14);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    const double rowTop = 0;
    const double rowHeight = height() - 8;
    const QString count = countText();
    const double countWidth = painter.fontMetrics().horizontalAdvance(count);
    painter.setPen(QColor::fromRgba(tokens.ink));
    painter.drawText(QRectF(14, rowTop, countWidth + 2, rowHeight), Qt::AlignVCenter | Qt::AlignLeft, count);
    QFont clockFont = font;
    clockFont.setWeight(QFont::DemiBold);
    const QString clock = clockText();
    const double clockWidth = QFontMetricsF(clockFont).horizontalAdvance(clock);
    const double clockLeft = width() - 14 - clockWidth;
    const double iconLeft = clockLeft - 3 - 16;
    const double barLeft = 14 + countWidth + 10;
    const double barRight = iconLeft - 10;
    const QRectF track(barLeft, rowTop + rowHeight / 2 - 4, std::max(0.0, barRight - barLeft), 8);
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, 6, 6);
    painter.fillPath(trackPath, QColor::fromRgba(tokens.line));
    if (shownValue() > 0) {
        QPainterPath fill;
        fill.addRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * shownValue(), track.height())), 6, 6);
        painter.fillPath(fill, QColor::fromRgba(colour_.value_or(tokens.accent)));
    }
    painter.save();
    painter.translate(iconLeft, rowTop + rowHeight / 2 - 8);
    paintGemIcon(painter, GemIconData::fromGlyph(VeradGlyph::clock), 16, tokens.inkMuted, {}, QSizeF(16, 16),
                 devicePixelRatioF());
    painter.restore();
    painter.setFont(clockFont);
    painter.setPen(QColor::fromRgba(tokens.inkSecondary));
    painter.drawText(QRectF(clockLeft, rowTop, clockWidth + 2, rowHeight), Qt::AlignVCenter | Qt::AlignLeft, clock);
}

} // namespace kavo::jigsaw
