// The arrow keys of a grid of controls: Left and Right step through the cells, Up and Down by a row of
// the current number of columns; the focus stops at the ends.
#pragma once

#include <QObject>

#include <functional>
#include <vector>

class QWidget;

namespace kavo {

class VeradArrowFocus final : public QObject {
public:
    // Owned by owner; columns gives the cells in a row now (1 for a single row that Up and Down leave).
    VeradArrowFocus(QObject* owner, std::vector<QWidget*> cells, std::function<int()> columns,
                    std::function<void(QWidget*)> shown = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QWidget*> cells_;
    std::function<int()> columns_;
    std::function<void(QWidget*)> shown_;
};

} // namespace kavo
