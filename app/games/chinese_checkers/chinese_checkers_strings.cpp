// The Chinese checkers text book.
#include "games/chinese_checkers/chinese_checkers_strings.h"

namespace kavo::chinese_checkers {

const GameTextBook& ccTexts()
{
    // Read once from a built-in asset and never changed: one constant for every installation.
    static const GameTextBook texts(QStringLiteral("chinese_checkers_text.json"));
    return texts;
}

} // namespace kavo::chinese_checkers
