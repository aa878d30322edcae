// The quick emoji of the chat composers, and how a chosen one goes into the composer's text.
#pragma once

#include <QString>
#include <QStringList>

namespace kavo {

// The 32 quick emoji in their order; the heart carries its emoji presentation selector.
[[nodiscard]] const QStringList& chatQuickEmoji();

// A field's text and selection, positions in UTF-16 code units as QString counts them.
struct ChatTextEdit {
    QString text;
    int selectionStart = -1;
    int selectionEnd = -1;
    friend bool operator==(const ChatTextEdit&, const ChatTextEdit&) = default;
};

// Replaces the selection with the inserted text, or appends it when the selection is not valid (a bound
// below 0 or beyond the text); the result's selection is collapsed right after the inserted text.
[[nodiscard]] ChatTextEdit insertChatEmoji(const ChatTextEdit& field, const QString& inserted);

} // namespace kavo
