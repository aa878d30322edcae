#include "conversation/message_run.h"

#include "model/chat_message.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kavo {
namespace {

constexpr std::int64_t kJoinGapMicros = 300'000'000;

QDate localDay(Timestamp time) { return time.toDateTime().toLocalTime().date(); }

} // namespace

size_t qHash(const VeradRunPosition& position, size_t seed)
{
    return ::qHash((position.joinsPrevious ? 1 : 0) | (position.joinsNext ? 2 : 0) | (position.startsDay ? 4 : 0), seed);
}

bool veradMessagesJoin(const ChatMessage* a, const ChatMessage& b, const VeradMessageSender& sender)
{
    if (!a || a->isRecalled() || b.isRecalled() || a->fromMe != b.fromMe) return false;
    if (!a->fromMe && sender && sender(*a) != sender(b)) return false;
    if (localDay(a->createdAt) != localDay(b.createdAt)) return false;
    return std::llabs(b.createdAt.microsSince(a->createdAt)) <= kJoinGapMicros;
}

VeradRunPosition veradRunPosition(const ChatMessage& message, const ChatMessage* next, const ChatMessage* previous,
                                  const VeradMessageSender& sender)
{
    VeradRunPosition position;
    position.joinsPrevious = veradMessagesJoin(previous, message, sender);
    position.joinsNext = next && veradMessagesJoin(&message, *next, sender);
    position.startsDay = !previous || localDay(previous->createdAt) != localDay(message.createdAt);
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
    const double scale = std::isnan(textScale) ? 1.0 : std::clamp(textScale, 1.0, 1.25);
    const bool wide = width >= 600;
    const double fixed = (wide ? 420 : 270) * scale;
    const double relative = (wide ? 0.80 : 0.82) * width * scale;
    // An undefined comparison (a NaN width) takes the width-based value.
    const double chosen = fixed < relative ? fixed : relative;
    return std::min(chosen, 0.9 * width);
}

} // namespace kavo
