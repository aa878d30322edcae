// The pending invitation to a group call: its checks, its session and its end.
#include "calls/group_call_invitation.h"

#include "base/json.h"
#include "calls/group_call_fields.h"

namespace kavo {

// Holds at most one invitation as shared JSON, together with the user id and session key it
// arrived under and a timer set to its expiry. keep() fills that state, callId() and groupId()
// read the JSON, and drop(), dropIfRunOut() and take() empty it. Of these only drop() calls
// dropped_ itself; dropIfRunOut() goes through it.
GroupCallInvitation::GroupCallInvitation(Clock& clock, std::function<void()> dropped, std::function<void()> checked)
    : clock_(clock), dropped_(std::move(dropped)), checked_(std::move(checked)), timer_(clock)
{
}

bool GroupCallInvitation::keep(const Json& invitation, const GroupCallSession& session)
{
    if (session.userId.isEmpty() || session.sessionKey.isEmpty()) return false;
    if (groupCallText(invitation, "status") != QStringLiteral("active")) return false;
    const std::optional<std::int64_t> expiresAt = groupCallInteger(invitation, "expires_at");
    const std::optional<std::int64_t> endMillis = expiresAt ? groupCallSecondsToMillis(*expiresAt) : std::nullopt;
    const std::int64_t now = clock_.now().millis();
    // The end must lie ahead, by 1,800,000 ms at most: with 1,800,000 ms left it is kept, with
    // 1,800,001 or 0 it is refused.
    if (!endMillis || now >= *endMillis || *endMillis - now > maxAheadSeconds * 1000) return false;
    const std::optional<QString> group = groupCallText(invitation, "group_id");
    if (!group || group->isEmpty()) return false;
    for (const char* key : {"call_id", "key_id", "owner_id", "owner_public_key", "ciphertext"})
        if (!groupCallText(invitation, key)) return false;
    if (!groupCallInteger(invitation, "revision")) return false;

    // Nothing was changed up to here, so a refused invitation leaves the earlier one and its timer
    // as they were.
    timer_.stop();
    json_ = std::make_shared<const Json>(invitation);
    userId_ = session.userId;
    sessionKey_ = session.sessionKey;
    timer_.start(std::chrono::milliseconds(*endMillis - now), [this] {
        dropIfRunOut();
        checked_();
    });
    return true;
}

std::optional<QString> GroupCallInvitation::callId() const
{
    return json_ ? groupCallText(*json_, "call_id") : std::nullopt;
}

std::optional<QString> GroupCallInvitation::groupId() const
{
    return json_ ? groupCallText(*json_, "group_id") : std::nullopt;
}

bool GroupCallInvitation::belongsTo(const GroupCallSession& session) const
{
    // Neither drop() nor take() clears the two ids, so this answers for the last invitation kept,
    // even when none is pending.
    return session.userId == userId_ && session.sessionKey == sessionKey_;
}

void GroupCallInvitation::drop()
{
    // Emptied before the callback, so that dropped_ already finds json() null.
    take();
    dropped_();
}

void GroupCallInvitation::dropIfRunOut()
{
    if (!json_) return;
    const std::optional<std::int64_t> expiresAt = groupCallInteger(*json_, "expires_at");
    const std::optional<std::int64_t> endMillis = expiresAt ? groupCallSecondsToMillis(*expiresAt) : std::nullopt;
    if (endMillis && clock_.now().millis() < *endMillis) return;
    drop();
}

void GroupCallInvitation::take()
{
    json_.reset();
    timer_.stop();
}

} // namespace kavo
