// The multi-line text field of the circle (comments, captions): it grows between a least and a most number
// of lines, cuts what passes its limit, and, where it is told to, sends on Enter and breaks the line on
// Shift+Enter.
#pragma once

#include <QPlainTextEdit>

#include <functional>

namespace kavo {

class CircleTextField final : public QPlainTextEdit {
public:
    CircleTextField(int minLines, int maxLines, int maxLength, QWidget* parent = nullptr);

    // Run by Enter without Shift; none: Enter breaks the line.
    std::function<void()> onSubmit;
    // Run after every change of the text, once the text is within its limit.
    std::function<void()> onEdited;

    [[nodiscard]] QString text() const { return toPlainText(); }
    // Sets the text with the caret at its end.
    void setText(const QString& text);
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void edited();
    [[nodiscard]] int heightFor(int lines) const;

    const int minLines_;
    const int maxLines_;
    const int maxLength_;
    bool cutting_ = false;
};

} // namespace kavo
