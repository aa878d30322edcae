// Over-limit edits cost about log2(inserted characters) + 1 encodings of the whole text: the binary
// search over the grapheme clusters of what was inserted.
#include "conversation/chat_text_limit.h"

#include "conversation/conversation_text_table.h"
#include "model/chat_message.h"

#include <QTextBoundaryFinder>

#include <vector>

namespace kavo {
namespace {

std::int64_t utf8Length(const QString& text)
{
    // Counts without encoding the text: "aé€" gives 1 + 2 + 3 = 6.
    std::int64_t bytes = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) bytes += 1;
        else if (unit < 0x800) bytes += 2;
        else if (QChar::isHighSurrogate(unit) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            bytes += 4;
            // Steps over the low half, which would otherwise be counted again as a lone surrogate,
            // making 7 bytes out of 4.
            ++i;
        } else {
            bytes += 3; // a lone surrogate is written as U+FFFD
        }
    }
    return bytes;
}

// The grapheme clusters of a text, as the user perceives its characters.
std::vector<QString> graphemes(const QString& text)
{
    std::vector<QString> parts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start) parts.push_back(text.mid(start, end - start));
        start = end;
    }
    return parts;
}

} // namespace

std::int64_t chatReplyReserve() { return encryptedEnvelopeLength(333) + 12; }

std::int64_t chatJsonStringLength(const QString& text)
{
    std::int64_t extra = 2; // the quotes
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        // These have two-character escapes, one byte more than the character itself. A text of a,
        // a quote and a line break is 3 bytes, plus 2 for the escapes and 2 for the quotes: 7.
        if (unit == u'"' || unit == u'\\' || unit == u'\b' || unit == u'\f' || unit == u'\n' || unit == u'\r' || unit == u'\t')
            extra += 1;
        else if (unit < 0x20)
            extra += 5; // \u00XX for a one-byte control character
    }
    return utf8Length(text) + extra;
}

bool chatTextFits(const QString& text, bool group)
{
    if (group) return encryptedEnvelopeLength(chatJsonStringLength(text) + kChatGroupAddition) <= kChatGroupEnvelopeBound;
    // The reserve is added outside the call because it already is an envelope length, while the
    // group's addition above is counted as content of the envelope.
    return encryptedEnvelopeLength(utf8Length(text)) + chatReplyReserve() <= kChatDirectEnvelopeBound;
}

ChatEditValue ChatEditValue::caretAt(QString text, int caret) { return {std::move(text), caret, caret, -1, -1}; }

ChatTextLimitFormatter::ChatTextLimitFormatter(bool group, std::function<void()> onLimit)
    : group_(group), onLimit_(std::move(onLimit))
{
}

ChatEditValue ChatTextLimitFormatter::formatEditUpdate(const ChatEditValue& oldValue, const ChatEditValue& newValue) const
{
    if (chatTextFits(newValue.text, group_)) return newValue;
    const QString& before = oldValue.text;
    const QString& after = newValue.text;
    // Lets a text that is already over the limit be shortened step by step; the limit callback
    // stays silent here.
    if (after.size() <= before.size()) return newValue;

    qsizetype prefix = 0;
    const qsizetype shorter = std::min(before.size(), after.size());
    while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
    qsizetype suffix = 0;
    // The bounds keep the suffix from overlapping the prefix: from "aa" to "aaa" the prefix is 2
    // and the suffix 0, so one "a" counts as inserted.
    while (suffix < before.size() - prefix && suffix < after.size() - prefix
           && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    // Two emoji can share a surrogate half. Stepping back from the middle of a pair moves the
    // whole character into the inserted part, so neither head nor tail holds half of one.
    if (prefix > 0 && before[prefix - 1].isHighSurrogate()) --prefix;
    if (suffix > 0 && before[before.size() - suffix].isLowSurrogate()) --suffix;

    const QString head = before.left(prefix);
    const QString tail = before.right(suffix);
    const std::vector<QString> inserted = graphemes(after.mid(prefix, after.size() - suffix - prefix));
    // Prefix sums of the clusters, so every probe joins its characters once.
    std::vector<qsizetype> lengths{0};
    for (const QString& part : inserted) lengths.push_back(lengths.back() + part.size());
    const QString insertedText = after.mid(prefix, lengths.back());
    const auto fits = [&](std::size_t count) {
        return chatTextFits(head + insertedText.left(lengths[count]) + tail, group_);
    };
    std::size_t lo = 0;
    std::size_t hi = inserted.size();
    while (lo < hi) {
        // Rounds up, or lo = 3 and hi = 4 would probe 3 forever. With 7 clusters of which 5 fit,
        // the probes are 4, 6 and 5. The search relies on the envelope not shrinking as text is
        // added.
        const std::size_t mid = (lo + hi + 1) / 2;
        if (fits(mid)) lo = mid;
        else hi = mid - 1;
    }
    if (onLimit_) onLimit_();
    // Returning the old value, not head + tail, keeps the text that a refused paste would have
    // replaced, along with its selection.
    if (lo == 0) return oldValue;
    // Counted in UTF-16 units: after a head of 5 and two emoji of 2 units each, the caret is at 9.
    const int caret = static_cast<int>(head.size() + lengths[lo]);
    return ChatEditValue::caretAt(head + insertedText.left(lengths[lo]) + tail, caret);
}

QString chatTextLimitNotice(AppLanguage language) { return conversationText(language, QStringLiteral("textLimitNotice")); }

} // namespace kavo
