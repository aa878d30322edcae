/*
 * Keeps a plain text editor within its length limit and sizes it to its text. Each change passes
 * through edited(), which cuts, counts lines, sets the height and then calls onEdited.
 */
#include "social/circle_text_field.h"

#include "verad/verad_text_area.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

namespace kavo {

CircleTextField::CircleTextField(int minLines, int maxLines, int maxLength, QWidget* parent)
    : QPlainTextEdit(parent), minLines_(minLines), maxLines_(maxLines), maxLength_(maxLength)
{
    setTabChangesFocus(true);
    veradStyleTextEditor(this);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { edited(); });
    setFixedHeight(heightFor(minLines_));
}

void CircleTextField::setText(const QString& text)
{
    setPlainText(text);
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
}

int CircleTextField::heightFor(int lines) const
{
    const QMargins margins = contentsMargins();
    // With a line spacing of 20, a document margin of 4 and no widget margins, two lines need 40 +
    // 8 + 4 = 52 pixels.
    return fontMetrics().lineSpacing() * lines + int(document()->documentMargin() * 2) + margins.top() + margins.bottom() + 4;
}

QSize CircleTextField::sizeHint() const { return QSize(240, height()); }
QSize CircleTextField::minimumSizeHint() const { return QSize(80, heightFor(minLines_)); }

void CircleTextField::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && onSubmit && !(event->modifiers() & Qt::ShiftModifier)) {
        event->accept();
        onSubmit();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CircleTextField::edited()
{
    if (cutting_) return;
    const QString current = toPlainText();
    if (current.size() > maxLength_) {
        // setText() fires textChanged again; the flag makes that inner call return, so onEdited
        // runs once per change.
        cutting_ = true;
        setText(current.left(maxLength_));
        cutting_ = false;
    }
    int lines = 0;
    // Counts wrapped lines, not paragraphs; a block not yet laid out counts as one.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    // With limits of 1 and 4, six lines give the height of four and the rest scrolls.
    setFixedHeight(heightFor(std::clamp(lines, minLines_, maxLines_)));
    if (onEdited) onEdited();
}

} // namespace kavo
