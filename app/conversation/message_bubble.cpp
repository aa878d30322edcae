/*
 * Shows one message of a conversation as a widget and builds the menu for it. build asks contentOf
 * what the message is to be shown as, creates the surface and its content, and then has arrange
 * put the retry button, quote, content and edited mark in place. setInputs recycles a bubble where
 * the kind of content allows it and otherwise runs clear and build again. A long press, Shift+F10
 * or a card opens the menu, whose ids come from messageMenuActions and are carried out by act. The
 * inputs, the available width and the presentation are the state these steps share, so inputs_ has
 * to be current before contentOf, build or arrange runs.
 */
#include "conversation/message_bubble.h"

#include "appearance/bubble_style.h"
#include "appearance/verad_chat_text.h"
#include "base/async.h"
#include "calls/call_record.h"
#include "conversation/conversation_font.h"
#include "conversation/conversation_neighbours.h"
#include "conversation/bubble_retry_button.h"
#include "conversation/conversation_text_table.h"
#include "conversation/kept_text_bitmap.h"
#include "conversation/media_message_bubble.h"
#include "conversation/wrapped_text_layout.h"
#include "model/task_card_id.h"
#include "platform/clipboard.h"
#include "session/app_state.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"
#include "verad/verad_clock_text.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_buttons.h"
#include "verad/verad_color.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_long_press.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_view_scope.h"
#include "verad/verad_text_color.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <cmath>

namespace kavo {
namespace {

// Looks at the kind alone: a recalled text, a game card, a task card and a contact card still
// count as text here, so callers that care exclude them separately.
bool isText(const ChatMessage& message) { return message.kind == MessageKind::text; }

bool isGameCard(const AppState& state, const ChatMessage& message)
{
    // The neighbours are optional hooks. Each is tested before it is called, here and below, so a
    // feature that is not installed simply leaves its card or menu entry out.
    const ConversationNeighbours& n = conversationNeighbours(state);
    return isText(message) && n.isGameCard && n.isGameCard(state, message);
}

// A text the bubble shows as text (not a card), which the translated text presents.
bool isPlainText(const AppState& state, const ChatMessage& message)
{
    const ConversationNeighbours& n = conversationNeighbours(state);
    if (!isText(message) || message.isRecalled() || isGameCard(state, message)) return false;
    // A title means the message is drawn as a task card. The hooks are asked with the cheap
    // refusals already made, so a recalled message never reaches them.
    if (n.taskCardTitle && n.taskCardTitle(state, message)) return false;
    return !(n.parseContactCard && n.parseContactCard(message.body()));
}

// The styled surface: the decoration with the run's radii and, for a failed send, the danger border.
class BubbleSurface final : public QWidget {
public:
    // The style is kept by address, not copied, so it has to outlive the surface or be replaced
    // through setLook first.
    BubbleSurface(const BubbleStyle& style, bool outgoing, VeradCornerRadii radii, bool failed, QWidget* parent)
        : QWidget(parent), style_(&style), outgoing_(outgoing), radii_(radii), failed_(failed)
    {
        setObjectName(QStringLiteral("message-bubble-surface"));
        veradWatchScopes(this);
    }
    // Gives a recycled surface the look of another message. All four values feed the decoration,
    // so they change together and one repaint follows.
    void setLook(const BubbleStyle& style, bool outgoing, VeradCornerRadii radii, bool failed)
    {
        style_ = &style;
        outgoing_ = outgoing;
        radii_ = radii;
        failed_ = failed;
        update();
    }
    // The colour is looked up at each call and not stored, so a failed bubble follows the danger
    // colour of the theme it currently stands in.
    [[nodiscard]] std::optional<QRgb> border() const
    {
        if (!failed_) return std::nullopt;
        return VeradThemeScope::tokensOf(this).danger;
    }
    // The one opaque colour the surface leaves under area (a child's geometry), or none: a gradient, a
    // see-through fill, or an area reaching into the corners or the border.
    [[nodiscard]] std::optional<QRgb> groundUnder(const QRect& area) const
    {
        const BubbleDecoration d = style_->decorationFor(VeradThemeScope::tokensOf(this), outgoing_, border(), radii_);
        if (d.gradient || qAlpha(d.fill) != 255) return std::nullopt;
        // The border eats into the fill, so the area must also clear its width: with a 2 px
        // border, a child starting 1 px from the edge gets no ground.
        const double inset = d.border ? d.borderWidth : 0;
        if (!inside(area, inset)) return std::nullopt;
        return d.fill;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        style_->decorationFor(VeradThemeScope::tokensOf(this), outgoing_, border(), radii_).paint(painter, QRectF(rect()));
    }

private:
    // Whether area lies within the rounded shape inset by inset; asked at every paint of the text on it,
    // so the latest answer is kept with what it was found for.
    [[nodiscard]] bool inside(const QRect& area, double inset) const
    {
        // The question is stored with a placeholder answer of false, which sameQuestion leaves out
        // of its comparison; the real answer is filled in right after. The path is built again
        // only when the area, size, radii or inset differ.
        const Inside asked{area, size(), radii_, inset, false};
        if (!inside_ || !inside_->sameQuestion(asked)) {
            inside_ = asked;
            // The whole rectangle has to fit inside the path. A text block that overlaps a rounded
            // corner fails the test even when none of its letters reach the corner.
            inside_->answer = veradRoundedPath(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radii_).contains(QRectF(area));
        }
        return inside_->answer;
    }
    struct Inside {
        QRect area;
        QSize size;
        VeradCornerRadii radii;
        double inset = 0;
        bool answer = false;
        [[nodiscard]] bool sameQuestion(const Inside& o) const
        {
            return area == o.area && size == o.size && radii == o.radii && inset == o.inset;
        }
    };

    // Never null: it is set from a reference in the constructor and in setLook.
    const BubbleStyle* style_;
    bool outgoing_;
    VeradCornerRadii radii_;
    bool failed_;
    // Mutable because groundUnder is const and is asked while painting. Empty until the first
    // question about an area.
    mutable std::optional<Inside> inside_;
};

// A text in the bubble's text colour, kept on theme changes. Wrapped, it asks for its unwrapped width, so
// the bubble is as wide as its text up to the widest a bubble may be, and wraps only beyond that.
class BubbleText final : public QLabel {
public:
    BubbleText(const QString& text, std::function<QRgb(const VeradTokens&)> color, double pixelSize, int weight,
               double opacity, QWidget* parent)
        : QLabel(text, parent), color_(std::move(color)), opacity_(opacity), family_(font().family())
    {
        QFont font = this->font();
        // Pixel sizes are whole and must be above zero for QFont: 13.6 becomes 14, and 0.3 rounds
        // to 0 and is lifted to 1.
        font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
        font.setWeight(QFont::Weight(weight));
        setFont(font);
        // Keeps markup typed into a message visible as characters instead of being interpreted,
        // and is one of the conditions keepsLines sets.
        setTextFormat(Qt::PlainText);
        veradWatchScopes(this, [this] { recolor(); });
        recolor();
    }
    void setColor(std::function<QRgb(const VeradTokens&)> color)
    {
        color_ = std::move(color);
        recolor();
    }
    // The size and the chosen family, or the family it was made with.
    void setLook(double pixelSize, const std::optional<QString>& family)
    {
        QFont font = this->font();
        font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
        // Always sets a family, because a recycled label may still carry the one chosen for the
        // conversation it showed before.
        font.setFamily(family.value_or(family_));
        setFont(font);
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        // The edited mark is a BubbleText that does not wrap; it takes the label's own measures
        // here, and in the other measures through keepsLines.
        if (!wordWrap()) return QLabel::sizeHint();
        // The natural size depends on no given width, so it is filed under width 0.
        if (natural_.matches(*this, 0)) return natural_.size;
        const QMargins margins = contentsMargins();
        if (keepsLines()) {
            // The unwrapped lines: as wide as the widest, as tall as all of them (the layouts around ask
            // for the height at the width they give).
            const int natural = lines_.unwrappedAdvance(text(), font()) + margins.left() + margins.right() + 1;
            const int tall = int(std::ceil(lines_.unwrappedSize(text(), font()).height())) + margins.top() + margins.bottom();
            natural_.take(*this, 0, QSize(natural, tall));
            return natural_.size;
        }
        // For text the kept lines cannot reproduce, the widest line between line breaks sets the
        // width: "hello" decides for "hello" over "hi". The height is then asked for at that
        // width.
        int natural = 0;
        for (const QString& line : text().split(QLatin1Char('\n'))) natural = std::max(natural, fontMetrics().horizontalAdvance(line));
        natural += margins.left() + margins.right() + 1;
        natural_.take(*this, 0, QSize(natural, heightForWidth(natural)));
        return natural_.size;
    }
    // The label's own answer lays the text out three to five times for each new text; for plain wrapped
    // text it comes down to the widest unbreakable run and the height of the unwrapped lines; the
    // unwrapped lines also give the natural width.
    [[nodiscard]] QSize minimumSizeHint() const override
    {
        if (!keepsLines()) return QLabel::minimumSizeHint();
        // Polishing can still change the font and style, so it comes before the style is examined
        // and the font is measured.
        ensurePolished();
        if (style()->inherits("QStyleSheetStyle")) return QLabel::minimumSizeHint();
        if (minimum_.matches(*this, 0)) return minimum_.size;
        const QMargins margins = contentsMargins();
        const int across = margins.left() + margins.right();
        const int down = margins.top() + margins.bottom();
        // A line of no width holds one unbreakable run each.
        const int widest = int(std::ceil(lines_.sizeAt(text(), font(), 0).width()));
        const int tall = int(std::ceil(lines_.unwrappedSize(text(), font()).height()));
        minimum_.take(*this, 0, QSize(widest + across, tall + down));
        return minimum_.size;
    }
    // Laying the text out is the costly part of a row's measure: done again only when what it depends on changed.
    [[nodiscard]] int heightForWidth(int width) const override
    {
        // The kept lines remember their own sizes, so fitted_ serves just the label's answers
        // below.
        if (keepsLines()) {
            // The lines measured here are the ones painted when the label gets this width.
            const QMargins margins = contentsMargins();
            // The width is that of the whole label, so the margins come off before the lines are
            // laid out and go back onto the height: at 200 wide with 5 px on each side, the text
            // gets 190.
            const QSizeF size = lines_.sizeAt(text(), font(), width - margins.left() - margins.right());
            return int(std::ceil(size.height())) + margins.top() + margins.bottom();
        }
        // One width is remembered at a time; asking for another replaces it. The width is part of
        // what matches compares, so a height is not reused for a different width.
        if (!fitted_.matches(*this, width)) fitted_.take(*this, width, QSize(width, QLabel::heightForWidth(width)));
        return fitted_.size.height();
    }

protected:
    // The label's own painting lays the text out anew each time; the kept lines give the same pixels.
    void paintEvent(QPaintEvent* event) override
    {
        const QRect area = contentsRect();
        // A disabled label and one under a style sheet are drawn differently by Qt, so both go
        // through the label's own painting, as does text that keepsLines turns down.
        if (!keepsLines() || !isEnabled() || style()->inherits("QStyleSheetStyle")) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        // Laid out with the painter's font and the real content width, so a label given another
        // width than the one last measured still paints lines that fit it.
        lines_.layOut(text(), painter.font(), area.width());
        // Lines below a rect too short for them are not laid out by the label at all: its own painting.
        if (lines_.size().height() > area.height()) {
            // The painter has to finish first: the label opens its own on the same widget, and Qt
            // allows one active painter per widget.
            painter.end();
            QLabel::paintEvent(event);
            return;
        }
        QStyleOption option;
        // Takes the palette as it stands for the widget's present state, so the pen gets the
        // colour that recolor last set.
        option.initFrom(this);
        const QPen pen(option.palette.brush(foregroundRole()), painter.pen().widthF());
        // Over the bubble's plain fill the lines are copied from their bitmap after the first paint.
        const auto* surface = dynamic_cast<const BubbleSurface*>(parentWidget());
        const std::optional<QRgb> ground = surface ? surface->groundUnder(geometry()) : std::nullopt;
        // A false answer means nothing was taken from the bitmap, and the two lines below draw the
        // text instead.
        if (ground && kept_.draw(painter, lines_, QRectF(area), pen, *ground)) return;
        painter.setPen(pen);
        lines_.draw(painter, QRectF(area));
    }
    void hideEvent(QHideEvent* event) override
    {
        // A row put aside keeps no bitmap.
        kept_.forget();
        QLabel::hideEvent(event);
    }

private:
    // Plain text wrapped as the label wraps it, without the label's frame, margin, indent, minimum size,
    // buddy or selectable text, which would place or draw it otherwise.
    [[nodiscard]] bool keepsLines() const
    {
        return wordWrap() && textFormat() == Qt::PlainText && alignment() == (Qt::AlignLeft | Qt::AlignVCenter) &&
               frameShape() == QFrame::NoFrame && margin() == 0 && indent() <= 0 && minimumSize().isNull() &&
               buddy() == nullptr && !(textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable)) &&
               WrappedTextLayout::reproduces(text(), font());
    }
    // The text's lines at the width it was last laid out at, and the sizes of its latest widths.
    mutable WrappedTextLayout lines_;
    KeptTextBitmap kept_;

    // A measure and what it was taken of.
    struct Measure {
        QString text;
        QFont font;
        QMargins margins;
        // A fresh measure starts at -1, so it cannot match the 0 that natural_ and minimum_ are
        // asked with and is never taken for a result.
        int width = -1;
        bool wrap = false;
        int margin = 0;
        int indent = 0;
        QSize size;
        // Numbers are compared first and the text and font last, so a changed width is noticed
        // without comparing a long text.
        [[nodiscard]] bool matches(const QLabel& label, int forWidth) const
        {
            return width == forWidth && wrap == label.wordWrap() && margin == label.margin() && indent == label.indent() &&
                   margins == label.contentsMargins() && text == label.text() && font == label.font();
        }
        // Must record every property that matches compares; one left out would either force a new
        // measure each time or let an outdated size pass.
        void take(const QLabel& label, int forWidth, QSize measured)
        {
            text = label.text();
            font = label.font();
            margins = label.contentsMargins();
            width = forWidth;
            wrap = label.wordWrap();
            margin = label.margin();
            indent = label.indent();
            size = measured;
        }
    };
    mutable Measure natural_;
    mutable Measure fitted_;
    mutable Measure minimum_;

    // The opacity is applied to the colour itself, so the edited mark at 0.72 keeps that share of
    // whichever colour the theme gives.
    void recolor()
    {
        veradSetTextColor(this, veradWithAlpha(color_(VeradThemeScope::tokensOf(this)), opacity_));
    }
    std::function<QRgb(const VeradTokens&)> color_;
    double opacity_;
    QString family_;
};

// The call row: the glyph in its circle, the title and the duration or the outcome.
class CallRow final : public QWidget {
public:
    CallRow(QString title, QString line, VeradGlyph glyph, bool danger, std::function<QRgb(const VeradTokens&)> color, QWidget* parent)
        : QWidget(parent), title_(std::move(title)), line_(std::move(line)), glyph_(glyph), danger_(danger), color_(std::move(color))
    {
        setObjectName(QStringLiteral("message-call-row"));
        veradWatchScopes(this);
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        const int text = std::max(titleMetrics().horizontalAdvance(title_), lineMetrics().horizontalAdvance(line_));
        // Circle, gap, the wider of the two texts and 2 px to spare: a text of 100 makes the row
        // 36 + 10 + 100 + 2 = 148 wide. The 36 and 10 must agree with the 46 that paintEvent
        // starts the text at.
        return {36 + 10 + text + 2, 40};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& t = VeradThemeScope::tokensOf(this);
        const QRgb ink = color_(t);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Centred on the height: in a row 40 high the circle begins at 2 and ends at 38.
        const QRectF circle(0, (height() - 36) / 2.0, 36, 36);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(veradWithAlpha(ink, 0.14)));
        painter.drawEllipse(circle);
        painter.save();
        // Moves the origin so that the 20 px glyph sits in the middle of the circle. In a 40 px
        // row the centre is (18, 20) and the glyph starts at (8, 10). The surrounding save and
        // restore keep the shift away from the texts.
        painter.translate(circle.center() - QPointF(10, 10));
        paintVeradGlyph(painter, glyph_, QSizeF(20, 20), danger_ ? t.danger : ink, devicePixelRatioF());
        painter.restore();
        painter.setPen(QColor::fromRgba(ink));
        painter.setFont(titleFont());
        const double left = 46;
        // Both texts are placed from the middle: at height 40 the title takes 1 to 21 and the line
        // below it 21 to 39, so they meet without overlapping.
        painter.drawText(QRectF(left, height() / 2.0 - 19, width() - left, 20), Qt::AlignLeft | Qt::AlignVCenter, title_);
        painter.setFont(lineFont());
        painter.setPen(QColor::fromRgba(veradWithAlpha(ink, 0.8)));
        painter.drawText(QRectF(left, height() / 2.0 + 1, width() - left, 18), Qt::AlignLeft | Qt::AlignVCenter, line_);
    }

private:
    // Shared by the measuring and the painting, so sizeHint reserves the width the title is really
    // drawn with; lineFont does the same for the second line.
    static QFont titleFont()
    {
        QFont font;
        font.setPixelSize(15);
        font.setWeight(QFont::DemiBold);
        return font;
    }
    static QFont lineFont()
    {
        QFont font;
        font.setPixelSize(13);
        return font;
    }
    static QFontMetrics titleMetrics() { return QFontMetrics(titleFont()); }
    static QFontMetrics lineMetrics() { return QFontMetrics(lineFont()); }

    QString title_;
    QString line_;
    VeradGlyph glyph_;
    bool danger_;
    std::function<QRgb(const VeradTokens&)> color_;
};

} // namespace

// A reply needs a message that arrived and can be read. The id is checked besides the status, so a
// message still under a "pending-" id is refused whatever its status says.
bool canReplyToMessage(const ChatMessage& message)
{
    static const QStringList refused = {QStringLiteral("recalled"), QStringLiteral("sending"), QStringLiteral("failed"),
                                        QStringLiteral("decrypt_failed")};
    return !refused.contains(message.status) && !message.id.startsWith(QLatin1String("pending-"));
}

// The order of the calls below is the order of the returned actions. Each id is what act compares
// against, so an id changed here has to be changed there too. An entry without its callback or
// hook is left out, and the list may end up empty, in which case openMenu shows nothing.
std::vector<VeradMenuAction> messageMenuActions(const AppState& state, const MessageBubbleInputs& inputs)
{
    const ChatMessage& m = inputs.message;
    const ConversationNeighbours& n = conversationNeighbours(state);
    const AppLanguage language = state.config().language();
    const bool taskCard = isTaskCardMessageId(m.id);
    std::vector<VeradMenuAction> actions;
    const auto add = [&actions](const char* id, QString label, VeradGlyph glyph, const char* key, bool destructive = false) {
        actions.push_back({QString::fromLatin1(id), std::move(label), glyph, destructive, QString::fromLatin1(key)});
    };
    if (inputs.onReply) add("reply", v71Text(state, QStringLiteral("reply")), VeradGlyph::reply, "message-reply");
    if (isText(m)) add("copy", inputs.copyLabel, VeradGlyph::copy, "message-copy");
    // A game card is of kind text, so it has to be kept from editing explicitly.
    if (inputs.onEdit && !isGameCard(state, m))
        add("edit", messageEditPinText(language, QStringLiteral("edit")), VeradGlyph::edit, "message-edit");
    // Both hooks are needed: one starts the translation and the other builds the content that
    // shows it.
    if (n.translate && n.translatedText && isPlainText(state, m))
        add("translate", n.translateLabel ? n.translateLabel(state) : QStringLiteral("Translate"), VeradGlyph::translate, "message-translate");
    if (n.canTranscribe && n.transcript && n.canTranscribe(m)) {
        const std::optional<VoiceTranscript> transcript = n.transcript(state, m);
        // The same test decides in act between hiding and transcribing. A transcript that exists
        // but is hidden counts as not visible, so the entry offers conversion again.
        const bool visible = transcript && transcript->text && !transcript->hidden;
        const auto label = [&](const char* key, const char* english) {
            return n.transcriptLabel ? n.transcriptLabel(state, QString::fromLatin1(key)) : QString::fromLatin1(english);
        };
        add("transcribe", n.transcribe ? (visible ? label("hide", "Hide text") : label("transcribe", "Convert to text")) : QString(),
            VeradGlyph::transcript, "voice-transcribe");
        // Offered for a hidden transcript as well, since copying needs the text and not its
        // display.
        if (transcript && transcript->text) add("copyTranscript", label("copy", "Copy transcript"), VeradGlyph::copy, "voice-copy-transcript");
    }
    if (inputs.onForward && !taskCard) add("forward", v69Text(state, QStringLiteral("forward")), VeradGlyph::forward, "message-forward");
    if (n.offersJigsaw && n.makeJigsaw && n.offersJigsaw(state, m))
        add("jigsaw", n.jigsawLabel ? n.jigsawLabel(state) : QStringLiteral("Make a jigsaw"), VeradGlyph::games, "message-make-jigsaw");
    if (inputs.onPin)
        add("pin", messageEditPinText(language, inputs.pinned ? QStringLiteral("unpin") : QStringLiteral("pin")), VeradGlyph::pin, "message-pin");
    // A message still sending or failed is held back, and a task card is excluded although it may
    // be of kind text.
    if (n.shareMessage && (isText(m) || m.isMedia()) && !taskCard && m.status != QLatin1String("sending") && m.status != QLatin1String("failed"))
        add("externalShare", v72Text(state, QStringLiteral("shareOutside")), VeradGlyph::share, "message-share-outside");
    if (n.canSaveMedia && n.saveMedia && n.canSaveMedia(state, m)) add("saveMedia", n.saveMediaLabel ? n.saveMediaLabel(state) : QStringLiteral("Save to Photos"), VeradGlyph::download, "media-save");
    if (inputs.onSelect) add("select", v69Text(state, QStringLiteral("selectMessages")), VeradGlyph::select, "message-select");
    // The time is read when the menu is built, so the entry disappears once the message may no
    // longer be recalled.
    if (inputs.onRecall && m.canRecall(state.clock().now())) add("recall", inputs.recallLabel, VeradGlyph::recall, "message-recall");
    if (inputs.onDelete) add("delete", v69Text(state, QStringLiteral("delete")), VeradGlyph::delete_, "message-delete", true);
    return actions;
}

// A completed call shows how long it lasted; any other outcome becomes a text key made of
// "callRecord" and the outcome's name.
QString callRecordLine(const AppState& state, const CallRecord& record)
{
    if (record.outcome == CallOutcome::completed)
        return veradDuration(record.durationSeconds);
    return state.t().call(QStringLiteral("callRecord") + callOutcomeName(record.outcome));
}

MessageBubble::MessageBubble(AppState& state, MessageBubbleInputs inputs, QWidget* parent)
    : QWidget(parent), state_(state), inputs_(std::move(inputs))
{
    setObjectName(QStringLiteral("message-bubble-") + inputs_.message.id);
    build();
}

MessageBubble::~MessageBubble() = default;

// Worked out from the inputs at each call, so a recycled bubble gets the corners of its new
// position in the run.
VeradCornerRadii MessageBubble::radii() const { return veradBubbleRadius(inputs_.message.fromMe, inputs_.position); }

// Media and game cards have no BubbleSurface, and a bubble showing nothing has no surface at all;
// the cast gives null for each and the result is empty.
std::optional<QRgb> MessageBubble::borderColor() const
{
    if (auto* surface = dynamic_cast<BubbleSurface*>(surface_)) return surface->border();
    return std::nullopt;
}

// contentOf is asked about the new message, while text_, presentation_ and surface_ still describe
// the old one. A part is reused just when the two agree.
void MessageBubble::setInputs(MessageBubbleInputs inputs)
{
    // A text bubble showing another text keeps its surface and label; anything else is built anew.
    const bool plainBefore = text_ != nullptr;
    inputs_ = std::move(inputs);
    setObjectName(QStringLiteral("message-bubble-") + inputs_.message.id);
    auto* media = qobject_cast<MediaMessageBubble*>(surface_);
    // When the game card hook returned null, the surface is a plain QWidget; the cast then fails
    // and the bubble is built anew, which asks the hook again.
    auto* card = presentation_ == Presentation::gameCard ? dynamic_cast<GameCardView*>(surface_) : nullptr;
    if (card && contentOf(inputs_.message) == Content::gameCard) {
        // The card keeps its room while its link and message stay the same.
        card->hostChanged();
    } else if (plainBefore && contentOf(inputs_.message) == Content::text) {
        arrange();
    } else if (media && contentOf(inputs_.message) == Content::media) {
        // The media bubble decides itself whether the changed message needs a reload.
        media->setInputs(mediaInputs());
    } else {
        clear();
        build();
    }
    // Parts made while the bubble shows do not show with it by themselves.
    for (QWidget* part : findChildren<QWidget*>())
        if (!part->testAttribute(Qt::WA_WState_ExplicitShowHide)) part->show();
}

// Returns the bubble to the state before build. The inputs and the available width stay, because
// the next build reads both.
void MessageBubble::clear()
{
    setFocusProxy(nullptr);
    // A widget accepts one layout; with the old one in place, the layout made by build would not
    // be installed.
    delete layout();
    // Direct children are enough, since each deletes its own descendants. A recursive list would
    // hold pointers already freed by the time the loop reached them.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete child;
    // These all pointed into the children just deleted, and setInputs and arrange decide by
    // testing them for null.
    surface_ = nullptr;
    retry_ = nullptr;
    reply_ = nullptr;
    press_ = nullptr;
    content_ = nullptr;
    text_ = nullptr;
    edited_ = nullptr;
    presentation_ = Presentation::nothing;
    // Undoes the fixed size of 0 by 0 that build sets for a message that shows nothing; otherwise
    // the next content would stay invisible.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

MediaBubbleInputs MessageBubble::mediaInputs()
{
    MediaBubbleInputs media(inputs_.message);
    media.appearance = inputs_.appearance;
    media.radius = radii();
    media.onOpened = inputs_.onOpened;
    media.onRetry = inputs_.onRetry;
    media.retryLabel = inputs_.retryLabel;
    media.deleteFailedLabel = inputs_.deleteFailedLabel;
    // The callback is handed to another object, so it holds a guarded pointer and does nothing
    // once the bubble is gone.
    const QPointer<MessageBubble> self(this);
    media.onLongPress = [self] {
        if (self) fireAndForget(self->openMenu(), "message menu");
    };
    return media;
}

// The first match wins, so the order matters: a recalled message shows nothing whatever its kind,
// and a game card is recognised before the other cards. A hook that builds the content is required
// along with the one that recognises it, so build can call it without asking again.
MessageBubble::Content MessageBubble::contentOf(const ChatMessage& m) const
{
    const ConversationNeighbours& n = conversationNeighbours(state_);
    if (m.isRecalled()) return Content::nothing;
    // A call whose body cannot be decoded shows nothing. This is also what lets build dereference
    // the decoded record.
    if (m.kind == MessageKind::call) return CallRecord::decode(m.body()) ? Content::call : Content::nothing;
    // Without media services, a picture falls through to the later cases and, if none applies, is
    // shown as text, where arrange uses its attachment's name.
    if (m.isMedia() && !isVoiceMessage(m) && mediaBubbleServices(state_)) return Content::media;
    if (isGameCard(state_, m) && n.gameCardBubble) return Content::gameCard;
    if (isVoiceMessage(m) && n.voiceBar) return Content::voice;
    if (n.taskCardBubble && n.taskCardTitle && n.taskCardTitle(state_, m)) return Content::taskCard;
    if (n.parseContactCard && n.contactCardBubble && n.parseContactCard(m.body())) return Content::contactCard;
    if (n.translatedText && isText(m)) return Content::translated;
    return Content::text;
}

// Expects a bubble without layout or children: a new one or one that clear has emptied.
void MessageBubble::build()
{
    const ChatMessage& m = inputs_.message;
    const ConversationNeighbours& n = conversationNeighbours(state_);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);
    const Content kind = contentOf(m);
    switch (kind) {
    case Content::nothing:
        presentation_ = Presentation::nothing;
        // Takes no room in the row. surface_ stays null, which keeps openMenu from opening
        // anything.
        setFixedSize(0, 0);
        return;
    case Content::call: presentation_ = Presentation::call; break;
    case Content::media: presentation_ = Presentation::media; break;
    case Content::gameCard: presentation_ = Presentation::gameCard; break;
    default: presentation_ = Presentation::styled; break;
    }
    // These two bring their own surface, so they get no BubbleSurface, no padding and no call to
    // arrange.
    if (presentation_ == Presentation::media || presentation_ == Presentation::gameCard) {
        QPointer<MessageBubble> self(this);
        QWidget* content = nullptr;
        if (presentation_ == Presentation::media) {
            auto* bubble = new MediaMessageBubble(state_, mediaInputs(), mediaBubbleServices(state_), this);
            // A width told to the bubble before this rebuild is passed on at once, as
            // setAvailableWidth does nothing when the same width comes again.
            if (availableWidth_ > 0) bubble->setAvailableWidth(availableWidth_);
            content = bubble;
        } else {
            content = n.gameCardBubble(state_, *this, this);
            if (content == nullptr) content = new QWidget(this);
            // Tab reaches the card itself: one button with its own keys.
            setFocusProxy(content);
        }
        surface_ = content;
        // A bubble narrower than the row keeps to its side: the end for an own message, the start otherwise.
        outer->addWidget(content, 0, presentation_ == Presentation::media ? (m.fromMe ? Qt::AlignRight : Qt::AlignLeft) : Qt::Alignment());
        return;
    }

    const BubbleStyle& style = bubbleStyleFor(state_, inputs_.appearance, m.peerId, m.fromMe);
    auto* surface = new BubbleSurface(style, m.fromMe, radii(), m.status == QLatin1String("failed"), this);
    surface_ = surface;
    // Takes the tokens as an argument, so the same function gives the right colour after a theme
    // change. It refers to the style rather than copying it, unlike the functions given to the
    // voice bar and the task card below.
    const auto textColor = [&style](const VeradTokens& t) { return style.textFor(t); };
    auto* column = new QVBoxLayout(surface);
    column->setContentsMargins(13, 9, 13, 9);
    column->setSpacing(0);
    // The conversation's own chat font, each side its own.
    const VeradTextStyle chatFont = conversationTextStyle(state_, m.peerId, m.fromMe);
    // The ratio to a base of 16: a chat font of 20 gives 1.25, and 16 times 1.25 sets the text at
    // 20 again.
    const double scale = chatFont.size / 16;
    switch (kind) {
    case Content::call: {
        const CallRecord record = *CallRecord::decode(m.body());
        // Marks the glyph with the danger colour just for a call that came in and was not taken;
        // both the record and the message have to say it was not one's own.
        const bool missedIncoming = record.outcome == CallOutcome::missed && !record.outgoing && !m.fromMe;
        content_ = new CallRow(state_.t().call(record.video ? QStringLiteral("videoCall") : QStringLiteral("voiceCall")),
                               callRecordLine(state_, record), record.video ? VeradGlyph::video : VeradGlyph::phone,
                               missedIncoming, textColor, surface);
        break;
    }
    case Content::voice:
        content_ = n.voiceBar(state_, m, [style](const VeradTokens& t) { return style.textFor(t); }, inputs_.onOpened);
        break;
    case Content::taskCard:
        content_ = n.taskCardBubble(state_, m, [style](const VeradTokens& t) { return style.textFor(t); });
        break;
    case Content::contactCard: content_ = n.contactCardBubble(state_, *n.parseContactCard(m.body())); break;
    case Content::translated:
        content_ = n.translatedText(state_, m, textColor, chatFont);
        break;
    default:
        // Filled by arrange, which a recycled bubble runs for every text it shows.
        text_ = new BubbleText(QString(), textColor, 16 * scale, 400, 1, surface);
        text_->setWordWrap(true);
        content_ = text_;
        break;
    }
    // The surface takes the focus for the bubble, and keys it does not handle travel up to
    // keyPressEvent.
    surface->setFocusPolicy(Qt::StrongFocus);
    press_ = new VeradLongPress(surface, state_.clock(), [this] { fireAndForget(openMenu(), "message menu"); });
    setFocusProxy(surface);
    // Comes last because arrange needs the surface, both layouts and content_ to exist.
    arrange();
}

// Applies the current inputs to a styled bubble. It may run many times on the same surface: the
// content widget stays, while the retry button and the edited mark are made anew and both layouts
// are refilled. The casts are unchecked, so it must not run for media, a game card or an empty
// bubble.
void MessageBubble::arrange()
{
    const ChatMessage& m = inputs_.message;
    auto* surface = static_cast<BubbleSurface*>(surface_);
    const bool failed = m.status == QLatin1String("failed");
    const BubbleStyle& style = bubbleStyleFor(state_, inputs_.appearance, m.peerId, m.fromMe);
    const auto textColor = [&style](const VeradTokens& t) { return style.textFor(t); };
    surface->setLook(style, m.fromMe, radii(), failed);
    // Null for calls, voice messages and cards, whose content was made complete in build.
    if (auto* text = static_cast<BubbleText*>(text_)) {
        // A medium whose bubble has not come yet shows its attachment's name.
        text->setText(isText(m) || !m.media ? m.body() : m.media->originalName);
        text->setObjectName(QStringLiteral("message-text-") + m.id);
        text->setColor(textColor);
        const VeradTextStyle chatFont = conversationTextStyle(state_, m.peerId, m.fromMe);
        text->setLook(chatFont.size, chatFont.family);
    }

    // Removed even if the message is still failed, because the label and the object name belong to
    // the message shown before. Deleting null does nothing.
    delete retry_;
    retry_ = nullptr;
    if (failed && inputs_.onRetry) {
        const QPointer<MessageBubble> self(this);
        // The callback is read from inputs_ at the press, so it is the one belonging to the
        // message then shown.
        retry_ = makeBubbleRetryButton(inputs_.retryLabel, QStringLiteral("message-retry-") + m.id, this, [self] {
            if (self && self->inputs_.onRetry) self->inputs_.onRetry();
        });
        // The button stands before the bubble, for Tab too.
        retry_->stackUnder(surface);
        setTabOrder(retry_, surface);
    }
    if (m.replyToId()) {
        ReplyPreviewOptions options;
        options.source = inputs_.replyTo;
        options.author = inputs_.replyAuthor;
        // A style of the theme is read when painting, in the theme the bubble shows in.
        options.onAccent = style.name == QLatin1String("accent");
        options.customColors = !style.followsTheme();
        // A style with its own colours has the quote's text colour settled here, once, instead of
        // at each paint.
        if (options.customColors) options.textColor = style.textFor(VeradThemeScope::tokensOf(this));
        // A recycled bubble's quote shows the new one in place.
        if (reply_) reply_->refill(inputs_.replySources, std::move(options));
        else reply_ = new ReplyPreview(state_, inputs_.replySources, std::move(options), surface);
    } else {
        delete reply_;
        reply_ = nullptr;
    }
    delete edited_;
    edited_ = nullptr;
    if (m.editedAt) {
        edited_ = new BubbleText(messageEditPinText(state_.config().language(), QStringLiteral("edited")), textColor, 10, 400, 0.72,
                                 surface);
        edited_->setObjectName(QStringLiteral("message-edited-") + m.id);
    }

    // Deleting a layout item leaves its widget alone, so the parts survive and are added again in
    // order: quote, 6 px, content, 3 px, edited mark.
    auto* column = static_cast<QBoxLayout*>(surface->layout());
    while (QLayoutItem* item = column->takeAt(0)) delete item;
    if (reply_) {
        column->addWidget(reply_);
        column->addSpacing(6);
    }
    column->addWidget(content_);
    if (edited_) {
        column->addSpacing(3);
        column->addWidget(edited_);
    }
    auto* outer = static_cast<QBoxLayout*>(layout());
    while (QLayoutItem* item = outer->takeAt(0)) delete item;
    // The stretch pushes the bubble to its side: before it for an own message, which ends up at
    // the end of the row, and after it for a received one. The retry button comes directly before
    // the surface in both cases.
    if (m.fromMe) outer->addStretch(1);
    if (retry_) outer->addWidget(retry_, 0, Qt::AlignVCenter);
    outer->addWidget(surface, 0);
    if (!m.fromMe) outer->addStretch(1);
    surface->setAccessibleName(contentText());
    // Done after the retry button is settled, since maximumBubbleWidth gives up room for it.
    if (availableWidth_ > 0) applyAvailableWidth();
}

// The words read out for the bubble. A call is spoken as its title and outcome joined by a comma,
// and an attachment by its name; a call that cannot be decoded falls through to the lines below.
QString MessageBubble::contentText() const
{
    const ChatMessage& m = inputs_.message;
    if (m.kind == MessageKind::call)
        if (const std::optional<CallRecord> record = CallRecord::decode(m.body()))
            return state_.t().call(record->video ? QStringLiteral("videoCall") : QStringLiteral("voiceCall")) + QStringLiteral(", ") +
                   callRecordLine(state_, *record);
    if (!isText(m) && m.media) return m.media->originalName;
    return m.body();
}

// Until a width has been set, 420 is assumed. A retry button takes 40 off first, so 420 leaves 380
// to work out the bubble's share from, at the text scale in force here.
double MessageBubble::maximumBubbleWidth() const
{
    double width = availableWidth_ > 0 ? availableWidth_ : 420;
    if (retry_) width -= 40;
    return VeradConversation::bubbleWidthFor(width, VeradViewScope::textScaleOf(this));
}

// Returns whether the width changed, so a caller can skip measuring again when it did not.
bool MessageBubble::setAvailableWidth(double width)
{
    if (width == availableWidth_) return false;
    availableWidth_ = width;
    applyAvailableWidth();
    // A bubble not shown yet does not tell the layouts around it that its size changed; they measure it
    // at once, so they are told here.
    if (layout()) layout()->invalidate();
    updateGeometry();
    return true;
}

// A styled surface gets a limit, cut down to whole pixels, and may stay narrower. A media bubble
// is told the full width available and sizes itself; a game card is told nothing.
void MessageBubble::applyAvailableWidth()
{
    if (presentation_ == Presentation::styled && surface_) surface_->setMaximumWidth(int(maximumBubbleWidth()));
    if (auto* media = qobject_cast<MediaMessageBubble*>(surface_)) media->setAvailableWidth(availableWidth_);
}

void MessageBubble::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F10 && (event->modifiers() & Qt::ShiftModifier)) {
        fireAndForget(openMenu(), "message menu");
        event->accept();
        return;
    }
    // Other keys go to the base class, which leaves them to the widgets further up.
    QWidget::keyPressEvent(event);
}

// Empty unless the message failed and can be sent again, so the card can test the result to decide
// whether to offer a retry.
std::function<void()> MessageBubble::cardRetry() const
{
    if (inputs_.message.status != QLatin1String("failed") || !inputs_.onRetry) return {};
    return inputs_.onRetry;
}

void MessageBubble::openCardMenu(QWidget*)
{
    // The card is the surface the menu lifts.
    fireAndForget(openMenu(), "message menu");
}

// build asks contentOf afresh, so the message turns into text once isGameCard no longer accepts
// it; until then a new card is made.
void MessageBubble::showCardAsText()
{
    const QPointer<MessageBubble> self(this);
    // The card asks from its own code, which must not be deleted under it.
    QMetaObject::invokeMethod(
        this,
        [self] {
            // By the time the queued call runs, the bubble may be gone or may have been given
            // another message, so both are checked again.
            if (!self || self->presentation_ != Presentation::gameCard) return;
            self->clear();
            self->build();
            for (QWidget* part : self->findChildren<QWidget*>())
                if (!part->testAttribute(Qt::WA_WState_ExplicitShowHide)) part->show();
            self->updateGeometry();
        },
        Qt::QueuedConnection);
}

// Everything needed from the bubble is collected before the wait, because the bubble can be
// deleted or recycled while the menu is open.
QCoro::Task<void> MessageBubble::openMenu()
{
    std::vector<VeradMenuAction> actions = messageMenuActions(state_, inputs_);
    if (actions.empty() || !surface_) co_return;
    KavoFeedback::light(state_.devices());
    QPointer<MessageBubble> self(this);
    // Kept in the coroutine itself, so the checks after the wait do not go through the bubble.
    AppState* state = &state_;
    const QString closeLabel = veradChatText(state_, QStringLiteral("closeMenu"));
    const QString routeLabel = veradChatText(state_, QStringLiteral("messageActions"));
    QCoro::Task<std::optional<QString>> menu =
        showVeradMessageMenu(surface_, std::move(actions), inputs_.message.fromMe, closeLabel, routeLabel, radii());
    const std::optional<QString> chosen = co_await std::move(menu);
    // The guarded pointer comes first, as the rest would touch a deleted bubble. A closed menu
    // gives no choice and ends here as well.
    if (!self || !self->isVisible() || !chosen) co_return;
    // The app may have been locked, sent to the background or shut down while the menu was open;
    // the choice is then dropped.
    if (state->disposed() || !state->lock().foreground || state->locked()) co_return;
    self->act(*chosen);
}

// Carries out one id from messageMenuActions. The hooks and callbacks are tested again here, and
// an id that matches nothing, or whose hook is missing, has no effect.
void MessageBubble::act(const QString& id)
{
    const ChatMessage& m = inputs_.message;
    const ConversationNeighbours& n = conversationNeighbours(state_);
    const auto run = [](const std::function<void()>& action) {
        if (action) action();
    };
    if (id == QLatin1String("reply")) run(inputs_.onReply);
    else if (id == QLatin1String("pin")) run(inputs_.onPin);
    else if (id == QLatin1String("edit")) run(inputs_.onEdit);
    else if (id == QLatin1String("forward")) run(inputs_.onForward);
    else if (id == QLatin1String("select")) run(inputs_.onSelect);
    else if (id == QLatin1String("recall")) run(inputs_.onRecall);
    else if (id == QLatin1String("delete")) run(inputs_.onDelete);
    else if (id == QLatin1String("jigsaw") && n.makeJigsaw) n.makeJigsaw(state_, this, m);
    else if (id == QLatin1String("translate") && n.translate) n.translate(state_, m);
    else if (id == QLatin1String("copy")) {
        // A task card is copied as its title, since its body is not what the bubble shows. Success
        // is signalled just when the clipboard reports that it took the text.
        const std::optional<QString> title = n.taskCardTitle ? n.taskCardTitle(state_, m) : std::nullopt;
        if (state_.devices().clipboard->setText(title.value_or(m.body()))) KavoFeedback::success(state_.devices());
    } else if (id == QLatin1String("transcribe")) {
        // The transcript is read again instead of being remembered from the menu, so a text that
        // arrived meanwhile is hidden rather than requested a second time.
        const std::optional<VoiceTranscript> transcript = n.transcript ? n.transcript(state_, m) : std::nullopt;
        if (transcript && transcript->text && !transcript->hidden) {
            if (n.hideTranscript) n.hideTranscript(state_, m);
        } else if (n.transcribe) {
            n.transcribe(state_, m, inputs_.onOpened);
        }
    } else if (id == QLatin1String("copyTranscript")) {
        const std::optional<VoiceTranscript> transcript = n.transcript ? n.transcript(state_, m) : std::nullopt;
        if (transcript && transcript->text) state_.devices().clipboard->setText(*transcript->text);
    } else if (id == QLatin1String("externalShare") && n.shareMessage) {
        n.shareMessage(state_, this, m);
    } else if (id == QLatin1String("saveMedia") && n.saveMedia) {
        n.saveMedia(state_, this, m);
    }
}

} // namespace kavo
