// Whether a widget's page is the top page of every navigator it sits in (a widget outside any navigator,
// such as one in a sheet, counts as on top), and the navigators whose routes decide it.
#pragma once

#include <QList>
#include <QPointer>

class QWidget;

namespace kavo {

class VeradNavigator;

[[nodiscard]] bool voicePageIsTop(const QWidget* widget);
[[nodiscard]] QList<QPointer<VeradNavigator>> voicePageNavigators(const QWidget* widget);

} // namespace kavo
