/*
 * Supplies the header's avatar, title action and buttons from the session's token and the page's
 * compactness. Both conditions are worked out anew on each call, and looks() reports the same two
 * that fill() branches on, so a new condition in fill() belongs in looks() too.
 */
#include "conversation/direct_header_face.h"

#include "conversation/verad_conversation_header.h"
#include "net/linked_device_claims.h"
#include "session/app_state.h"
#include "texts/local_text.h"

namespace kavo {

DirectHeaderFace::DirectHeaderFace(AppState& state, const QWidget* page, DirectHeaderActions actions)
    : state_(state), page_(page), actions_(std::move(actions))
{
}

bool DirectHeaderFace::primary() const
{
    return !LinkedDeviceClaims::of(state_.session().token).has_value();
}

bool DirectHeaderFace::compact() const
{
    return veradCompactConversationHeader(page_);
}

QStringList DirectHeaderFace::looks() const
{
    // A compact header on a primary device gives "1", "1"; a linked computer with a wide header
    // gives "0", "0".
    return {QString::number(compact()), QString::number(primary())};
}

void DirectHeaderFace::fill(VeradConversationHeaderOptions& options)
{
    const LocalText t = state_.t();
    const bool linkedComputer = !primary();
    options.leading = new VeradConversationAvatar(actions_.contact());
    if (!linkedComputer && actions_.showcase) {
        options.titleAction = actions_.showcase;
        options.titleKey = QStringLiteral("chat-showcase");
    }
    if (!linkedComputer && !compact()) {
        // The inner lambda copies the callback and the video flag, so a button's action does not
        // refer back to this object.
        const auto call = [this](bool video) { return [call = actions_.call, video] { call(video); }; };
        options.actions.push_back({VeradGlyph::phone, t.call(QStringLiteral("voiceCall")), call(false),
                                   QStringLiteral("chat-header-voice-call")});
        options.actions.push_back({VeradGlyph::video, t.call(QStringLiteral("videoCall")), call(true),
                                   QStringLiteral("chat-header-video-call")});
    }
    options.actions.push_back({VeradGlyph::more, t.call(QStringLiteral("chatDetails")), actions_.details,
                               QStringLiteral("chat-details")});
}

} // namespace kavo
