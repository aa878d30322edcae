// The pairing code as one box per character, the six characters in two groups of three; screen readers
// read the characters separated by spaces.
#pragma once

#include <QWidget>

namespace kavo {

class DesktopPairingCode final : public QWidget {
public:
    static constexpr QSize kBox{46, 60};
    static constexpr int kSpacing = 3;
    static constexpr int kGroupGap = 14;
    static constexpr double kRadius = 10;

    explicit DesktopPairingCode(QWidget* parent = nullptr);

    // Accent characters while the pairing waits, muted once it ended.
    void setCode(const QString& code, bool active);
    [[nodiscard]] const QString& code() const { return code_; }
    // The rectangle of the character's box.
    [[nodiscard]] QRectF boxRect(int index) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString code_;
    bool active_ = true;
};

} // namespace kavo
