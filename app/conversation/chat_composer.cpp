// The bar's geometry follows its control size c (44, or 48 for large controls) and touch margin m: the
// round buttons' tap targets are 48 either way, so paddings and gaps give back m.
#include "conversation/chat_composer.h"

#include "texts/local_text.h"
#include "verad/verad_buttons.h"
#include "verad/verad_scope.h"
#include "verad/verad_style.h"
#include "verad/verad_theme_scope.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace kavo {
namespace {

// The tallest text area without touch margins; maxAreaHeight adds them, giving 140 + 2 * 2 = 144
// for normal controls.
constexpr double kMaxArea = 140;
// Also sets the text's vertical padding, so that a line lies level with the glyphs: (44 - 22) / 2
// + 2 = 13.
constexpr double kGlyph = 22;

bool isEnter(const QKeyEvent& event) { return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter; }

Qt::KeyboardModifiers heldModifiers(const QKeyEvent& event)
{
    // The numpad's own flag is no modifier the user holds.
    return event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
}

} // namespace

ChatComposerField::ChatComposerField(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    VeradStyle::applyTo(verticalScrollBar()); // the slim bar of the transcript, whatever the platform's style
    setLineWrapMode(QTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    // Without a margin, the document's height is that of its lines alone, which contentHeight
    // relies on.
    document()->setDocumentMargin(0);
    // The bar paints the pill behind the field; a filled background would cover it.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_InputMethodEnabled);
}

// The start is the anchor and the end the caret, so a selection made backwards has a start greater
// than its end.
ChatEditValue ChatComposerField::value() const
{
    const QTextCursor cursor = textCursor();
    ChatEditValue value;
    value.text = toPlainText();
    value.selectionStart = cursor.anchor();
    value.selectionEnd = cursor.position();
    return value;
}

void ChatComposerField::apply(const ChatEditValue& value)
{
    // Setting the text resets the caret and the undo history, so equal text is left alone.
    if (toPlainText() != value.text) setPlainText(value.text);
    QTextCursor cursor = textCursor();
    const int length = static_cast<int>(value.text.size());
    // The anchor goes first, then the caret with the anchor kept. Positions past the text are
    // pulled in: 9 in a text of 5 becomes 5.
    cursor.setPosition(std::clamp(value.selectionStart, 0, length));
    cursor.setPosition(std::clamp(value.selectionEnd, 0, length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// Goes past the formatters, which run just for edits made through formatted.
void ChatComposerField::setProgramText(const QString& text)
{
    apply(ChatEditValue::caretAt(text, static_cast<int>(text.size())));
}

// Runs an edit between two snapshots and passes its result through the formatters in order. Each
// one gets the value before the edit and the output of the one before it. An edit that leaves the
// text alone, such as a caret move, is not formatted.
void ChatComposerField::formatted(const std::function<void()>& edit)
{
    const ChatEditValue before = value();
    edit();
    const ChatEditValue after = value();
    if (after.text == before.text || formatters_.empty()) return;
    ChatEditValue shown = after;
    for (const ChatEditFormatter& formatter : formatters_) shown = formatter(before, shown);
    if (shown != after) apply(shown);
}

double ChatComposerField::contentHeight(int width) const
{
    // Measured on a copy: a new width relays out the shown document and repaints the field, so the bar,
    // which measures while it paints, would never stop painting.
    const std::unique_ptr<QTextDocument> measured(document()->clone());
    measured->setTextWidth(width);
    const double lineHeight = QFontMetricsF(font()).lineSpacing();
    // Never less than one line of the current font, so an empty field keeps its height.
    return std::max(lineHeight, measured->size().height());
}

void ChatComposerField::keyPressEvent(QKeyEvent* event)
{
    if (isEnter(*event)) {
        const Qt::KeyboardModifiers held = heldModifiers(*event);
        if (held == Qt::NoModifier) {
            // Enter sends; during a composition it belongs to the input method, on blank text it does nothing.
            event->accept();
            if (!composing_ && !toPlainText().trimmed().isEmpty()) emit submitted();
            return;
        }
        if (held == Qt::ShiftModifier) {
            event->accept();
            // Inserted here rather than by QTextEdit, so the text gets a plain newline and the
            // formatters see it. Enter with other modifiers falls through to the general path
            // below.
            formatted([this] { textCursor().insertText(QStringLiteral("\n")); });
            return;
        }
    }
    formatted([this, event] { QTextEdit::keyPressEvent(event); });
}

void ChatComposerField::inputMethodEvent(QInputMethodEvent* event)
{
    // Preedit text is not part of toPlainText, so the formatters wait until the input method
    // commits something.
    composing_ = !event->preeditString().isEmpty();
    formatted([this, event] { QTextEdit::inputMethodEvent(event); });
}

// Pasted and dropped content is taken as plain text through the formatters; content without text
// is ignored.
void ChatComposerField::insertFromMimeData(const QMimeData* source)
{
    if (!source->hasText()) return;
    const QString text = source->text();
    formatted([this, &text] { textCursor().insertText(text); });
}

void ChatComposerField::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    // The bar draws the pill's outline by the field's focus, so it must repaint here and in
    // focusOutEvent.
    if (QWidget* bar = parentWidget()) bar->update();
    emit focusGained();
}

void insertChatEmoji(ChatComposerField& field, const QString& emoji)
{
    QTextCursor cursor = field.textCursor();
    const int length = static_cast<int>(field.toPlainText().size());
    // A caret or anchor beyond the text sends the insertion to the end.
    if (cursor.isNull() || cursor.anchor() > length || cursor.position() > length) cursor.movePosition(QTextCursor::End);
    cursor.insertText(emoji);
    // textCursor() returns a copy, so the moved caret has to be handed back to the field.
    field.setTextCursor(cursor);
}

void ChatComposerField::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    // Focus loss ends the composition; a flag left set would make Enter do nothing on return.
    composing_ = false;
    if (QWidget* bar = parentWidget()) bar->update();
}

VeradComposer::VeradComposer(VeradComposerOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)),
      attach_(new VeradRoundButton(VeradGlyph::plus, options_.attachTooltip, {}, this)),
      field_(new ChatComposerField(this)),
      send_(new VeradRoundButton(VeradGlyph::send, options_.sendTooltip, {}, this))
{
    setObjectName(options_.barKey);
    attach_->setObjectName(options_.attachKey);
    field_->setObjectName(options_.fieldKey);
    send_->setObjectName(options_.sendKey);
    field_->setPlaceholderText(options_.hint);
    field_->setAccessibleName(options_.hint);
    field_->setFormatters(options_.formatters);
    attach_->setEnabled(static_cast<bool>(options_.attach));
    connect(attach_, &QAbstractButton::clicked, this, [this] {
        if (options_.attach) options_.attach();
    });
    connect(send_, &QAbstractButton::clicked, this, [this] {
        if (mode_ == Mode::send && options_.send) options_.send();
        else if (mode_ == Mode::voice && options_.voice) options_.voice();
    });
    // Enter calls send without looking at mode_, as the field emits submitted only for text that
    // is not blank.
    connect(field_, &ChatComposerField::submitted, this, [this] {
        if (options_.send) options_.send();
    });
    // A text change can switch the round button's mode and also the height the bar needs.
    connect(field_, &QTextEdit::textChanged, this, [this] {
        syncButton();
        relayout();
    });
    setTabOrder(attach_, field_);
    setTabOrder(field_, send_);
    // Focus given to the bar goes to the field.
    setFocusProxy(field_);
    veradWatchScopes(this, [this] {
        syncLooks();
        relayout();
        update();
    });
    syncLooks();
    syncButton();
    relayout();
}

// Half of what a 48 tap target has beyond a 44 control, so 2 on each side; a large control fills
// its target and leaves 0.
double VeradComposer::touchMargin(bool large) { return large ? 0 : (48 - 44) / 2.0; }

void VeradComposer::setAttachAction(std::function<void()> attach)
{
    options_.attach = std::move(attach);
    attach_->setEnabled(static_cast<bool>(options_.attach));
}

void VeradComposer::setReadableInset(double inset)
{
    options_.readableInset = inset;
    relayout();
}

void VeradComposer::setTextFont(std::optional<QFont> font)
{
    if (options_.textFont == font) return;
    options_.textFont = std::move(font);
    syncLooks();
    relayout();
    updateGeometry();
}

void VeradComposer::syncLooks()
{
    const VeradTokens& t = VeradThemeScope::tokensOf(this);
    const double c = controlSize();
    attach_->setLook({0, t.ink, c, kGlyph, {}, t.fillSubtle});
    // A font from the options wins over the theme's bodyLarge, and contentHeight measures with
    // whichever is set here.
    QFont font = options_.textFont.value_or(VeradThemeScope::of(this).textTheme[VeradTextRole::bodyLarge].font());
    field_->setFont(font);
    QPalette palette = field_->palette();
    palette.setColor(QPalette::Text, QColor::fromRgba(t.ink));
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgba(t.inkMuted));
    palette.setColor(QPalette::Base, Qt::transparent);
    field_->setPalette(palette);
    // The send button's colours depend on both the theme and the mode, so they are set anew as
    // well.
    syncButton();
}

void VeradComposer::syncButton()
{
    const VeradTokens& t = VeradThemeScope::tokensOf(this);
    const double c = controlSize();
    // Text of white space alone counts as none, the same test that Enter uses. Without text the
    // button offers voice if there is an action for it, else it is disabled.
    const bool hasText = !field_->toPlainText().trimmed().isEmpty();
    if (hasText) mode_ = Mode::send;
    else mode_ = options_.voice ? Mode::voice : Mode::disabled;
    switch (mode_) {
    case Mode::send:
        send_->setGlyph(VeradGlyph::send);
        send_->setLook({t.accentFill, t.onAccent, c, kGlyph, {}, t.accent});
        send_->setToolTip(options_.sendTooltip);
        break;
    case Mode::voice:
        send_->setGlyph(VeradGlyph::mic);
        send_->setLook({t.fillSubtle, t.ink, c, kGlyph, {}, t.line});
        send_->setToolTip(options_.voiceTooltip.isEmpty() ? options_.sendTooltip : options_.voiceTooltip);
        break;
    case Mode::disabled:
        send_->setGlyph(VeradGlyph::send);
        send_->setLook({t.fillSubtle, t.inkMuted, c, kGlyph, {}, t.line});
        send_->setToolTip(options_.sendTooltip);
        break;
    }
    // Read back after the switch so the accessible name follows the tooltip of the chosen mode.
    send_->setAccessibleName(send_->toolTip());
    send_->setEnabled(mode_ != Mode::disabled);
}

double VeradComposer::maxAreaHeight() const { return kMaxArea + 2 * touchMargin(options_.largeControls); }

// Must match the arithmetic in relayout, or the height is measured for another width than the
// field gets. With normal controls, width 360, no inset and 48 wide buttons: 360 - 20 - 96 - 12 -
// 32 = 200. The floor of 40 keeps a very narrow bar measurable.
double VeradComposer::fieldWidth() const
{
    const double m = touchMargin(options_.largeControls);
    const double side = options_.readableInset + 12 - m;
    const double gap = 8 - m;
    const double padding = options_.largeControls ? 18 : 16;
    return std::max(40.0, width() - 2 * side - 2 * attach_->width() - 2 * gap - 2 * padding);
}

double VeradComposer::areaHeight() const
{
    const double c = controlSize();
    const double m = touchMargin(options_.largeControls);
    const double vertical = (c - kGlyph) / 2 + m;
    const double wanted = field_->contentHeight(static_cast<int>(fieldWidth())) + 2 * vertical;
    // With normal controls, a 20 high line wants 20 + 26 = 46 and gets the least height, 48; long
    // text stops at 144 and scrolls.
    return std::clamp(wanted, c + 2 * m, maxAreaHeight());
}

QSize VeradComposer::sizeHint() const
{
    const double m = touchMargin(options_.largeControls);
    const double row = std::max(areaHeight(), static_cast<double>(send_->height()));
    // The last 1 is for the line paintEvent draws along the top. A 48 row gives 48 + 16 + 1 = 65.
    return {360, static_cast<int>(std::ceil(row + 2 * (10 - m) + 1))};
}

void VeradComposer::relayout()
{
    const double c = controlSize();
    const double m = touchMargin(options_.largeControls);
    const double side = options_.readableInset + 12 - m;
    const double gap = 8 - m;
    const double padding = options_.largeControls ? 18 : 16;
    const double vertical = (c - kGlyph) / 2 + m;
    const double area = areaHeight();
    // Everything is placed from the bottom edge, so the buttons stay put while the text area grows
    // upwards.
    const double bottom = height() - (10 - m);
    const int button = attach_->width();
    attach_->move(static_cast<int>(side), static_cast<int>(bottom - button));
    send_->move(static_cast<int>(width() - side - button), static_cast<int>(bottom - button));
    const double areaLeft = side + button + gap;
    const double areaWidth = std::max(0.0, width() - 2 * areaLeft);
    const QRectF text(areaLeft + padding, bottom - area + vertical, std::max(0.0, areaWidth - 2 * padding),
                      std::max(0.0, area - 2 * vertical));
    field_->setGeometry(text.toAlignedRect());
    // Below the greatest height all of the text fits, so a scroll bar would just take width from
    // it.
    field_->setVerticalScrollBarPolicy(area >= maxAreaHeight() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The size hint depends on the text's height, so the parent layout must ask for it again.
    updateGeometry();
    update();
}

void VeradComposer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void VeradComposer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& t = VeradThemeScope::tokensOf(this);
    painter.fillRect(rect(), QColor::fromRgba(t.canvas));
    painter.fillRect(QRectF(0, 0, width(), 1), QColor::fromRgba(t.line));
    const double c = controlSize();
    const double m = touchMargin(options_.largeControls);
    const double side = options_.readableInset + 12 - m;
    const double areaLeft = side + attach_->width() + (8 - m);
    const double bottom = height() - (10 - m);
    // The pill is the text area less the touch margin above and below: 48 becomes 44, level with
    // the buttons. A radius of c / 2 then gives a one-line pill round ends.
    const QRectF pill(areaLeft, bottom - areaHeight() + m, std::max(0.0, width() - 2 * areaLeft), areaHeight() - 2 * m);
    painter.setPen(QPen(QColor::fromRgba(field_->hasFocus() ? t.accent : t.line), field_->hasFocus() ? 1.5 : 1));
    painter.setBrush(QColor::fromRgba(t.surface));
    // Half a pixel inwards puts the 1 wide outline on whole pixels and keeps it inside the pill.
    painter.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), c / 2, c / 2);
}

void veradFocusComposer(QWidget* field)
{
    if (field == nullptr) return;
    // A field that already has the focus gets no new focus event, so the input panel is asked for
    // directly.
    if (field->hasFocus()) {
        if (QInputMethod* input = QGuiApplication::inputMethod()) input->show();
        return;
    }
    field->setFocus(Qt::OtherFocusReason);
}

void setVeradComposerTexts(VeradComposerOptions& options, const LocalText& t)
{
    options.hint = t.call(QStringLiteral("message"));
    options.attachTooltip = t.call(QStringLiteral("attachMedia"));
    options.sendTooltip = t.call(QStringLiteral("send"));
}

void replaceVeradComposer(QVBoxLayout* column, VeradComposer*& composer, VeradComposerOptions options,
                          const std::function<void(VeradComposer*)>& wire)
{
    VeradComposer* old = composer;
    // Text and focus are read before the old bar is hidden and detached, as hiding it takes the
    // focus away.
    const QString held = old ? old->field()->text() : QString();
    const bool focused = old && old->field()->hasFocus();
    composer = new VeradComposer(std::move(options));
    if (old) {
        // replaceWidget hands back the old layout item, which the caller owns; deleting it leaves
        // the old widget alive.
        delete column->replaceWidget(old, composer);
        old->hide();
        old->setParent(nullptr);
        // Deleted later because this call may come from one of the old bar's own signals.
        old->deleteLater();
    } else {
        column->addWidget(composer);
    }
    // Wired before the text is put back, so that the new connections hear that change too.
    if (wire) wire(composer);
    if (!held.isEmpty()) composer->field()->setProgramText(held);
    if (focused) composer->field()->setFocus(Qt::OtherFocusReason);
}

} // namespace kavo
