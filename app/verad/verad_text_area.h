// The several-line text box of forms and comments: the field fill with rounded corners, a quiet line at
// rest and the accent line while it holds the focus, the slim scroll bar, and Tab leaving the box. The
// editor inside carries the text, the object name and the accessible name.
#pragma once

#include <QWidget>

#include <optional>
#include <utility>

class QPainter;
class QPlainTextEdit;
class QRectF;

namespace kavo {

struct VeradAppTheme;

// The box of several-line text: the field fill with rounded corners, the quiet line at rest, the accent
// line while focused and the error line on bad input, faded when disabled.
void veradPaintTextBox(QPainter& painter, const QRectF& rect, bool focused, bool enabled, const VeradAppTheme& theme, bool error = false);
// Gives a text editor that screens use directly (one that grows or submits on its own) the same box
// through the style layer, with the theme's text colours and the slim scroll bar.
void veradStyleTextEditor(QPlainTextEdit* editor);

class VeradTextArea final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kRadius = 14;

    // The placeholder doubles as the accessible name unless one is set. Between minLines and maxLines
    // of text the box grows with its content; past maxLines it scrolls.
    explicit VeradTextArea(const QString& placeholder = {}, int minLines = 3, int maxLines = 6, QWidget* parent = nullptr);

    [[nodiscard]] QPlainTextEdit* editor() const { return editor_; }
    [[nodiscard]] QString text() const;
    void setText(const QString& text);
    // The error line of bad input, over the focus line.
    void setError(bool error);
    [[nodiscard]] bool hasError() const { return error_; }
    // The text in the body style at this size and weight instead of its own, kept through theme changes.
    void setTextStyle(double size, int weight);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();
    [[nodiscard]] int heightFor(int lines) const;

    QPlainTextEdit* editor_;
    int minLines_;
    int maxLines_;
    bool error_ = false;
    std::optional<std::pair<double, int>> textStyle_;
};

} // namespace kavo
