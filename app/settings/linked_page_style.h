// The text styles of the primary device's computer pages: body text in a token colour, and the error line.
#pragma once

#include "verad/verad_tokens.h"
#include "verad/verad_type.h"

class QObject;

namespace kavo {

// The body style at the size and weight, in the token colour of the context's theme.
[[nodiscard]] VeradTextStyle linkedPageStyle(const QObject* context, double size, QRgb VeradTokens::*color,
                                             int weight = 400);
// 14-point text in the theme's error colour.
[[nodiscard]] VeradTextStyle linkedPageErrorStyle(const QObject* context);

} // namespace kavo
