// The in-app gallery picker page: it runs the system picker for several pictures or videos under the media
// access guard, turns the picked files into drafts one by one (stopping while the app is locked or in the
// background and going on after the unlock, never picking again), and shows them in the preview sheet.
// It closes with the chosen drafts, or with none. Picked files are the user's own: nothing deletes them.
#pragma once

#include "media/attachments/chat_media_preview_sheet.h"
#include "media/chat_gallery_picker.h"
#include "media/chat_media_draft.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QLabel;
class QStackedWidget;

namespace kavo {

class AppState;

class SystemChatGalleryPicker final : public QWidget {
    Q_OBJECT
public:
    using Close = std::function<void(std::optional<QList<ChatMediaDraft>>)>;
    struct Setup {
        bool videoOnly = false;
        bool imageOnly = false;
        std::optional<QString> selectionLabel;
        VideoDurationSource durations;
        ChatMediaPreviewServices previews;
        // Takes the page away with its result; called once.
        Close close;
    };

    enum class View { empty, error, progress, preview };

    SystemChatGalleryPicker(AppState& state, Setup setup, QWidget* parent = nullptr);

    // The same signed-in user and session generation as when the page was made.
    [[nodiscard]] bool sameSession() const;
    // sameSession, in front and unlocked.
    [[nodiscard]] bool available() const;
    [[nodiscard]] View view() const;
    [[nodiscard]] const QList<ChatMediaDraft>& drafts() const { return drafts_; }
    [[nodiscard]] std::optional<QString> error() const { return error_; }
    [[nodiscard]] bool preparing() const { return preparing_; }
    [[nodiscard]] ChatMediaPreviewSheet* sheet() const { return sheet_; }
    // Closes without a result (the tap area behind the sheet, the cancel button).
    void cancel();

private:
    QCoro::Task<void> pick();
    QCoro::Task<void> prepare();
    void refresh();
    void finish(std::optional<QList<ChatMediaDraft>> result);

    AppState& state_;
    Setup setup_;
    QList<ChatMediaDraft> drafts_;
    std::optional<QList<PickedMediaFile>> picked_;
    bool preparing_ = false;
    bool closed_ = false;
    std::optional<QString> error_;
    std::optional<QString> owner_;
    std::uint64_t dataGeneration_ = 0;
    QStackedWidget* pages_;
    QLabel* errorText_;
    QWidget* previewPage_;
    QWidget* previewPanel_;
    ChatMediaPreviewSheet* sheet_ = nullptr;
};

// The page in a full-window overlay of the context's window: the chosen drafts, or none.
QCoro::Task<std::optional<QList<ChatMediaDraft>>> showSystemChatGalleryPicker(QWidget* context, AppState& state,
                                                                             SystemChatGalleryPicker::Setup setup);

// The gallery port over the page, which the root installs with setChatGalleryPicker.
class SystemGalleryPickerPort final : public ChatGalleryPicker {
public:
    SystemGalleryPickerPort(AppState& state, VideoDurationSource durations, ChatMediaPreviewServices previews);
    QCoro::Task<QList<ChatMediaDraft>> pick(QWidget* from, ChatGalleryRequest request) override;

private:
    QPointer<AppState> state_;
    VideoDurationSource durations_;
    ChatMediaPreviewServices previews_;
};

} // namespace kavo
