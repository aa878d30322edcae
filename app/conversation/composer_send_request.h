// What the composer's send asks of its page: a trimmed text that fits the conversation's envelope, or why
// nothing goes out. The composer knows nothing of the outbox; the page turns a request into its thread's
// send.
#pragma once

#include <QString>

namespace kavo {

class ChatComposerField;

struct ComposerSendRequest {
    enum class Refusal { none, empty, tooLong };
    Refusal refusal = Refusal::none;
    // Trimmed; set only when nothing refused it.
    QString text;
};

// Takes the field's text for a send within the one-to-one or the group envelope; the field is emptied only
// when the text goes out, so a refused text stays for the user to mend.
[[nodiscard]] ComposerSendRequest takeComposerText(ChatComposerField& field, bool group);

} // namespace kavo
