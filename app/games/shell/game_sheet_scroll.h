// The scrolling body of a sheet: as tall as its column wants for a width, so the sheet's card grows to its
// content and scrolls only where the window is lower.
#pragma once

#include <QMargins>
#include <QScrollArea>

class QVBoxLayout;

namespace kavo {

class GameSheetScroll final : public QScrollArea {
public:
    GameSheetScroll(QMargins margins, int spacing, QWidget* parent = nullptr);
    [[nodiscard]] QVBoxLayout* column() const { return column_; }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

private:
    QVBoxLayout* column_ = nullptr;
};

} // namespace kavo
