// The one-line text field of search and forms, drawn on the inset outline border: a pill shorter than
// the field, a quiet line at rest, the accent line while focused and the error line on bad input.
#pragma once

#include <QLineEdit>

namespace kavo {

class VeradTextField final : public QLineEdit {
    Q_OBJECT
public:
    static constexpr double kInset = 4;
    static constexpr const char* kInsetProperty = "veradInsetOutline";

    // The placeholder doubles as the accessible name unless one is set.
    explicit VeradTextField(const QString& placeholder = {}, QWidget* parent = nullptr);

    void setError(bool error);
    [[nodiscard]] bool hasError() const { return error_; }
    // The pill's rectangle in the field.
    [[nodiscard]] QRectF pill() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTheme();

    bool error_ = false;
};

} // namespace kavo
