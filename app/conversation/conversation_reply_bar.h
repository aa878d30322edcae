// The reply bar above a conversation page's composer: the preview of the message being answered (or the
// kit's text for one that is gone) in the page's holder, built again only when the answered message changes.
#pragma once

#include "conversation/reply_preview.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kavo {

class AppState;

class ConversationReplyBar final {
public:
    // key: the preview's stable key.
    ConversationReplyBar(AppState& state, ReplyPreviewSources sources, QString key);

    // The widget (with a layout) the preview stands in; nothing shows without it.
    void setHolder(QWidget* holder) { holder_ = holder; }
    // Shows the preview of the answered message, hides it for none; the options are asked when it is built and,
    // while the answered message is not found, again at each call.
    void show(const std::optional<QString>& answered, const std::function<ReplyPreviewOptions()>& options);
    [[nodiscard]] ReplyPreview* preview() const { return preview_; }

private:
    AppState& state_;
    ReplyPreviewSources sources_;
    QString key_;
    QPointer<QWidget> holder_;
    QPointer<ReplyPreview> preview_;
    std::optional<QString> shows_;
};

} // namespace kavo
