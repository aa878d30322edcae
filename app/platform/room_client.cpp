// The room client of a build without frame encryption.
#include "platform/room_client.h"

#include "base/errors.h"

namespace kavo {

namespace {

// Refuses each creation: createRoom throws at the call itself, while the coroutines store the
// exception in their task and raise it when that is awaited.
class UnavailableRoomClient final : public RoomClient {
public:
    [[nodiscard]] bool supportsE2ee() const override { return platformSupportsRoomE2ee(); }
    QCoro::Task<std::unique_ptr<RoomKeyProvider>> createKeyProvider() override
    {
        throw StateError("E2EE unavailable");
        // Not reached, but co_return is what makes this function a coroutine; without it the
        // exception would leave at the call.
        co_return std::unique_ptr<RoomKeyProvider>();
    }
    [[nodiscard]] std::unique_ptr<Room> createRoom(RoomOptions) override { throw StateError("E2EE unavailable"); }
    QCoro::Task<std::shared_ptr<RoomLocalTrack>> createCameraTrack(RoomCameraCapture) override
    {
        throw StateError("E2EE unavailable");
        co_return std::shared_ptr<RoomLocalTrack>();
    }
    QCoro::Task<std::shared_ptr<RoomLocalTrack>> createAudioTrack() override
    {
        throw StateError("E2EE unavailable");
        co_return std::shared_ptr<RoomLocalTrack>();
    }
};

} // namespace

// The preprocessor decides by target system, so the answer is fixed for a given build.
bool platformSupportsRoomE2ee()
{
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS) || defined(Q_OS_MACOS)
    return true;
#else
    return false;
#endif
}

std::unique_ptr<RoomClient> unavailableRoomClient()
{
    return std::make_unique<UnavailableRoomClient>();
}

} // namespace kavo
