// The gallery picker of the conversation features: pictures (or videos) picked as media drafts, each with
// its file and whether that file is a private copy to delete after use. The desktop has no gallery page
// yet, so the file dialog serves (the user's own files, never deleted); tests install the fixture picker.
#pragma once

#include "media/chat_media_draft.h"
#include "platform/file_dialog_folders.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace kavo {

class AppState;

struct ChatGalleryRequest {
    bool imageOnly = false;
    bool videoOnly = false;
    // What the picker's confirmation of the picked items says ("Add image").
    QString selectionLabel;
};

class ChatGalleryPicker {
public:
    virtual ~ChatGalleryPicker() = default;
    // The picked drafts in order; empty when the user left without a pick. from: the widget the pick is for.
    virtual QCoro::Task<QList<ChatMediaDraft>> pick(QWidget* from, ChatGalleryRequest request) = 0;
};

// Several pictures at once through the file dialog, starting where the last pick of the kind was made.
class FileDialogGalleryPicker final : public ChatGalleryPicker {
public:
    QCoro::Task<QList<ChatMediaDraft>> pick(QWidget* from, ChatGalleryRequest request) override;

private:
    std::shared_ptr<FileDialogFolders> folders_ = std::make_shared<FileDialogFolders>();
};

// Hands back the queued picks in order, then none; keeps the requests it was given. While a pick is asked
// for, the hook (when set) runs first, as a user would do something while the picker is open.
class FixtureGalleryPicker final : public ChatGalleryPicker {
public:
    void queue(QList<ChatMediaDraft> drafts) { picks_.push_back(std::move(drafts)); }
    std::function<void()> duringPick;
    QCoro::Task<QList<ChatMediaDraft>> pick(QWidget* from, ChatGalleryRequest request) override;
    [[nodiscard]] const QList<ChatGalleryRequest>& requests() const { return requests_; }

private:
    QList<QList<ChatMediaDraft>> picks_;
    QList<ChatGalleryRequest> requests_;
};

// Several pictures and videos (or only one kind) through the program's image picker, unchanged.
QCoro::Task<QList<PickedMediaFile>> pickOriginalChatMedia(std::shared_ptr<ImagePicker> picker, QWidget* parent,
                                                          bool imageOnly = false, bool videoOnly = false);

// The picker the state's features use: the file dialog unless another was installed.
[[nodiscard]] std::shared_ptr<ChatGalleryPicker> chatGalleryPicker(AppState& state);
// Installs the state's picker (none: back to the file dialog) and returns the one it replaces.
std::shared_ptr<ChatGalleryPicker> setChatGalleryPicker(AppState& state, std::shared_ptr<ChatGalleryPicker> picker);

} // namespace kavo
