// The bubble style chooser of one side of a conversation.
#include "appearance/views/bubble_theme_picker.h"
#include "verad/verad_focus_ring.h"

#include "appearance/bubble_style.h"
#include "appearance/conversation_appearance.h"
#include "appearance/views/appearance_writes.h"
#include "appearance/views/verad_card_grid.h"
#include "appearance/views/verad_ink_text.h"
#include "base/async.h"
#include "session/screen_context.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"
#include "verad/verad_glyphs.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo {

namespace {

// The tile's measures are shared by heightForWidth, sampleBox and paintButton; they must agree, or
// the sample would be cut off or run over the name.
constexpr double kTilePadding = 10;
constexpr double kSampleMaxWidth = 126;
constexpr double kSamplePadX = 10;
constexpr double kSamplePadY = 7;
constexpr double kNameRow = 20;
constexpr double kPreviewMaxWidth = 320;

QString sampleText(const AppState& state) { return state.t().call(QStringLiteral("fontPreviewMessage")); }

// The styles a side offers: its first-place style, then the fixed ones in their order.
std::vector<const BubbleStyle*> offeredStyles(bool outgoing)
{
    // The pointers stay valid because named, accent and adaptive return static objects. A name in
    // the list below that the fixed table lacks would show up as a second jade tile.
    std::vector<const BubbleStyle*> styles{outgoing ? &BubbleStyle::accent() : &BubbleStyle::adaptive()};
    for (const char* name : {"jade", "rose", "gold", "ocean", "lilac", "graphite", "jellyMint", "jellyRose", "jellyIce", "tech",
                             "terminal", "blueprint", "pearl", "sunset"})
        styles.push_back(&BubbleStyle::named(QString::fromLatin1(name)));
    return styles;
}

// Text laid out in at most maxLines lines of the width; the last one elided.
QStringList wrapped(const QString& text, const QFont& font, double width, int maxLines)
{
    const QFontMetricsF metrics(font);
    QStringList lines;
    QString rest = text;
    while (!rest.isEmpty() && lines.size() < maxLines) {
        // The last permitted line takes all the remaining text and elides it; text that already
        // fits passes through elidedText unchanged.
        if (lines.size() == maxLines - 1 || metrics.horizontalAdvance(rest) <= width) {
            lines << metrics.elidedText(rest, Qt::ElideRight, width);
            break;
        }
        int cut = int(rest.size());
        // Steps back from the end to the previous space until the line fits, and character by
        // character once no space is left. If "Hello big world" is too wide but "Hello big" fits,
        // cut goes from 15 to 9, and trimming then drops the space that would start the next line.
        while (cut > 0 && metrics.horizontalAdvance(rest.left(cut)) > width) {
            const int space = int(rest.lastIndexOf(QLatin1Char(' '), cut - 1));
            cut = space > 0 ? space : cut - 1;
        }
        // A width below that of the first character brings cut down to 0; taking one code unit
        // keeps the line from being empty.
        cut = std::max(cut, 1);
        lines << rest.left(cut);
        rest = rest.mid(cut).trimmed();
    }
    return lines;
}

} // namespace

// The grid calls this with a width: 290 gives two columns, 289 one.
int bubbleThemeColumns(int width) { return width >= 290 ? 2 : 1; }

BubbleThemeTile::BubbleThemeTile(const BubbleStyle& style, QString label, QString sample, bool outgoing, QWidget* parent)
    : VeradPaintedButton(parent, 0.97), style_(style), label_(std::move(label)), sample_(std::move(sample)), outgoing_(outgoing)
{
    setObjectName(QStringLiteral("bubble-theme-") + style_.name);
    setText(label_);
    setAccessibleName(label_);
    setSelectable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Layouts ask heightForWidth only when the policy says so; without the flag the tile would get
    // its height from sizeHint, which assumes a width of 160.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    veradWatchScopes(this);
}

QFont BubbleThemeTile::sampleFont() const
{
    // Starts from the widget's own font, so the tiles look alike whatever chat font is set; the
    // preview below the grid shows that one.
    QFont font = this->font();
    font.setPixelSize(12);
    return font;
}

QSizeF BubbleThemeTile::sampleSize(double available) const
{
    // At a tile width of 160 the available width is 140, the sample is capped at 126 and its text
    // wraps at 106.
    const double width = std::min(kSampleMaxWidth, available);
    const QFontMetricsF metrics(sampleFont());
    const QStringList lines = wrapped(sample_, sampleFont(), width - 2 * kSamplePadX, 2);
    double widest = 0;
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    // The box shrinks to its widest line. The extra 1 leaves room for rounding when paintButton
    // wraps the text again at the box's inner width: a widest line of 80 gives a box of 101 and 81
    // for the text.
    return {std::min(width, widest + 2 * kSamplePadX + 1), lines.size() * metrics.lineSpacing() + 2 * kSamplePadY};
}

int BubbleThemeTile::heightForWidth(int width) const
{
    // The 8 is the gap between name row and sample, repeated in sampleBox. With two sample lines
    // at a spacing of 15 this is 20 + 20 + 8 + 44 = 92.
    return int(std::ceil(kTilePadding * 2 + kNameRow + 8 + sampleSize(width - 2 * kTilePadding).height()));
}

QSize BubbleThemeTile::sizeHint() const { return {160, heightForWidth(160)}; }

QRectF BubbleThemeTile::sampleBox() const
{
    const QSizeF size = sampleSize(width() - 2 * kTilePadding);
    const double top = kTilePadding + kNameRow + 8;
    // The sample sits on the side its message would have in a chat: in a tile 160 wide, an own
    // sample of 100 starts at 50, a received one at 10.
    const double left = outgoing_ ? width() - kTilePadding - size.width() : kTilePadding;
    return {QPointF(left, top), size};
}

void BubbleThemeTile::paintButton(QPainter& painter)
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    // The half-pixel inset keeps the one-pixel outline inside the widget and on whole pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 16, 16);
    painter.fillPath(shape, QColor::fromRgba(tokens.surface));
    painter.setPen(QPen(QColor::fromRgba(tokens.line), 1));
    painter.drawPath(shape);

    QFont nameFont = font();
    nameFont.setPixelSize(13);
    nameFont.setWeight(QFont::DemiBold);
    const double checkSize = isSelected() ? 18 : 0;
    // The name gives way to the check mark only when there is one: at width 160 it has 140, or 116
    // once 18 for the circle and 6 for the gap are taken off.
    const QRectF nameBox(kTilePadding, kTilePadding, width() - 2 * kTilePadding - checkSize - (checkSize ? 6 : 0), kNameRow);
    painter.setFont(nameFont);
    painter.setPen(QColor::fromRgba(tokens.ink));
    painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter, QFontMetricsF(nameFont).elidedText(label_, Qt::ElideRight, nameBox.width()));
    if (isSelected()) {
        const QRectF check(width() - kTilePadding - checkSize, kTilePadding + (kNameRow - checkSize) / 2, checkSize, checkSize);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(tokens.accentFill));
        painter.drawEllipse(check);
        QPen tick(QColor::fromRgba(tokens.onAccent), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(tick);
        painter.setBrush(Qt::NoBrush);
        QPainterPath mark;
        // The tick's points are fractions of the circle, so the mark scales with checkSize.
        mark.moveTo(check.left() + checkSize * 0.28, check.top() + checkSize * 0.52);
        mark.lineTo(check.left() + checkSize * 0.44, check.top() + checkSize * 0.68);
        mark.lineTo(check.left() + checkSize * 0.74, check.top() + checkSize * 0.36);
        painter.drawPath(mark);
    }

    const QRectF sample = sampleBox();
    // No border colour is passed, so the theme's styles show no outline here while the fixed ones
    // show their own.
    style_.decorationFor(tokens, outgoing_).paint(painter, sample);
    painter.setFont(sampleFont());
    painter.setPen(QColor::fromRgba(style_.textFor(tokens)));
    const QFontMetricsF metrics(sampleFont());
    // Has to use the same font, padding and line limit as sampleSize, or the lines would not match
    // the box made for them.
    const QStringList lines = wrapped(sample_, sampleFont(), sample.width() - 2 * kSamplePadX, 2);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QRectF(sample.left() + kSamplePadX, sample.top() + kSamplePadY + i * metrics.lineSpacing(),
                                sample.width() - 2 * kSamplePadX + 1, metrics.lineSpacing()),
                         Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    // Drawn last so that the sample cannot cover it.
    if (veradShowsFocusRing(this)) paintFocusRing(painter, shape);
}

// The bubble of the current style holding the sample in the side's font, at the end of the line.
class BubbleThemePicker::Preview final : public QWidget {
public:
    // Keeps a reference to the picker and reads its side and current style from it, so the picker
    // must outlive the preview; it does, as the preview becomes its child through the layout.
    explicit Preview(const BubbleThemePicker& picker) : picker_(picker)
    {
        setObjectName(QStringLiteral("bubble-theme-preview"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        veradWatchScopes(this);
    }
    void setContent(QString text, VeradTextStyle style)
    {
        text_ = std::move(text);
        style_ = std::move(style);
        // The height depends on both the text and the style, so the layout has to ask again; a
        // repaint alone would keep the old size.
        updateGeometry();
        update();
    }
    // The bubble's box in the view: on the trailing side for the own messages, the leading one for received.
    [[nodiscard]] QRectF bubbleBox(double width) const
    {
        const QFontMetricsF metrics(style_.font());
        const double maxWidth = std::min(kPreviewMaxWidth, width);
        // The 28 is the horizontal padding of 14 on each side, which paintEvent takes off again.
        // The height of 1000 is just room for the text to wrap into.
        const QRectF text = metrics.boundingRect(QRectF(0, 0, maxWidth - 28, 1000), Qt::TextWordWrap, text_);
        // Counts the lines from the font's own spacing, so the box can then use the style's line
        // height instead. Rounding absorbs small differences in the measured height, and empty
        // text still counts as one line. Two lines at a line height of 22.4 give 44.8 + 20 = 64.8,
        // which heightForWidth rounds up to 65.
        const double lines = std::max(1.0, std::round(text.height() / metrics.lineSpacing()));
        const QSizeF size(std::min(maxWidth, text.width() + 28 + 1), lines * style_.lineHeight + 20);
        return {QPointF(picker_.outgoing_ ? width - size.width() : 0, 0), size};
    }
    // Measures at 320 or more, so a widget not yet laid out does not ask for the height of a very
    // narrow bubble.
    [[nodiscard]] QSize sizeHint() const override { return {320, int(std::ceil(bubbleBox(std::max(width(), 320)).height()))}; }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override { return int(std::ceil(bubbleBox(width).height())); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        // Looked up at each paint rather than stored, so a style change needs only an update.
        const BubbleStyle& style = picker_.currentStyle();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = bubbleBox(width());
        style.decorationFor(tokens, picker_.outgoing_).paint(painter, box);
        painter.setFont(style_.font());
        painter.setPen(QColor::fromRgba(style.textFor(tokens)));
        // The lines are drawn at the font's own spacing; centring them splits the extra height of
        // the style's line height evenly above and below.
        painter.drawText(box.adjusted(14, 10, -14, -10), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text_);
    }

private:
    const BubbleThemePicker& picker_;
    QString text_;
    VeradTextStyle style_;
};

BubbleThemePicker::BubbleThemePicker(const ScreenContext& context, std::optional<QString> peerId, bool outgoing, QWidget* parent)
    : QWidget(parent), context_(context), peerId_(std::move(peerId)), outgoing_(outgoing)
{
    setObjectName(outgoing_ ? QStringLiteral("bubble-theme-picker-outgoing") : QStringLiteral("bubble-theme-picker-incoming"));
    const AppState& state = context_.state;
    std::vector<QWidget*> cells;
    for (const BubbleStyle* style : offeredStyles(outgoing_)) {
        auto* tile = new BubbleThemeTile(*style, v69Text(state, style->name), sampleText(state), outgoing_);
        // Copied for the click handler, which then does not depend on the style object.
        const QString name = style->name;
        connect(tile, &QAbstractButton::clicked, this, [this, name] { choose(name); });
        tiles_.push_back(tile);
        cells.push_back(tile);
    }
    grid_ = new VeradCardGrid(std::move(cells), bubbleThemeColumns, 10);
    name_ = new VeradInkText(QString(), 15, QFont::DemiBold);
    name_->setObjectName(QStringLiteral("bubble-theme-name"));
    preview_ = new Preview(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto* title = new VeradInkText(v69Text(state, QStringLiteral("bubbleTheme")), 17, QFont::DemiBold);
    title->setObjectName(QStringLiteral("bubble-theme-title"));
    column->addWidget(title);
    column->addWidget(grid_);
    column->addWidget(name_);
    column->addWidget(preview_);
    column->addStretch(1);
    // Passing this ties the subscription to the picker. Choices made elsewhere arrive here too, so
    // the tiles follow the state and not just their own clicks.
    context_.state.whenChanged(StateSlice::appearance | StateSlice::config, this, [this] { refresh(); });
    // Comes last because refresh uses the tiles, the name and the preview, which must all exist by
    // then.
    refresh();
}

const BubbleStyle& BubbleThemePicker::currentStyle() const
{
    const AppState& state = context_.state;
    // With no peer the picker stands for the app-wide look: own bubbles take the stored theme,
    // where an unknown name gives jade, and received ones are always adaptive.
    if (!peerId_) return outgoing_ ? BubbleStyle::named(state.appearance().bubbleTheme) : BubbleStyle::adaptive();
    // The null settings make the lookup go straight to the conversation records in the state.
    return bubbleStyleFor(state, nullptr, *peerId_, outgoing_);
}

QString BubbleThemePicker::currentName() const { return v69Text(context_.state, currentStyle().name); }

void BubbleThemePicker::refresh()
{
    const BubbleStyle& current = currentStyle();
    // Compared by name, so exactly the tile of the current style is marked and the others are
    // cleared.
    for (BubbleThemeTile* tile : tiles_) tile->setSelected(tile->style().name == current.name);
    name_->setText(currentName());
    const AppState& state = context_.state;
    // With a peer each half comes from the side's record or else the app-wide value; without one
    // both are app-wide.
    const ConversationFont font = peerId_ ? conversationFont(state, *peerId_, outgoing_)
                                          : ConversationFont{state.appearance().chatFontFamily, state.appearance().chatFontScale};
    // No colour is given, so the style carries 0; the preview takes its text colour from the
    // bubble style when it paints.
    preview_->setContent(sampleText(state), chatAppearanceTextStyle(font.family, font.scale));
    preview_->update();
}

// Only passes the choice on. For a conversation, setConversationStyle notifies the appearance
// slice, and that brings refresh to move the selection and redraw the preview.
void BubbleThemePicker::choose(const QString& name)
{
    AppState& state = context_.state;
    if (!peerId_) {
        // The program's own bubbles: the app-wide theme (received bubbles stay the system's).
        if (outgoing_) appearanceSettingsOf(state).setBubbleTheme(name);
        return;
    }
    // A refused write shows the choice all the same; the state's status line tells of the failure.
    fireAndForget(setConversationStyle(state, *peerId_, outgoing_, name), "the bubble style");
}

} // namespace kavo
