// The media stack's port: what every stack shares.
#include "platform/call_media_stack.h"

namespace kavo {

std::vector<std::shared_ptr<CallMediaTrack>> CallMediaStream::tracksOfKind(const QString& kind) const
{
    std::vector<std::shared_ptr<CallMediaTrack>> found;
    for (auto& track : tracks())
        if (track && track->kind() == kind) found.push_back(track);
    return found;
}

CallPeerConnection::~CallPeerConnection() = default;
CallVideoRenderer::~CallVideoRenderer() = default;

} // namespace kavo
