// Text painted in the ink of the theme scope it is shown in (or its secondary ink, or its danger colour),
// in a given size and weight, elided at the end of its line or wrapped.
#pragma once

#include <QWidget>

namespace kavo {

enum class VeradInk { ink, secondary, danger };

class VeradInkText final : public QWidget {
    Q_OBJECT
public:
    VeradInkText(QString text, double size, int weight, VeradInk ink = VeradInk::ink, bool wrap = false,
                 QWidget* parent = nullptr);

    void setText(const QString& text);
    [[nodiscard]] const QString& text() const { return text_; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return wrap_; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QFont textFont() const;

    QString text_;
    double size_;
    int weight_;
    VeradInk ink_;
    bool wrap_;
};

} // namespace kavo
