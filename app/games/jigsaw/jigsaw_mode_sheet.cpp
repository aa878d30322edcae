// The mode sheet.
#include "games/jigsaw/jigsaw_mode_sheet.h"

#include "games/jigsaw/jigsaw_strings.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_texts.h"
#include "verad/verad_color.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_glyphs.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_tokens.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavo::jigsaw {

// A bottom sheet of choice rows is built here and the pressed row is turned into one callback. The
// rows are buttons that paint themselves, and a click dismisses the sheet with a short id, as the
// rules button does with its own. The coroutine opens the sheet, waits for that id and then runs
// the matching action. A sheet closed without an id runs nothing.
JigsawModeTile::JigsawModeTile(VeradGlyph glyph, QString title, QString subtitle, bool highlighted, QWidget* parent)
    : QAbstractButton(parent), glyph_(glyph), subtitle_(std::move(subtitle)), highlighted_(highlighted)
{
    // The title is kept in the button's own text, where paintEvent() reads it back; the subtitle
    // needs its own field.
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(subtitle_);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// With the fixed vertical policy the height stays at 84, while the expanding width may grow past
// 360.
QSize JigsawModeTile::sizeHint() const { return {360, 84}; }

void JigsawModeTile::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter go through click(), so they emit the same signal as the mouse and reach the
    // same dismissal. Other keys, Space among them, keep the base class's handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void JigsawModeTile::paintEvent(QPaintEvent*)
{
    const VeradTokens& t = gameTokens(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The inset of 1 leaves room for the focus ring: its 2-wide pen is centred on the edge and
    // would otherwise be cut off at the widget's border.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(box, 16, 16);
    const QRgb ink = highlighted_ ? 0xFFFFFFFFu : t.ink;
    p.fillPath(shape, QColor::fromRgba(highlighted_ ? t.accentFill : t.surfaceRaised));
    if (hasFocus()) p.strokePath(shape, QPen(QColor::fromRgba(highlighted_ ? t.ink : t.accent), 2));

    const double glyphSize = 26;
    p.save();
    p.translate(box.left() + 18, box.center().y() - glyphSize / 2);
    paintVeradGlyph(p, glyph_, QSizeF(glyphSize, glyphSize), ink, devicePixelRatioF());
    p.restore();
    p.save();
    p.translate(box.right() - 16 - 16, box.center().y() - 8);
    paintVeradGlyph(p, VeradGlyph::chevron, QSizeF(16, 16), highlighted_ ? ink : t.inkMuted, devicePixelRatioF());
    p.restore();

    // The left 60 is the 18 margin, the 26 glyph and a gap of 16; the right 44 is the chevron's
    // 16, its margin of 16 and a gap of 12. A tile 360 wide has a box of 358 and so 254 for text.
    const QRectF textBox(box.left() + 60, box.top() + 12, box.width() - 60 - 44, box.height() - 24);
    QFont titleFont = font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::DemiBold);
    p.setFont(titleFont);
    p.setPen(QColor::fromRgba(ink));
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignTop, text());
    QFont subFont = font();
    subFont.setPixelSize(13);
    p.setFont(subFont);
    QColor sub = QColor::fromRgba(highlighted_ ? 0xFFFFFFFFu : t.inkSecondary);
    if (highlighted_) sub.setAlphaF(0.85);
    p.setPen(sub);
    p.drawText(textBox.adjusted(0, 24, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, subtitle_);
}

// The actions are taken by value so that the callbacks live in the coroutine's frame while the
// sheet is open. The context is used only before the wait and may be gone afterwards.
QCoro::Task<void> showJigsawModeSheet(QWidget* context, JigsawModeActions actions)
{
    auto* sheet = new GameSheet(QStringLiteral("jigsaw-mode"), GameSheet::Place::bottom);
    sheet->column->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->addWidget(gameSheetText(jigsawText(context, QStringLiteral("jigsaw")), 20, 700, gameInk,
                                    Qt::AlignLeading | Qt::AlignVCenter, sheet->card), 1);
    if (actions.onRules) {
        auto* rules = gameSheetButton(gameText(context, QStringLiteral("rules")), QStringLiteral("jigsaw-rules"), false, sheet->card);
        header->addWidget(rules);
        // The sheet is the connection's context object, so the lambda that captures it is
        // disconnected when the sheet is destroyed.
        QObject::connect(rules, &QPushButton::clicked, sheet, [sheet] { sheet->dismiss(QStringLiteral("rules")); });
    }
    sheet->column->addLayout(header);

    struct Row {
        const char* id;
        VeradGlyph glyph;
        bool highlighted;
    };
    std::vector<Row> rows;
    if (actions.onSolo) rows.push_back({"solo", VeradGlyph::games, true});
    // Co-op takes the highlight when solo is not offered, so exactly one row is filled either way.
    // Co-op and race are listed even without a callback; choosing one then just closes the sheet.
    rows.push_back({"coop", VeradGlyph::people, !actions.onSolo});
    rows.push_back({"race", VeradGlyph::hourglass, false});
    QWidget* previous = nullptr;
    for (const Row& row : rows) {
        // One id serves as text key, subtitle key with "_sub", object name suffix and dismissal
        // result, so renaming it means changing the comparisons after the wait too.
        const QString id = QString::fromLatin1(row.id);
        auto* tile = new JigsawModeTile(row.glyph, jigsawText(context, id), jigsawText(context, id + QStringLiteral("_sub")),
                                        row.highlighted, sheet->card);
        tile->setObjectName(QStringLiteral("jigsaw-mode-") + id);
        QObject::connect(tile, &QAbstractButton::clicked, sheet, [sheet, id] { sheet->dismiss(id); });
        sheet->column->addWidget(tile);
        if (previous) QWidget::setTabOrder(previous, tile);
        previous = tile;
    }

    auto choosing = veradResultText(VeradOverlayHost::of(context)->open(sheet));
    const std::optional<QString> chosen = co_await std::move(choosing);
    if (!chosen) co_return;
    // The sheet has closed: an action may open another page or sheet at once.
    if (*chosen == u"solo" && actions.onSolo) actions.onSolo();
    else if (*chosen == u"coop" && actions.onCoop) actions.onCoop();
    else if (*chosen == u"race" && actions.onRace) actions.onRace();
    else if (*chosen == u"rules" && actions.onRules) actions.onRules();
}

} // namespace kavo::jigsaw
