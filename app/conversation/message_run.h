// How messages of a transcript form runs: consecutive messages of one author close in time join, and a
// run decides its rows' spacing, names, avatars, meta lines and bubble corners. Also the widest a bubble
// may be in its column.
#pragma once

#include "verad/verad_corner_radii.h"

#include <QString>

#include <functional>

namespace kavo {

class ChatMessage;

struct VeradRunPosition {
    bool joinsPrevious = false; // continues the run of the message shown before it (older)
    bool joinsNext = false;     // the message shown after it (newer) continues its run
    bool startsDay = false;     // the first one shown, or on another local day than the one before

    friend bool operator==(const VeradRunPosition&, const VeradRunPosition&) = default;
};

[[nodiscard]] size_t qHash(const VeradRunPosition& position, size_t seed = 0);

// A message's author in a group conversation; one-to-one conversations give none.
using VeradMessageSender = std::function<QString(const ChatMessage&)>;

// Whether a, shown just before b, joins it: neither recalled, the same direction (and, incoming with a
// sender function, the same author), the same local day and at most 300 s apart.
[[nodiscard]] bool veradMessagesJoin(const ChatMessage* a, const ChatMessage& b, const VeradMessageSender& sender = {});

[[nodiscard]] VeradRunPosition veradRunPosition(const ChatMessage& message, const ChatMessage* next,
                                                const ChatMessage* previous, const VeradMessageSender& sender = {});

// 20 away from the author; on the author's side 8 at the top inside a run, else 20, and 8 at the bottom
// when the run goes on, else the 6 px tail.
[[nodiscard]] VeradCornerRadii veradBubbleRadius(bool outgoing, const VeradRunPosition& position);

struct VeradConversation {
    // The widest a bubble may be in a column of the width at the text scale (clamped to 1.0..1.25): from
    // 600 px on the smaller of 420 × scale and 0.80 × width × scale, below the smaller of 270 × scale and
    // 0.82 × width × scale, never beyond 0.9 × width.
    [[nodiscard]] static double bubbleWidthFor(double width, double textScale);
};

} // namespace kavo
