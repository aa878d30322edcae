/*
 * Checks a field's text in order, empty before too long, and clears the field last.
 */
#include "conversation/composer_send_request.h"

#include "conversation/chat_composer.h"
#include "conversation/chat_text_limit.h"

namespace kavo {

ComposerSendRequest takeComposerText(ChatComposerField& field, bool group)
{
    const QString text = field.text().trimmed();
    if (text.isEmpty()) return {ComposerSendRequest::Refusal::empty, {}};
    // Measures the trimmed text, so blanks at the ends use up no room.
    if (!chatTextFits(text, group)) return {ComposerSendRequest::Refusal::tooLong, {}};
    field.setProgramText(QString());
    return {ComposerSendRequest::Refusal::none, text};
}

} // namespace kavo
