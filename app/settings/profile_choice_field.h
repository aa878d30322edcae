// A tappable field of the personal details: a rounded input-filled box with the label, the value at the
// end, and either a clear button (while there is a value to clear) or a chevron. Without a tap action it
// is disabled: the label turns muted and it takes no taps or focus.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace kavo {

class VeradCircleButton;

class ProfileChoiceField final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinHeight = 52;

    explicit ProfileChoiceField(QString label, QWidget* parent = nullptr);

    // onTap none: disabled; onClear none: no clear button.
    void update(const QString& value, std::function<void()> onTap, std::function<void()> onClear);
    [[nodiscard]] const QString& value() const { return value_; }
    [[nodiscard]] bool tappable() const { return bool(onTap_); }
    [[nodiscard]] VeradCircleButton* clearButton() const { return clear_; }
    // Runs the tap action when there is one.
    void tap();

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString label_;
    QString value_;
    std::function<void()> onTap_;
    std::function<void()> onClear_;
    VeradCircleButton* clear_;
};

} // namespace kavo
