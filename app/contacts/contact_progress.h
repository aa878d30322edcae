// The small progress mark of the contact forms: an open ring in the colour of the theme (or a fixed one)
// that turns while it is shown.
#pragma once

#include <QRgb>
#include <QWidget>

#include <optional>

namespace kavo {

class ContactProgress final : public QWidget {
    Q_OBJECT
public:
    ContactProgress(int side, double stroke, QWidget* parent = nullptr, std::optional<QRgb> color = std::nullopt);

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double stroke_;
    std::optional<QRgb> color_;
    int angle_ = 0;
    int timer_ = 0;
};

} // namespace kavo
