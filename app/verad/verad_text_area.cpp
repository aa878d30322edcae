// The text box: a frameless editor on the painted fill.
#include "verad/verad_text_area.h"

#include "verad/verad_scope.h"
#include "verad/verad_style.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cmath>

namespace kavo {
namespace {

constexpr int kAreaPaddingX = 12; // with the editor's own document margin, 16 to the text
constexpr int kPaddingY = 8;

// Starts from the editor's current palette, so roles not named here stay. Base and Window are
// transparent because the box's fill is painted beneath the text and must show through.
void themeEditor(QPlainTextEdit* editor)
{
    const VeradAppTheme& theme = VeradThemeScope::of(editor);
    QPalette p = editor->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Window, Qt::transparent);
    p.setColor(QPalette::Text, QColor::fromRgba(theme.tokens.ink));
    p.setColor(QPalette::PlaceholderText, QColor::fromRgba(theme.looks.fieldHint));
    p.setColor(QPalette::Highlight, QColor::fromRgba(theme.looks.selection));
    p.setColor(QPalette::HighlightedText, QColor::fromRgba(theme.tokens.ink));
    editor->setPalette(p);
}

// Repaints the styled box when the focus comes or goes (the editor repaints only its text).
class FocusRepaint final : public QObject {
public:
    // The watched widget is also the parent, so the filter is deleted with it and needs no other
    // owner.
    explicit FocusRepaint(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            static_cast<QWidget*>(watched)->update();
        // Only watches: returning true would keep the focus event from the editor itself.
        return false;
    }
};

} // namespace

// Shared box painting. Error wins over focus for both the width and the colour, and the painter's
// state is saved and restored, so the opacity and pen do not leak to the caller.
void veradPaintTextBox(QPainter& painter, const QRectF& rect, bool focused, bool enabled, const VeradAppTheme& theme, bool error)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!enabled) painter.setOpacity(0.45);
    const double width = error ? theme.looks.fieldErrorWidth + 0.5 : focused ? theme.looks.fieldFocusWidth : 1;
    const double half = width / 2;
    QPainterPath shape;
    shape.addRoundedRect(rect.adjusted(half, half, -half, -half), VeradTextArea::kRadius, VeradTextArea::kRadius);
    painter.fillPath(shape, QColor::fromRgba(theme.looks.fieldFill));
    const QRgb line = error ? theme.looks.fieldErrorLine : focused ? theme.looks.fieldFocusLine : theme.tokens.line;
    painter.setPen(QPen(QColor::fromRgba(line), width));
    painter.drawPath(shape);
    painter.restore();
}

void veradStyleTextEditor(QPlainTextEdit* editor)
{
    editor->setProperty(VeradStyle::kTextBoxProperty, true);
    VeradStyle::applyTo(editor);
    VeradStyle::applyToScrollBars(editor);
    // StyledPanel leaves the frame to the widget's style, so the box comes from there;
    // VeradTextArea sets NoFrame instead and paints the box itself.
    editor->setFrameShape(QFrame::StyledPanel);
    editor->viewport()->setAutoFillBackground(false);
    editor->document()->setDocumentMargin(10);
    new FocusRepaint(editor);
    veradWatchScopes(editor, [editor] {
        themeEditor(editor);
        editor->update();
    });
    themeEditor(editor);
}

// maxLines_ is worked out from minLines_, so minLines_ must stay declared first. Together they
// keep 1 <= minLines_ <= maxLines_, which std::clamp in sizeHint() needs: 5 and 3 become 5 and 5.
VeradTextArea::VeradTextArea(const QString& placeholder, int minLines, int maxLines, QWidget* parent)
    : QWidget(parent), editor_(new QPlainTextEdit(this)), minLines_(std::max(1, minLines)), maxLines_(std::max(minLines_, maxLines))
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kAreaPaddingX, kPaddingY, kAreaPaddingX / 2, kPaddingY);
    layout->addWidget(editor_);
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setTabChangesFocus(true);
    editor_->setPlaceholderText(placeholder);
    editor_->setAccessibleName(placeholder);
    editor_->viewport()->setAutoFillBackground(false);
    editor_->setAutoFillBackground(false);
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    VeradStyle::applyToScrollBars(editor_);
    // The editor gets the focus, yet this widget paints the focus line, so it has to hear of the
    // editor's focus events to repaint.
    editor_->installEventFilter(this);
    setFocusProxy(editor_);
    // With a Fixed height a layout gives exactly sizeHint(), so the box grows only when
    // updateGeometry() makes the layout ask again, as on each change of the text below.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(editor_->document(), &QTextDocument::contentsChanged, this, [this] { updateGeometry(); });
    veradWatchScopes(this, [this] {
        applyTheme();
        update();
    });
    applyTheme();
}

QString VeradTextArea::text() const { return editor_->toPlainText(); }
void VeradTextArea::setText(const QString& text) { editor_->setPlainText(text); }

void VeradTextArea::setError(bool error)
{
    error_ = error;
    update();
}

void VeradTextArea::setTextStyle(double size, int weight)
{
    textStyle_ = std::make_pair(size, weight);
    applyTheme();
}

// Builds the font afresh from the nearest scope's body style, then lays the stored size and weight
// over the copy; that is how setTextStyle() outlives a theme change. The geometry is updated last,
// as a new font changes the line height.
void VeradTextArea::applyTheme()
{
    VeradTextStyle style = VeradThemeScope::of(this).textTheme[VeradTextRole::bodyLarge];
    if (textStyle_) {
        style.size = textStyle_->first;
        style.weight = textStyle_->second;
    }
    editor_->setFont(veradContextFont(this, style));
    themeEditor(editor_);
    updateGeometry();
}

// Editor margins, box padding and 2 spare pixels are added to the lines: with a spacing of 20 and
// a document margin of 4, three lines need 60 + 8 + 16 + 2 = 86. Rounding up keeps a fraction from
// cutting the last line.
int VeradTextArea::heightFor(int lines) const
{
    const double line = QFontMetricsF(editor_->font()).lineSpacing();
    const double margins = 2 * editor_->document()->documentMargin() + 2 * kPaddingY + 2;
    return int(std::ceil(line * lines + margins));
}

QSize VeradTextArea::sizeHint() const
{
    int lines = 0;
    // Counts lines as wrapped, not paragraphs: one paragraph wrapped over four lines counts four.
    // A block not laid out yet may report 0 lines and still counts as one.
    for (QTextBlock block = editor_->document()->begin(); block.isValid(); block = block.next())
        lines += block.layout() != nullptr ? std::max(1, block.layout()->lineCount()) : 1;
    // With the default limits of 3 and 6, an empty box is three lines high and nine lines of text
    // get the height of six.
    return {240, heightFor(std::clamp(lines, minLines_, maxLines_))};
}

QSize VeradTextArea::minimumSizeHint() const { return {80, heightFor(minLines_)}; }

bool VeradTextArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void VeradTextArea::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(event);
}

void VeradTextArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Runs before the child editor paints, so the box lies under the text. Focus is asked of the
    // editor, since it is the focus proxy and this widget does not hold the focus itself.
    veradPaintTextBox(painter, QRectF(rect()), editor_->hasFocus(), isEnabled(), VeradThemeScope::of(this), error_);
}

} // namespace kavo
