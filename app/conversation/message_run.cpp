/*
 * Decides from a message and its neighbours in the transcript whether they are drawn as one run,
 * and turns the answer into corner radii; it also limits a bubble's width. veradMessagesJoin() and
 * veradRunPosition() share the test in joins(), so a pair gets the same answer from both. Nothing
 * is stored between calls.
 */
#include "conversation/message_run.h"

#include "model/chat_message.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace kavo {
namespace {

constexpr std::int64_t kJoinGapMicros = 300'000'000;

QDate localDay(Timestamp time) { return time.toDateTime().toLocalTime().date(); }

} // namespace

size_t qHash(const VeradRunPosition& position, size_t seed)
{
    // One bit per flag, so the eight positions give eight different keys: joining the previous
    // message alone is 1, both joins together are 3.
    return ::qHash((position.joinsPrevious ? 1 : 0) | (position.joinsNext ? 2 : 0) | (position.startsDay ? 4 : 0), seed);
}

namespace {

// Whether b joins a, their local days given: reading a local day asks the system for its zone each time.
bool joins(const ChatMessage& a, QDate dayOfA, const ChatMessage& b, QDate dayOfB, const VeradMessageSender& sender)
{
    if (a.isRecalled() || b.isRecalled() || a.fromMe != b.fromMe) return false;
    // The author matters only for incoming messages; without a sender function they count as one
    // author's.
    if (!a.fromMe && sender && sender(a) != sender(b)) return false;
    if (dayOfA != dayOfB) return false;
    return std::llabs(b.createdAt.microsSince(a.createdAt)) <= kJoinGapMicros;
}

} // namespace

bool veradMessagesJoin(const ChatMessage* a, const ChatMessage& b, const VeradMessageSender& sender)
{
    // Repeats the cheap tests of joins() so that a pair they rule out costs no time zone lookup.
    if (!a || a->isRecalled() || b.isRecalled() || a->fromMe != b.fromMe) return false;
    return joins(*a, localDay(a->createdAt), b, localDay(b.createdAt), sender);
}

VeradRunPosition veradRunPosition(const ChatMessage& message, const ChatMessage* next, const ChatMessage* previous,
                                  const VeradMessageSender& sender)
{
    VeradRunPosition position;
    const QDate day = localDay(message.createdAt);
    const std::optional<QDate> dayBefore = previous ? std::optional(localDay(previous->createdAt)) : std::nullopt;
    position.joinsPrevious = previous && joins(*previous, *dayBefore, message, day, sender);
    position.joinsNext = next && joins(message, day, *next, localDay(next->createdAt), sender);
    position.startsDay = !dayBefore || *dayBefore != day;
    return position;
}

VeradCornerRadii veradBubbleRadius(bool outgoing, const VeradRunPosition& position)
{
    const double top = position.joinsPrevious ? 8 : 20;
    const double bottom = position.joinsNext ? 8 : 6;
    return outgoing ? VeradCornerRadii(20, top, 20, bottom) : VeradCornerRadii(top, 20, bottom, 20);
}

double VeradConversation::bubbleWidthFor(double width, double textScale)
{
    // std::clamp would hand a NaN scale through, so it is caught first.
    const double scale = std::isnan(textScale) ? 1.0 : std::clamp(textScale, 1.0, 1.25);
    const bool wide = width >= 600;
    const double fixed = (wide ? 420 : 270) * scale;
    const double relative = (wide ? 0.80 : 0.82) * width * scale;
    // An undefined comparison (a NaN width) takes the width-based value.
    const double chosen = fixed < relative ? fixed : relative;
    // At 300 px and scale 1.25 the smaller of 337.5 and 307.5 is still too wide, and this limit
    // brings it to 270.
    return std::min(chosen, 0.9 * width);
}

} // namespace kavo
