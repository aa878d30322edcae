/*
 * Runs the offer and answer exchange as coroutines over state shared with the media half and the
 * TURN refresher. An incoming offer is checked, stored as pending and answered at once if the call
 * is accepted and its media ready; otherwise it waits for a later answerPendingOffer. Answers and
 * candidates must carry the refresh id and sequence in force, or none when no refresh applies. The
 * call can end or be replaced while a step is suspended, so answering an offer and applying an
 * answer both remember the call and connection they began with and compare them again before going
 * on.
 */
#include "calls/call_negotiator.h"

#include "base/json.h"
#include "calls/call_controller.h"
#include "calls/call_ice_negotiation.h"
#include "calls/call_media.h"
#include "calls/call_negotiator_owner.h"
#include "calls/call_network.h"
#include "calls/call_signal_forms.h"
#include "calls/call_signal_sender.h"
#include "calls/call_signal_reading.h"
#include "calls/call_state.h"
#include "calls/call_turn_refresh.h"
#include "calls/call_turn_refresher.h"
#include "platform/call_media_stack.h"

namespace kavo {

namespace {

// Also keeps the narrowing of a received sequence to int lossless.
constexpr std::int64_t maxRefreshSequence = 1'000'000;

} // namespace

CallNegotiator::CallNegotiator(CallNetwork& network, CallMedia& media, CallIceNegotiation& negotiation,
                               CallTurnRefresher& turn, const CallState& call, CallSignalSender& sender,
                               CallNegotiatorOwner& owner, const LifeGuard& ownerLife)
    : network_(network), media_(media), negotiation_(negotiation), turn_(turn), call_(call), sender_(sender), owner_(owner),
      life_(ownerLife)
{
}

// Works from a snapshot of the offer, connection, call id and refresh taken before the first
// suspension. Once any of these checks fails, the remaining steps are skipped and control falls
// through to the clean-up at the end.
QCoro::Task<void> CallNegotiator::answerPendingOffer()
{
    if (negotiation_.answering) co_return;
    const std::optional<Json> offer = media_.pendingOffer;
    const std::shared_ptr<CallPeerConnection> connection = media_.peerConnection();
    const std::optional<QString> id = call_.idOrEmpty();
    const std::optional<QString> refresh = negotiation_.pendingRefreshId;
    const int sequence = negotiation_.pendingRefreshSeq;
    const LifeGuard::Watch alive = life_.watch();
    // The TURN refresh this answer carries out, once begun.
    auto turn = std::make_shared<std::shared_ptr<CallTurnRefresh>>();
    const auto still = [this, alive, id, connection, turn] {
        // The owner's life is tested first, because the members read after it may be gone.
        return alive.alive() && !call_.disposed && call_.active() && call_.idOrEmpty() == id && media_.peerConnection() == connection &&
               (!*turn || turn_.current(**turn));
    };
    if (!offer || !connection || !media_.mediaReady() || !still()) co_return;

    // The flag is set and the offer taken before anything suspends, so a second call returns at
    // once instead of answering the same offer twice.
    negotiation_.answering = true;
    media_.pendingOffer.reset();
    negotiation_.pendingRefreshId.reset();
    std::exception_ptr failure;
    bool committed = false;
    try {
        bool ready = true;
        if (refresh) {
            auto beginning = turn_.beginAnswer(*refresh, sequence, connection);
            *turn = co_await std::move(beginning);
            // A null refresh means it could not begin: nothing is applied or sent, and only the
            // answering flag is cleared.
            ready = *turn != nullptr;
            if (ready) {
                auto preparing = turn_.prepareAnswer(*turn);
                co_await std::move(preparing);
            }
        }
        if (ready && still()) {
            const CallSessionDescription remote{jsonString((*offer)["sdp"]).value_or(QString()),
                                                jsonString((*offer)["type"]).value_or(QStringLiteral("offer"))};
            auto applying = turnNative(*turn, connection->setRemoteDescription(remote));
            co_await std::move(applying);
            // The flag is true only between applying the peer's offer and setting our own answer,
            // so a failure in that span can be told from one before or after it.
            if (*turn) (*turn)->remoteOfferApplied = true;
            if (still()) {
                // Recorded before the flush suspends, so that candidates arriving meanwhile are
                // matched against this negotiation.
                negotiation_.remoteRefreshId = refresh;
                media_.remoteCandidates().setDescriptionApplied(true);
                auto flushing = turnNative(*turn, media_.remoteCandidates().flush());
                co_await std::move(flushing);
            }
            std::optional<CallSessionDescription> answer;
            if (still()) {
                const Json constraints{{"offerToReceiveAudio", true}, {"offerToReceiveVideo", call_.video}};
                auto creating = turnNative(*turn, connection->createAnswer(constraints));
                answer = co_await std::move(creating);
            }
            if (answer && still()) {
                // Setting the local description starts candidate gathering, so the id must already
                // be in place for the candidates that follow. A plain offer clears it.
                negotiation_.localRefreshId = refresh;
                if (refresh) negotiation_.localRefreshSeq = sequence;
                auto setting = turnNative(*turn, connection->setLocalDescription(*answer));
                co_await std::move(setting);
                if (*turn) (*turn)->remoteOfferApplied = false;
            }
            if (answer && still()) {
                Json fields = Json::object();
                fields["ice_refresh_protocol"] = 1;
                if (refresh) {
                    fields["credential_refresh"] = true;
                    fields["ice_refresh_id"] = refresh->toStdString();
                    fields["ice_refresh_seq"] = sequence;
                }
                fields["video"] = call_.video;
                fields["sdp"] = answer->sdp.toStdString();
                fields["sdp_type"] = answer->type.toStdString();
                auto sending = sender_.sendToPeer(QStringLiteral("answer"), std::move(fields), still);
                co_await std::move(sending);
                // Commits only after the answer has been sent; a lost call or a failed send leaves
                // this false and leads to the rollback below.
                if (*turn && still()) committed = turn_.commit(*turn);
            }
        }
    } catch (...) {
        // Kept for later, since a coroutine cannot await inside a catch handler and the rollback
        // has to.
        failure = std::current_exception();
    }
    if (!alive.alive()) co_return;
    // A refresh that did not commit is rolled back and retried; its failure never fails the call.
    if (*turn && !committed) {
        auto failing = turn_.fail(*turn, true);
        co_await std::move(failing);
        if (!alive.alive()) co_return;
    }
    // If another call has taken over, the flag is that call's and stays as it is.
    if (call_.idOrEmpty() == id) negotiation_.answering = false;
    if (failure && !refresh) std::rethrow_exception(failure);
}


QCoro::Task<void> CallNegotiator::receiveOffer(Json inner)
{
    // Only the called side takes offers.
    if (call_.outgoing) co_return;
    const bool credential = isTrue(inner, "credential_refresh");
    std::optional<QString> refresh;
    int sequence = 0;
    if (credential) {
        refresh = callRefreshId(inner);
        const Json* seq = jsonMember(inner, "ice_refresh_seq");
        const std::optional<std::int64_t> value = seq && seq->is_number_integer() ? jsonInt64(*seq) : std::nullopt;
        // Sequences must rise strictly: after 3, a repeated 3 or a late 2 is dropped and 4 is
        // taken. A missing or non-integer sequence is dropped as well.
        if (!value || *value <= negotiation_.remoteRefreshSeq || *value > maxRefreshSequence) co_return;
        sequence = static_cast<int>(*value);
    }
    // The offer is dropped before its sequence is recorded, so the peer can send the same one
    // again.
    if (negotiation_.answering) co_return;
    if (credential) {
        if (!negotiation_.peerIceRefresh || !refresh || !network_.turnLease()) co_return;
    } else if (call_.connected() && negotiation_.remoteRefreshSeq >= 1) {
        co_return;
    }
    if (refresh && negotiation_.finishedRefreshIds.contains(*refresh)) co_return;
    const QString sdp = textOf(inner, "sdp");
    if (sdp.isEmpty()) co_return;
    const QString sdpType = textOf(inner, "sdp_type");
    Json description = Json::object();
    description["sdp"] = sdp.toStdString();
    description["type"] = (sdpType.isEmpty() ? QStringLiteral("offer") : sdpType).toStdString();
    // Answering clears the pending copy, while this one stays.
    media_.receivedOffer = description;
    media_.pendingOffer = description;
    negotiation_.pendingRefreshId = refresh;
    negotiation_.pendingRefreshSeq = credential ? sequence : 0;
    if (credential) negotiation_.remoteRefreshSeq = sequence;
    if (call_.accepted() && media_.mediaReady())
        co_await answerPendingOffer();
}


QCoro::Task<void> CallNegotiator::receiveAnswer(Json inner, std::uint64_t callGeneration)
{
    // Noted before the checks, so even an answer that is then dropped tells that the peer speaks
    // the protocol.
    if (speaksRefreshProtocol(inner)) negotiation_.peerIceRefresh = true;
    const std::shared_ptr<CallTurnRefresh> turn = turn_.running();
    if (turn) {
        const Json* seq = jsonMember(inner, "ice_refresh_seq");
        const std::optional<std::int64_t> sequence = seq && seq->is_number_integer() ? jsonInt64(*seq) : std::nullopt;
        // While a refresh runs, only its own answer passes. A missing sequence compares unequal
        // and is dropped too.
        if (turn->cancelled || callRefreshId(inner) != turn->iceRefreshId || sequence != turn->iceRefreshSeq ||
            !isTrue(inner, "credential_refresh"))
            co_return;
    } else if (isTrue(inner, "credential_refresh")) {
        co_return;
    }
    const QString sdp = textOf(inner, "sdp");
    const std::shared_ptr<CallPeerConnection> connection = media_.peerConnection();
    if (sdp.isEmpty() || !connection) co_return;
    const QString sdpType = textOf(inner, "sdp_type");
    const LifeGuard::Watch alive = life_.watch();
    const std::optional<QString> id = call_.idOrEmpty();
    std::exception_ptr failure;
    try {
        auto applying = turnNative(turn, connection->setRemoteDescription(
                                             CallSessionDescription{sdp, sdpType.isEmpty() ? QStringLiteral("answer") : sdpType}));
        co_await std::move(applying);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive.alive()) co_return;
    // The connection may have been replaced or the call ended during the wait, so a description
    // applied without error is not enough to go on.
    const bool still = !failure && !call_.disposed && call_.active() && call_.idOrEmpty() == id && call_.generation == callGeneration &&
                       media_.peerConnection() == connection && (!turn || turn_.current(*turn));
    if (!still) {
        // A refresh is rolled back without throwing; a plain answer's failure goes to the caller.
        if (turn) {
            auto failing = turn_.fail(turn, true);
            co_await std::move(failing);
            co_return;
        }
        if (failure) std::rethrow_exception(failure);
        co_return;
    }
    if (turn) {
        turn->localOfferApplied = false;
        // The ids change before the flush, so candidates received while it waits are matched with
        // the new negotiation.
        negotiation_.remoteRefreshId = turn->iceRefreshId;
        negotiation_.remoteRefreshSeq = turn->iceRefreshSeq;
    }
    media_.remoteCandidates().setDescriptionApplied(true);
    negotiation_.iceNegotiating = false;
    try {
        auto flushing = turnNative(turn, media_.remoteCandidates().flush());
        co_await std::move(flushing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive.alive()) co_return;
    // The commit is tried only if the flush succeeded, and a refused commit is treated like a
    // failed flush.
    if (turn && (failure || !turn_.commit(turn))) {
        auto failing = turn_.fail(turn, true);
        co_await std::move(failing);
        co_return;
    }
    // After a plain answer these run even if the flush failed, since the description is already in
    // force; the failure is thrown last.
    turn_.arm();
    owner_.notifyListeners();
    if (failure) std::rethrow_exception(failure);
}


QCoro::Task<void> CallNegotiator::receiveCandidate(Json inner)
{
    const QString candidate = textOf(inner, "candidate");
    if (candidate.isEmpty()) co_return;
    const Json* presentedId = jsonMember(inner, "ice_refresh_id");
    const std::optional<QString> presented = presentedId ? jsonString(*presentedId) : std::nullopt;
    // The running refresh's candidates, else those of the negotiation in force.
    const std::optional<QString> expected = turn_.running() ? std::optional<QString>(turn_.running()->iceRefreshId) : negotiation_.remoteRefreshId;
    // Two absent ids match, so plain candidates pass while no refresh id is in force. A candidate
    // with an id is then dropped, as is one without an id during a refresh.
    if (presented != expected) co_return;
    if (expected) {
        const Json* seq = jsonMember(inner, "ice_refresh_seq");
        if (!seq || jsonInt64(*seq) != (turn_.running() ? turn_.running()->iceRefreshSeq : negotiation_.remoteRefreshSeq)) co_return;
    }
    const Json* index = jsonMember(inner, "sdp_mline_index");
    std::optional<std::int64_t> line = index && index->is_number() ? jsonInt64(*index) : std::nullopt;
    // An index outside 16 bits counts as missing: 70000 or -1 becomes 0 below, and the media id is
    // passed along as received.
    if (line && (*line < 0 || *line > 65535)) line.reset();
    const Json* mid = jsonMember(inner, "sdp_mid");
    CallIceCandidate received{candidate, mid ? jsonString(*mid).value_or(QString()) : QString(),
                              static_cast<int>(line.value_or(0))};
    co_await media_.remoteCandidates().add(std::move(received));
}


} // namespace kavo
