// The retry button before a failed send's bubble: the refresh glyph in the danger colour, 36 px round.
#pragma once

#include <QString>

#include <functional>

class QAbstractButton;
class QWidget;

namespace kavo {

[[nodiscard]] QAbstractButton* makeBubbleRetryButton(const QString& label, const QString& name, QWidget* parent,
                                                     std::function<void()> onRetry);

} // namespace kavo
