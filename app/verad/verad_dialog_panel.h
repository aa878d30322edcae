// The rounded card that dialogs, sheets and snack bars are drawn on, with its own top and bottom radii.
#pragma once

#include <QRgb>
#include <QWidget>

namespace kavo {

class VeradDialogPanel final : public QWidget {
public:
    VeradDialogPanel(QWidget* parent, QRgb color, double topRadius, double bottomRadius);
    void setLook(QRgb color, double topRadius, double bottomRadius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRgb color_;
    double top_;
    double bottom_;
};

} // namespace kavo
