/*
 * Adds a video player and a document reader to an existing picture viewer behind the one
 * MediaViewers interface. Pictures are passed on to the wrapped viewer; a video opens as a dialog
 * on the overlay host and a document as a page on the navigator, both found from the caller's
 * widget. The callbacks given to them are built before the dialog or page exists, so each shares a
 * holder that is filled right after construction.
 */
#include "media/gallery/media_readers_link.h"

#include "base/async.h"
#include "conversation/media_viewers.h"
#include "games/room_page/game_video_text.h"
#include "media/player/call_activity.h"
#include "media/player/video_player_dialog.h"
#include "conversation/media_save_link.h"
#include "media/reader/document_preview.h"
#include "media/save/chat_message_share.h"
#include "platform/video/qt_video_player.h"
#include "messaging/media_availability.h"
#include "messaging/message_read_state.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"

#include <QPointer>

namespace kavo {
namespace {

// No calls are placed yet: the player's sound is never turned off for one.
class NoCalls final : public CallActivity {
public:
    [[nodiscard]] bool isActive() const override { return false; }
};

// Shares ownership of the picture viewer but only watches the app state and the media
// availability. Once the app state is gone, openVideo() and openDocument() do nothing.
class MediaReaders final : public MediaViewers {
public:
    MediaReaders(std::shared_ptr<MediaViewers> pictures, AppState& state, MediaAvailability& media)
        : pictures_(std::move(pictures)), state_(&state), media_(&media)
    {
    }

    void openGallery(QWidget* context, const ChatMessage& message, const QString& path, double aspect) override
    {
        // A null picture viewer is allowed; a tapped picture then opens nothing.
        if (pictures_) pictures_->openGallery(context, message, path, aspect);
    }

    void openVideo(QWidget* context, const ChatMessage& message, const QString& path, std::int64_t durationMs,
                   PlaybackReport report) override
    {
        (void)message;
        (void)durationMs; // the bubble keeps the manifest's; the player reports what it measured
        // Without a context or an overlay host around it there is nowhere to show the dialog, so
        // the request is dropped before anything is created.
        VeradOverlayHost* host = context ? VeradOverlayHost::of(context) : nullptr;
        if (!host || !state_) return;
        VideoPlaybackInputs inputs;
        inputs.filePath = path;
        const LocalText texts = state_->t();
        inputs.closeLabel = texts.call(QStringLiteral("close"));
        inputs.playLabel = texts.call(QStringLiteral("play"));
        inputs.pauseLabel = texts.call(QStringLiteral("pause"));
        inputs.mutedLabel = gameVideoText(*state_, QStringLiteral("videoMuted"));
        // The address of a member: the player's call source lives as long as this object.
        inputs.calls = &calls_;
        inputs.players = qtVideoPlayerFactory();
        // The dialog answers whether the player is still in front when the bubble asks.
        auto dialog = std::make_shared<QPointer<VideoPlayerDialog>>();
        if (report) {
            // The holder is captured while still empty, because inputs is moved into the dialog's
            // constructor. The inner function answers false once the dialog is deleted, dismissed
            // or its view is not active. Without a report from the caller, playbackReport stays
            // unset.
            inputs.playbackReport = [report, dialog](std::int64_t playedMs) {
                return report(playedMs, [dialog] {
                    const VideoPlayerDialog* open = *dialog;
                    return open && !open->isDismissed() && open->view()->active();
                });
            };
        }
        *dialog = new VideoPlayerDialog(*state_, std::move(inputs));
        fireAndForget(discard(host->open(*dialog)), "the video player");
    }

    void openDocument(QWidget* context, const ChatMessage& message, const QString& path) override
    {
        VeradNavigator* navigator = VeradNavigator::of(context);
        if (!navigator || !state_) return;
        DocumentPreviewServices services;
        const QPointer<AppState> state = state_;
        // Looks the read state up at each question instead of keeping a pointer to it. No app
        // state or no read state means no deadline.
        services.deadlineFor = [state](const QString& id) -> std::optional<Timestamp> {
            MessageReadState* read = state ? state->features().messageReadState : nullptr;
            return read ? read->readDeleteDeadlineFor(id) : std::nullopt;
        };
        const QPointer<MediaAvailability> media = media_;
        // The default is the opposite of the deadline's: when the availability object is gone,
        // each picture or document counts as invalidated.
        services.mediaInvalidated = [media](const QString& id) { return !media || media->isInvalidated(id); };
        // Shared from the page itself, so its questions and notices stand over it.
        auto shownPage = std::make_shared<QPointer<QWidget>>();
        // Without media availability, share stays unset.
        if (media) {
            const MediaSaveServices sharing = mediaSaveServices(*state_, *media);
            const QPointer<AppState> held = state_;
            services.share = [held, sharing, shownPage](const ChatMessage& shown) {
                // Both can be gone by the time sharing is chosen, so both are tested at the call;
                // the sharing services were copied in when the page was opened.
                if (held && *shownPage) fireAndForget(shareChatMessage(*shownPage, *held, shown, sharing), "the document share");
            };
        }
        auto* page = new DocumentPreview(*state_, message, std::nullopt, path, std::move(services));
        *shownPage = page;
        fireAndForget(navigator->pushPage(page, QStringLiteral("document-preview")), "the document reader");
    }

private:
    // Waits until the overlay is done and drops its result, giving fireAndForget() a task without
    // a value. Taking the task by value keeps it alive in the coroutine for that long.
    static QCoro::Task<void> discard(QCoro::Task<VeradOverlay::Result> shown)
    {
        (void)co_await std::move(shown);
    }

    std::shared_ptr<MediaViewers> pictures_;
    NoCalls calls_;
    QPointer<AppState> state_;
    QPointer<MediaAvailability> media_;
};

} // namespace

// Keeps a share in pictures, while state and media stay owned by the caller.
std::shared_ptr<MediaViewers> withMediaReaders(std::shared_ptr<MediaViewers> pictures, AppState& state,
                                               MediaAvailability& media)
{
    return std::make_shared<MediaReaders>(std::move(pictures), state, media);
}

} // namespace kavo
