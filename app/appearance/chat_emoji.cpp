// The quick emoji set and the insertion at the caret.
#include "appearance/chat_emoji.h"

#include <algorithm>

namespace kavo {

const QStringList& chatQuickEmoji()
{
    // The list is built on the first call and shared by later ones.
    static const QStringList emoji = [] {
        static constexpr char32_t points[] = {
            0x1F600, 0x1F60A, 0x1F602, 0x1F970, 0x1F60D, 0x1F618, 0x1F60E, 0x1F914, 0x1F605, 0x1F972, 0x1F62D,
            0x1F62E, 0x1F634, 0x1F621, 0x1F973, 0x1F917, 0x1F44D, 0x1F44E, 0x1F44F, 0x1F64F, 0x1F44B, 0x1F4AA,
            0x2764,  0x1F494, 0x1F495, 0x1F525, 0x2728,  0x1F389, 0x1F382, 0x1F381, 0x2705,  0x1F4AF,
        };
        QStringList list;
        for (const char32_t point : points) {
            // Points above 0xFFFF become a surrogate pair: 0x1F600 takes two code units, 0x2764
            // one.
            QString text = QString::fromUcs4(&point, 1);
            // The heart alone is drawn as text in many fonts: the selector asks for the emoji.
            if (point == 0x2764) text += QChar(0xFE0F);
            list << text;
        }
        return list;
    }();
    return emoji;
}

ChatTextEdit insertChatEmoji(const ChatTextEdit& field, const QString& inserted)
{
    const int length = static_cast<int>(field.text.size());
    const bool valid = field.selectionStart >= 0 && field.selectionEnd >= 0 && field.selectionStart <= length &&
                       field.selectionEnd <= length;
    // The bounds may come in either order. With "abcd", bounds 3 and 1 and a two-unit emoji, start
    // is 1 and end 3, so the result is "a", the emoji and "d", with the caret at 3. The default
    // bounds of -1 are not valid, so both become the length and the text is appended.
    const int start = valid ? std::min(field.selectionStart, field.selectionEnd) : length;
    const int end = valid ? std::max(field.selectionStart, field.selectionEnd) : length;
    ChatTextEdit result;
    result.text = field.text.left(start) + inserted + field.text.mid(end);
    result.selectionStart = result.selectionEnd = start + static_cast<int>(inserted.size());
    return result;
}

} // namespace kavo
