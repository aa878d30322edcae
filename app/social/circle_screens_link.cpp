/*
 * Registers the circle's screens with the home, then sets the two functions that open a circle's
 * video and document. They stay in the state's CircleViewers and run later, so what they capture
 * must still be valid then.
 */
#include "social/circle_screens_link.h"

#include "games/room_page/game_video_text.h"
#include "home/home_views.h"
#include "media/player/call_activity.h"
#include "media/player/video_playback_view.h"
#include "media/reader/document_preview.h"
#include "platform/video/qt_video_player.h"
#include "session/app_state.h"
#include "session/session_client.h"
#include "social/circle_screens.h"
#include "social/circle_viewers.h"
#include "texts/local_text.h"

#include <QPointer>

namespace kavo {

void linkCircleScreens(AppState& state, SessionClient& session, QObject* owner)
{
    registerCircleScreens(HomeViews::of(state));
    // The client is captured as a plain pointer and this guard stands for it: once the owner is
    // gone no video view is made. The owner must therefore not outlive the client.
    const QPointer<QObject> alive(owner);
    SessionClient* client = &session;
    CircleViewers& viewers = CircleViewers::of(state);
    viewers.video = [alive, client](AppState& shown, const QString& serverPath, std::function<void()> close) -> QWidget* {
        if (!alive) return nullptr;
        VideoPlaybackInputs inputs;
        const LocalText texts = shown.t();
        inputs.closeLabel = texts.call(QStringLiteral("close"));
        inputs.playLabel = texts.call(QStringLiteral("play"));
        inputs.pauseLabel = texts.call(QStringLiteral("pause"));
        inputs.mutedLabel = gameVideoText(shown, QStringLiteral("videoMuted"));
        inputs.calls = shown.tables().voiceCalls.data();
        // The player gets a private copy through the session's client, never the bearer token.
        inputs.networkPath = serverPath;
        // The token is read when a video opens, so one opened after a new sign-in uses the token
        // of that time.
        inputs.client = client->sessionApi(shown.session().token);
        inputs.players = qtVideoPlayerFactory();
        inputs.close = std::move(close);
        return new VideoPlaybackView(shown, std::move(inputs));
    };
    viewers.document = [](AppState& shown, const QString& name, const QString& path) -> QWidget* {
        return new DocumentPreview(shown, std::nullopt, name, path, DocumentPreviewServices{});
    };
}

} // namespace kavo
