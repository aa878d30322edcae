// The jigsaw rules sheet.
#include "games/jigsaw/jigsaw_rules_sheet.h"

#include "games/jigsaw/jigsaw_gallery.h"
#include "games/jigsaw/jigsaw_sprites.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_text_table.h"
#include "games/shell/game_texts.h"
#include "games/shell/rules_sheet_frame.h"
#include "verad/gem_icon.h"
#include "verad/verad_blur.h"
#include "verad/verad_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

namespace kavo::jigsaw {

namespace {

constexpr QRgb kSeatA = 0xFF4F46E5;
constexpr QRgb kSeatB = 0xFFE76F51;

const GameTextTable& jigsawRulesTable()
{
    // Parsed once from a built-in asset and never changed: a constant every installation shares.
    static const GameTextTable table = GameTextTable::fromAsset(QStringLiteral("jigsaw_rules_text.json"));
    return table;
}

// The drawing operations of the diagrams, on one painter and one cut.
class DiagramPen {
public:
    // Keeps references to the painter, the cut and the art, so all three must outlive the pen.
    DiagramPen(QPainter& painter, const JigsawCut& cut, const QImage& art, bool dark, QRgb accent)
        : p_(painter), cut_(cut), art_(art), dark_(dark), accent_(accent)
    {
    }

    // Paints a rim 5 units wide around the board first, then the board's own area over it.
    void frame(const QRectF& board)
    {
        QPainterPath outer;
        outer.addRoundedRect(board.adjusted(-5, -5, 5, 5), 8, 8);
        p_.fillPath(outer, QColor::fromRgba(dark_ ? 0xFF141925 : 0xFFD9D1C3));
        p_.fillRect(board, QColor::fromRgba(dark_ ? 0xFF232A3A : 0xFFF3EEE5));
    }

    // Draws in the cut's units, where a cell is 1000 wide, with the cell's top left corner at the
    // given point; tabs may reach outside the cell. Stroke widths and shadow offsets scale along:
    // at size 46, the 70 wide halo is about 3.2 canvas units.
    void piece(int index, QPointF at, double size, double lift = 0, std::optional<QRgb> halo = std::nullopt)
    {
        const QPainterPath outline = jigsawPainterPath(cut_.outline(index));
        const int column = index % cut_.cols();
        const int row = index / cut_.cols();
        p_.save();
        p_.translate(at);
        p_.scale(size / 1000, size / 1000);
        if (lift > 0) {
            // The lift only sets how far the shadow falls; the piece itself stays put. The 160
            // added on each side gives the blur room to fade out.
            const QPainterPath shadow = outline.translated(40 * lift, 90 * lift);
            veradPaintBlurred(p_, shadow.boundingRect().adjusted(-160, -160, 160, 160), 40,
                              [&shadow](QPainter& q) { q.fillPath(shadow, QColor::fromRgba(0x55000000)); });
        }
        // Stroked before the picture, which then covers the inner half, so only the outer 35 units
        // show as a halo.
        if (halo) p_.strokePath(outline, QPen(QColor::fromRgba(*halo), 70));
        // The inner save and restore confine the clip to the picture; otherwise the edge strokes
        // below would lose their outer half.
        p_.save();
        p_.setClipPath(outline);
        // Shifts the whole picture so that the piece's own cell lands at 0, 0: piece 6 is column
        // 2, row 1, so the picture starts at -2000, -1000. The 4000 x 3000 size fits only a cut of
        // 3 rows and 4 columns.
        p_.drawImage(QRectF(-column * 1000.0, -row * 1000.0, 4000, 3000), art_);
        p_.restore();
        p_.strokePath(outline, QPen(QColor::fromRgba(0x66000000), 14));
        p_.strokePath(outline.translated(10, 12), QPen(QColor::fromRgba(0x40FFFFFF), 18));
        p_.restore();
    }

    void arrow(QPointF from, QPointF to)
    {
        const QPointF v = to - from;
        const double length = std::hypot(v.x(), v.y());
        // Coinciding points have no direction, and the division below would be by zero.
        if (length <= 0) return;
        const QPointF d = v / length;
        const QPointF n(-d.y(), d.x());
        const QColor ink = QColor::fromRgba(accent_);
        p_.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
        // Dashes of 5 with gaps of 5, ending 10 short of the tip to leave room for the head. The
        // goal arrow is about 64.3 long, so its sixth and last dash runs from 50 to 54.3 instead
        // of 55. At a length of 10 or less only the head is drawn.
        for (double s = 0; s < length - 10; s += 10) p_.drawLine(from + d * s, from + d * std::min(s + 5, length - 10));
        QPainterPath head;
        head.moveTo(to);
        head.lineTo(to - 11 * d + 6 * n);
        head.lineTo(to - 11 * d - 6 * n);
        head.closeSubpath();
        p_.fillPath(head, ink);
    }

    void disc(QPointF centre, double radius, QRgb colour, const QString& text)
    {
        // The pen, brush and font set here stay on the painter; paintJigsawDiagram's closing
        // restore undoes them.
        p_.setPen(Qt::NoPen);
        p_.setBrush(QColor::fromRgba(colour));
        p_.drawEllipse(centre, radius, radius);
        QFont font = p_.font();
        font.setPixelSize(13);
        font.setWeight(QFont::ExtraBold);
        p_.setFont(font);
        p_.setPen(Qt::white);
        p_.drawText(QRectF(centre - QPointF(30, 10), QSizeF(60, 20)), Qt::AlignCenter, text);
    }

    [[nodiscard]] bool dark() const { return dark_; }
    QPainter& painter() { return p_; }

private:
    QPainter& p_;
    const JigsawCut& cut_;
    const QImage& art_;
    bool dark_;
    QRgb accent_;
};

// Pieces in their home cells of a board at the origin with the cell side.
void homePieces(DiagramPen& pen, QPointF origin, double cell, std::initializer_list<int> pieces)
{
    // The 4 is the column count of the diagram cut: with cell 46 from 20, 26, piece 6 goes to 112,
    // 72.
    for (const int i : pieces) pen.piece(i, origin + QPointF((i % 4) * cell, (i / 4) * cell), cell);
}

// One row of the tools page: the glyph on a soft accent disc and its text.
QWidget* toolRow(const QWidget* context, VeradGlyph glyph, const QString& key, QWidget* parent)
{
    const VeradTokens& t = gameTokens(context);
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 4);
    h->setSpacing(12);
    auto* badge = new QLabel(row);
    badge->setFixedSize(36, 36);
    const qreal ratio = context ? context->devicePixelRatioF() : 1.0;
    // The image has device pixels while the drawing uses 36 x 36 logical units, so the badge stays
    // sharp on scaled screens. Without a context the ratio is 1.
    QImage disc(QSize(36, 36) * ratio, QImage::Format_ARGB32_Premultiplied);
    disc.setDevicePixelRatio(ratio);
    disc.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished before the image becomes a
        // pixmap.
        QPainter p(&disc);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        // The surface colour goes underneath, so if the soft accent is translucent it blends with
        // that and not with whatever lies behind the badge.
        p.setBrush(QColor::fromRgba(t.surface));
        p.drawEllipse(QRectF(0, 0, 36, 36));
        p.setBrush(QColor::fromRgba(t.accentSoft));
        p.drawEllipse(QRectF(0, 0, 36, 36));
        // Centres the 20 unit icon in the disc: (36 - 20) / 2 = 8.
        p.translate(8, 8);
        paintGemIcon(p, GemIconData::fromGlyph(glyph), 20, t.accent, {}, QSizeF(20, 20), ratio);
    }
    badge->setPixmap(QPixmap::fromImage(disc));
    h->addWidget(badge, 0, Qt::AlignTop);
    QLabel* text = gameSheetText(jigsawRulesText(context, key), 14.5, 400, gameInkSecondary, Qt::AlignLeading, row, 1.45);
    // Wrapped beside the badge in the page's least width, so no line is cut off.
    text->setMinimumHeight(text->heightForWidth(320 - 36 - 12));
    h->addWidget(text, 1);
    return row;
}

} // namespace

QString jigsawRulesText(const QWidget* context, const QString& key)
{
    return gameTableText(jigsawRulesTable(), gameLanguageOf(context), key);
}

QImage jigsawDiagramArt()
{
    QImage art(1200, 900, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The 4:3 size matches the cut's 4 columns and 3 rows, which gives each cell a square of 300 x
    // 300 pixels.
    paintJigsawArt(p, QSizeF(art.size()), QStringLiteral("sky_sunset"), 7);
    return art;
}

void paintJigsawDiagram(QPainter& painter, JigsawDiagramKind kind, QSizeF canvas, bool dark, QRgb accent, const JigsawCut& cut,
                        const QImage& art)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    DiagramPen pen(painter, cut, art, dark, accent);
    switch (kind) {
    case JigsawDiagramKind::goal:
        // The frame is exactly 4 x 46 wide and 3 x 46 high, so the home pieces fill its cells.
        // Piece 6 floats to the right, and its arrow ends 8 units beside its empty cell, at the
        // cell's middle height.
        pen.frame(QRectF(QPointF(20, 26), QPointF(204, 164)));
        homePieces(pen, {20, 26}, 46, {0, 1, 2, 4, 5, 8});
        pen.piece(6, {234, 66}, 46, 1);
        pen.arrow({230, 89}, {166, 95});
        break;
    case JigsawDiagramKind::join: {
        // 81 is half of three cells of 54, so the row of pieces 5, 6 and 7 is centred once joined:
        // on a canvas 300 wide it runs from 69 to 231. Piece 7 belongs at 108, 0 from this origin
        // and is drawn 22 to the right and 10 up, still apart.
        const QPointF o(canvas.width() / 2 - 81, 40);
        pen.piece(5, o, 54);
        pen.piece(6, o + QPointF(54, 0), 54);
        pen.piece(9, o + QPointF(0, 54), 54);
        pen.piece(7, o + QPointF(130, -10), 54, 1);
        pen.arrow(o + QPointF(128, 21.6), o + QPointF(112, 21.6));
        break;
    }
    case JigsawDiagramKind::coop:
        pen.frame(QRectF(QPointF(30, 22), QPointF(198, 148)));
        homePieces(pen, {30, 22}, 42, {0, 1, 4, 8, 9});
        // Piece 3 is left out of the home pieces above because it is shown lifted beside the
        // board, with a halo in the colour of the disc over it.
        pen.piece(3, {218, 72}, 42, 1, kSeatB);
        pen.disc({239, 58}, 13, kSeatB, QStringLiteral("A"));
        pen.disc({135, 85}, 13, kSeatA, QStringLiteral("B"));
        break;
    case JigsawDiagramKind::race:
        for (int i = 0; i < 2; ++i) {
            const double x = 18 + 150 * i;
            pen.frame(QRectF(QPointF(x, 24), QPointF(x + 104, 102)));
            if (i == 0) homePieces(pen, {x, 24}, 26, {0, 1, 2, 3, 4, 5, 6, 8});
            else homePieces(pen, {x, 24}, 26, {0, 4, 8, 1});
            // Has to equal the number of pieces listed above for the same board, since the bar
            // shows n of 12: 8 fill about 69.3 of the 104 units, 4 about 34.7.
            const int n = i == 0 ? 8 : 4;
            const QRgb seat = i == 0 ? kSeatA : kSeatB;
            QPainterPath track;
            track.addRoundedRect(QRectF(QPointF(x, 120), QPointF(x + 104, 128)), 4, 4);
            painter.fillPath(track, QColor::fromRgba(dark ? 0x33FFFFFF : 0x22000000));
            QPainterPath fill;
            fill.addRoundedRect(QRectF(QPointF(x, 120), QPointF(x + 104.0 * n / 12, 128)), 4, 4);
            painter.fillPath(fill, QColor::fromRgba(seat));
            pen.disc({x + 120, 34}, 11, seat, i == 0 ? QStringLiteral("A") : QStringLiteral("B"));
        }
        break;
    }
    painter.restore();
}

JigsawDiagram::JigsawDiagram(JigsawDiagramKind kind, QWidget* parent)
    : QWidget(parent), kind_(kind), cut_(3, 4, 20261113, false), art_(jigsawDiagramArt())
{
    setObjectName(QStringLiteral("jigsaw-diagram"));
    setFixedSize(300, 180);
    // Mouse events pass through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void JigsawDiagram::paintEvent(QPaintEvent*)
{
    // The colours are read at every paint, so a repaint after a theme change needs no further
    // update here.
    const VeradTokens& t = gameTokens(this);
    QPainter painter(this);
    painter.setFont(font());
    paintJigsawDiagram(painter, kind_, QSizeF(size()), t.isDark(), t.accent, cut_, art_);
}

QCoro::Task<void> showJigsawRules(QWidget* context)
{
    // The pages appear in the order they are pushed. Their widgets are created without a parent
    // and travel to the sheet inside this list.
    std::vector<RulesPage> pages;
    const auto diagramPage = [&](const char* key, JigsawDiagramKind kind) {
        const QString k = QString::fromLatin1(key);
        // Each key stands for two texts: "goal" reads "goal_t" and "goal_b".
        pages.push_back(RulesPage{jigsawRulesText(context, k + QStringLiteral("_t")), new JigsawDiagram(kind),
                                  jigsawRulesText(context, k + QStringLiteral("_b"))});
    };
    diagramPage("goal", JigsawDiagramKind::goal);
    diagramPage("join", JigsawDiagramKind::join);
    auto* tools = new QWidget;
    tools->setObjectName(QStringLiteral("jigsaw-rules-tools"));
    // The row texts reserve their height for this width; a narrower page would wrap them into more
    // lines than they have room for.
    tools->setMinimumWidth(320);
    auto* rows = new QVBoxLayout(tools);
    rows->setContentsMargins(0, 0, 0, 0);
    const struct {
        VeradGlyph glyph;
        const char* key;
    } toolRows[] = {{VeradGlyph::card, "tool_tray"},     {VeradGlyph::select, "tool_edges"}, {VeradGlyph::image, "tool_picture"},
                    {VeradGlyph::search, "tool_zoom"}, {VeradGlyph::refresh, "tool_rotate"}};
    for (const auto& row : toolRows) rows->addWidget(toolRow(context, row.glyph, QString::fromLatin1(row.key), tools));
    // The third text stays empty because the rows already carry the explanations.
    pages.push_back(RulesPage{jigsawRulesText(context, QStringLiteral("tools_t")), tools, QString()});
    diagramPage("coop", JigsawDiagramKind::coop);
    diagramPage("race", JigsawDiagramKind::race);
    auto shown = showRulesSheet(context, std::move(pages));
    co_await std::move(shown);
}

} // namespace kavo::jigsaw
