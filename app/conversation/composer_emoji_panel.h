// The emoji panel a conversation page places under its composer: its quick texts go into the composer's
// field (the composer shown at the tap; pages rebuild theirs), its stickers to the page's sticker send.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

class QVBoxLayout;

namespace kavo {

class PersonalizedEmojiPanel;
class VeradComposer;
struct ScreenContext;

// Inserted into the column right after `below`, named `key`.
PersonalizedEmojiPanel* placeComposerEmojiPanel(const ScreenContext& context, QVBoxLayout* column, VeradComposer* below,
                                                std::function<VeradComposer*()> composer,
                                                std::function<QCoro::Task<void>(QString file)> onSticker, const QString& key);

} // namespace kavo
