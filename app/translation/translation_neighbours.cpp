/*
 * Plugs translation into the conversation by setting three callbacks: one builds the text view,
 * one requests a translation and one names the menu entry.
 */
#include "translation/translation_neighbours.h"

#include "conversation/conversation_neighbours.h"
#include "model/chat_message.h"
#include "session/app_state.h"
#include "translation/manual_translation.h"
#include "translation/translation_ui.h"
#include "verad/verad_type.h"

namespace kavo {

void registerTranslationNeighbours(AppState& state)
{
    amendConversationNeighbours(state, [](ConversationNeighbours& n) {
        n.translatedText = [](AppState& state, const ChatMessage& message, std::function<QRgb(const VeradTokens&)> color,
                              const VeradTextStyle& chatFont) -> QWidget* {
            // The chat font gives size and family only; the weight stays at the style's default.
            TranslatedTextStyle style;
            style.color = std::move(color);
            style.pixelSize = chatFont.size;
            style.family = chatFont.family;
            return new TranslatedMessageText(state, message, std::move(style));
        };
        n.translate = [](AppState& state, const ChatMessage& message) { requestMessageTranslation(state, message.id, message.body()); };
        // Read at each call, so the label follows a change of the application's language.
        n.translateLabel = [](const AppState& state) { return manualTranslationText(state.config().language(), QStringLiteral("translate")); };
    });
}

} // namespace kavo
