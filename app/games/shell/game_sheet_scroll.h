// The scrolling body of a sheet: as tall as its column wants for a width, so the sheet's card grows to its
// content and scrolls only where the window is lower. Where the view's bottom would cut a control to a
// sliver, the view ends just above that control instead.
#pragma once

#include <QMargins>
#include <QScrollArea>

class QVBoxLayout;

namespace kavo {

class GameSheetScroll final : public QScrollArea {
public:
    GameSheetScroll(QMargins margins, int spacing, QWidget* parent = nullptr);
    [[nodiscard]] QVBoxLayout* column() const { return column_; }
    // A control of that height with that much in sight reads as a stray line rather than as more to come:
    // less than a third of it and less than a line of text.
    [[nodiscard]] static bool isSliver(int seen, int height) { return seen > 0 && seen < height && 3 * seen < height && seen < 16; }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepOffSlivers();

    QVBoxLayout* column_ = nullptr;
};

} // namespace kavo
