// The hall's frame: the page header with its refresh button, the loading placeholder, the empty state and
// the section heading.
#pragma once

#include "verad/verad_grid_slots.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace kavo {

class AppState;
class VeradCircleButton;

class VeradGameHallHeader final : public QWidget {
public:
    // Without a refresh the button does nothing and is announced as disabled.
    VeradGameHallHeader(const AppState& state, const QString& title, std::function<void()> refresh, QWidget* parent = nullptr);
    void setRefresh(std::function<void()> refresh);
    [[nodiscard]] VeradCircleButton* refreshButton() const { return button_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void restyle();
    QLabel* title_;
    VeradCircleButton* button_;
    std::function<void()> refresh_;
};

class VeradGameHallSkeleton final : public QWidget {
public:
    VeradGameHallSkeleton(VeradGridSlots slotGrid, double artHeight, int count, QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VeradGridSlots slots_;
    double artHeight_;
    int count_;
};

class VeradGameHallEmpty final : public QWidget {
public:
    VeradGameHallEmpty(const AppState& state, std::function<void()> refresh, QWidget* parent = nullptr);
};

[[nodiscard]] QLabel* veradGameSectionTitle(const QString& text, QWidget* parent);

} // namespace kavo
