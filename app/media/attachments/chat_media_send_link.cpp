/*
 * Fills a bundle of callbacks through which the conversation pages open the media screens. The
 * panel, preview and camera callbacks read their texts, player factory or image picker when they
 * run, not when the bundle is built. They hold the state by plain pointer, so the state must
 * outlive the bundle.
 */
#include "media/attachments/chat_media_send_link.h"

#include "calls/call_controller.h"
#include "games/chat/game_chat_texts.h"
#include "games/room_page/game_video_text.h"
#include "media/attachments/chat_attachment_items.h"
#include "media/attachments/chat_media_preview_sheet.h"
#include "media/attachments/private_camera.h"
#include "media/attachments/verad_attachment_panel.h"
#include "platform/image_picker.h"
#include "platform/private_temporary_folder.h"
#include "platform/video/qt_video_player.h"
#include "session/app_state.h"
#include "session/external_share.h"
#include "tasks/task_texts.h"

#include <QPointer>

namespace kavo {

ChatMediaPorts chatMediaPorts(AppState& state, Clock& clock, std::shared_ptr<NotificationsChannel> channel,
                              ExternalShareIntake* share)
{
    ChatMediaPorts ports;
    AppState* held = &state;
    ports.attachmentPanel = [held](QWidget* context, ChatAttachmentOffer offer) {
        const ChatAttachmentLabels labels{taskText(*held, QStringLiteral("tasks")), gameChatText(*held, QStringLiteral("games"))};
        return showVeradAttachmentPanel(context, chatAttachmentItems(*held, labels, offer), chatAttachmentTitle(*held));
    };
    ports.preview = [held](QWidget* context, QList<ChatMediaDraft> drafts) {
        ChatMediaPreviewSheet::Setup setup;
        setup.drafts = std::move(drafts);
        setup.services.players = qtVideoPlayerFactory();
        return showChatMediaPreviewSheet(context, *held, std::move(setup));
    };
    ports.camera = [held, channel](QWidget* context) {
        PrivateCameraPorts camera;
        const QPointer<AppState> alive(held);
        // The check travels on inside the camera's ports, so it holds the state weakly: with the
        // state gone, or without a call controller, no call counts as active. An active call
        // without video does not block the camera either.
        camera.videoCallActive = [alive] {
            const KavoCallController* calls = alive ? alive->features().calls : nullptr;
            return calls && calls->isActive() && calls->video();
        };
        camera.cameraBusyText = gameVideoText(*held, QStringLiteral("cameraBusy"));
        camera.channel = channel;
        camera.cameraSettings = platformCameraSettingsPage();
        return pickPrivateCamera(context, *held, held->devices().imagePicker, std::move(camera));
    };
    ports.durations = VideoDurationSource{channel, qtVideoPlayerFactory(), &clock};
    // Without an intake the port keeps its default value; the raw pointer captured otherwise must
    // stay valid as long as the ports are used.
    if (share)
        ports.clearPendingExternalShareFiles = [share](bool deleteFiles) { share->clearPendingExternalShareFiles(deleteFiles); };
    // What folders() returns is stored in the callback now, so a later call does not go through
    // the state.
    ports.privateFolder = [folders = state.folders()] { return privateTemporaryFolder(folders); };
    return ports;
}

} // namespace kavo
