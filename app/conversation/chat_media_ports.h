// What the conversation page sends media through beyond the pickers of the media code: the attachment
// panel, the preview sheet, the private camera, the shared files' hand-over and the private folder where
// sticker copies are made. The root fills them over the attachment screens; tests fill fakes. An empty
// member means the way is not there: its tile does nothing.
#pragma once

#include "conversation/chat_attachment_offer.h"
#include "media/chat_media_draft.h"
#include "platform/image_picker.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kavo {

struct ChatMediaPorts {
    // The chosen tile's id ("photos", "camera", "files", "emoji", "tasks", "games", "voiceCall", "videoCall").
    std::function<QCoro::Task<std::optional<QString>>(QWidget* context, ChatAttachmentOffer offer)> attachmentPanel;
    // The drafts the user sends (in the sheet's order), or none when the sheet was closed.
    std::function<QCoro::Task<std::optional<QList<ChatMediaDraft>>>(QWidget* context, QList<ChatMediaDraft> drafts)>
        preview;
    // A photo taken for this send (a private copy), or none.
    std::function<QCoro::Task<std::optional<PickedMediaFile>>(QWidget* context)> camera;
    // Where videos' lengths are read for their drafts.
    VideoDurationSource durations;
    // Drops the shared files waiting in the state; with deleteFiles their copies go too.
    std::function<void(bool deleteFiles)> clearPendingExternalShareFiles;
    // The program's own temporary folder (readable by the user only), for copies made for a send.
    std::function<QString()> privateFolder;
};

} // namespace kavo
