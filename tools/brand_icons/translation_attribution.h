// The on-device translation's attribution picture: the translate glyph beside "Translated on this device"
// and "· Apertium", drawn on a transparent ground for the white card the view puts it on.
#pragma once

#include <QImage>

// Drawn at three times the 130 px the view shows it at.
[[nodiscard]] QImage drawTranslationAttribution();
