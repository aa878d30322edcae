// What the group call engine is given: the media key crypto, the server's routes, the group's members,
// the session's snapshot, the media prompts and the screen's wake channel.
#pragma once

#include "base/json_fwd.h"
#include "calls/call_channel.h"
#include "calls/group_call_crypto.h"
#include "calls/group_call_state.h"
#include "platform/audio_recorder.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace kavo {

class NotificationsChannel;

enum class GroupCallMediaPermission { microphone, camera };

struct GroupCallCollaborators {
    std::shared_ptr<GroupCallCrypto> crypto;
    std::function<QCoro::Task<Json>(QString path)> get;
    std::function<QCoro::Task<Json>(QString path, Json body)> post;
    std::function<QCoro::Task<GroupCallGroup>(QString groupId)> loadGroup;
    std::function<GroupCallSession()> session;
    // Runs the prompt while the app lets a native media prompt take the foreground.
    std::function<QCoro::Task<bool>(std::function<QCoro::Task<bool>()> prompt)> withExternalMediaAccess;
    std::function<bool()> permissionHandoffValid;
    // The native permission request; none: the platform's own (the notifications channel for the camera,
    // the audio recorder for the microphone).
    std::function<QCoro::Task<bool>(GroupCallMediaPermission)> requestPermission;
    std::shared_ptr<NotificationsChannel> notifications;
    AudioRecorderFactory recorder;
    // The call-screen-awake channel.
    CallChannelSend screenAwake;
};

} // namespace kavo
