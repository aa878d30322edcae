/*
 * Creates the panel with one callback that writes a tapped text into a composer and gives light
 * feedback and another passed through for stickers, then sets it in the column.
 */
#include "conversation/composer_emoji_panel.h"

#include "conversation/chat_composer.h"
#include "home/profile_media_panel.h"
#include "session/screen_context.h"
#include "verad/kavo_feedback.h"

#include <QVBoxLayout>

namespace kavo {

PersonalizedEmojiPanel* placeComposerEmojiPanel(const ScreenContext& context, QVBoxLayout* column, VeradComposer* below,
                                                std::function<VeradComposer*()> composer,
                                                std::function<QCoro::Task<void>(QString file)> onSticker, const QString& key)
{
    auto* panel = new PersonalizedEmojiPanel(
        context,
        [composer = std::move(composer), light = KavoFeedback::lightCallback(context.state.devices())](const QString& text) {
            VeradComposer* shown = composer ? composer() : nullptr;
            if (!shown) return;
            insertChatEmoji(*shown->field(), text);
            light();
        },
        std::move(onSticker));
    panel->setObjectName(key);
    // indexOf gives -1 for a widget that is not in the column; the panel would then land at the
    // top, at index 0.
    column->insertWidget(column->indexOf(below) + 1, panel);
    return panel;
}

} // namespace kavo
