#include "conversation/conversation_reply_bar.h"

#include <QLayout>
#include <QWidget>

namespace kavo {

ConversationReplyBar::ConversationReplyBar(AppState& state, ReplyPreviewSources sources, QString key)
    : state_(state), sources_(std::move(sources)), key_(std::move(key))
{
}

void ConversationReplyBar::show(const std::optional<QString>& answered, const std::function<ReplyPreviewOptions()>& options)
{
    if (!holder_) return;
    if (answered == shows_ && (preview_ != nullptr) == answered.has_value()) {
        // A message not found when the bar was built may have loaded since (an older page, a late sync).
        if (preview_ && !preview_->hasSource()) {
            ReplyPreviewOptions found = options();
            if (found.source) preview_->setOptions(std::move(found));
        }
        return;
    }
    shows_ = answered;
    if (preview_) {
        preview_->hide();
        preview_->setParent(nullptr);
        preview_->deleteLater();
        preview_ = nullptr;
    }
    if (!answered) {
        holder_->hide();
        return;
    }
    preview_ = new ReplyPreview(state_, sources_, options(), holder_);
    preview_->setObjectName(key_);
    holder_->layout()->addWidget(preview_);
    // Shown last: showing lays the page out again, which asks for this bar.
    holder_->show();
}

} // namespace kavo
