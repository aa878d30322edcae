// The width a thumbnail, avatar or picture is decoded at: no more pixels than the view can show.
#pragma once

class QWidget;

namespace kavo {

// The device pixel ratio times the width, rounded up, within 1..maximum.
[[nodiscard]] int imageDecodeWidth(double devicePixelRatio, double width, int maximum = 1600);
// At the ratio of the widget's screen (1 without a widget).
[[nodiscard]] int imageDecodeWidth(const QWidget* context, double width, int maximum = 1600);

} // namespace kavo
