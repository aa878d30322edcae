/*
 * Finds the width of a text's widest word through a replaceable function, by default
 * VeradTextBlock's, and keeps just the latest result, so alternating between two texts measures
 * anew each time.
 */
#include "settings/verad_widest_word.h"

#include "settings/verad_settings_text_block.h"

#include <utility>

namespace kavo {

VeradWidestWord::VeradWidestWord(Measure measure) : measure_(std::move(measure))
{
    if (measure_) return;
    measure_ = [](const QString& text, const QFont& font) {
        VeradTextBlock block;
        block.text = text;
        block.font = font;
        return block.widestWord();
    };
}

double VeradWidestWord::of(const QString& text, const QFont& font)
{
    if (last_ && last_->text == text && last_->font == font) return last_->width;
    last_ = Measured{text, font, measure_(text, font)};
    return last_->width;
}

} // namespace kavo
