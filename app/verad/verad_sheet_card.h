// The card of a bottom sheet: the theme's sheet colour with its rounded top corners, and, when asked, the
// drag handle at its top.
#pragma once

#include <QWidget>

namespace kavo {

class VeradSheetCard : public QWidget {
public:
    explicit VeradSheetCard(QWidget* parent = nullptr, bool handle = false) : QWidget(parent), handle_(handle) {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool handle_;
};

} // namespace kavo
