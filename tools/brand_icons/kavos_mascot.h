// The mascot of the empty states: a round speech bubble with a face, in the brand's accent.
#pragma once

#include <QImage>
#include <QRgb>

[[nodiscard]] QImage drawKavosMascot(int size, QRgb accent);
