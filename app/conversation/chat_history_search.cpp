// The history search's filter, texts and scan step.
#include "conversation/chat_history_search.h"

#include "base/clock.h"
#include "base/errors.h"
#include "base/json.h"
#include "conversation/chat_history_window.h"
#include "conversation/verad_chat_time.h"
#include "model/chat_message.h"

#include "base/loop_turn.h"
#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <chrono>

namespace kavo {
namespace {

constexpr std::int64_t kMinuteMicros = 60'000'000;

// No kind means no restriction: `all` leaves both the store query and the filter open to every
// kind.
std::optional<MessageKind> kindOf(store::ChatHistoryType type)
{
    switch (type) {
    case store::ChatHistoryType::text: return MessageKind::text;
    case store::ChatHistoryType::image: return MessageKind::image;
    case store::ChatHistoryType::video: return MessageKind::video;
    case store::ChatHistoryType::all: break;
    }
    return std::nullopt;
}

// A stored text that is not JSON, not an object or has no string "body" counts as empty, so one
// malformed row is passed over by a text query instead of ending the scan with an exception.
QString groupBody(const QString& stored)
{
    Json object;
    try {
        object = parseJson(stored);
    } catch (const FormatError&) {
        return {};
    }
    if (!object.is_object()) return {};
    const auto body = object.find("body");
    if (body == object.end() || !body->is_string()) return {};
    return QString::fromStdString(body->get<std::string>());
}

bool asciiOnly(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Whether the lower-cased text holds the lower-cased query. An ASCII text is searched where it stands: its
// lower case maps each unit alone, to ASCII, so only an ASCII query can be in it, and no copy is made.
bool holdsLowered(const QString& text, const QString& loweredQuery)
{
    if (!asciiOnly(text)) return text.toLower().contains(loweredQuery);
    if (!asciiOnly(loweredQuery)) return false;
    const auto lower = [](char16_t unit) { return unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit; };
    return std::search(text.begin(), text.end(), loweredQuery.begin(), loweredQuery.end(),
                       [&](QChar unit, QChar wanted) { return lower(unit.unicode()) == wanted.unicode(); }) != text.end();
}

} // namespace

ChatHistoryFilter ChatHistoryFilter::of(const QString& query, store::ChatHistoryType type, std::optional<Timestamp> from,
                                        std::optional<Timestamp> untilMinute)
{
    ChatHistoryFilter filter;
    filter.text = query.trimmed().toLower();
    filter.type = type;
    filter.from = from;
    // The stored bound is exclusive. A chosen end of 14:05 becomes 14:06:00, so a message of
    // 14:05:59 matches and one of 14:06:00 does not.
    if (untilMinute) filter.until = untilMinute->plusMicros(kMinuteMicros);
    return filter;
}

// The text comes last because it is the costly test: a group message has its JSON parsed for it.
bool ChatHistoryFilter::matches(const ChatMessage& message, Timestamp now, const QHash<QString, Timestamp>& deadlines) const
{
    if (!historyMessageVisible(message, now, deadlines)) return false;
    if (const std::optional<MessageKind> kind = kindOf(type); kind && message.kind != *kind) return false;
    if (from && message.createdAt < *from) return false;
    if (until && !(message.createdAt < *until)) return false;
    return text.isEmpty() || holdsLowered(historyMessageText(message), text);
}

// Takes the chosen end minute, not the filter's bound one minute later. Equal values are valid and
// search that single minute.
bool historyRangeInvalid(const std::optional<Timestamp>& from, const std::optional<Timestamp>& until)
{
    return from && until && *until < *from;
}

QString historyMessageText(const ChatMessage& message)
{
    if (message.kind == MessageKind::text)
        return message.peerId.startsWith(QLatin1String("group:")) ? groupBody(message.body()) : message.body();
    return message.media ? message.media->originalName : QString();
}

// One step reads at most 8 × 80 = 640 rows, and the caller continues from the returned cursor. The
// parameters are taken by value since they must outlive each suspension.
QCoro::Task<std::optional<ChatHistorySearchBatch>>
scanChatHistory(std::optional<store::ChatHistoryCursor> cursor, ChatHistoryScan scan, ChatHistoryFilter filter,
                QString conversationId, int resultLimit)
{
    if (resultLimit < 1) throw ArgumentError("resultLimit");
    const auto current = [&scan] { return !scan.isCurrent || scan.isCurrent(); };
    ChatHistorySearchBatch batch;
    batch.cursor = cursor;
    for (int pass = 0; pass < ChatHistoryScan::maxPasses; ++pass) {
        if (!current()) co_return std::nullopt;
        store::ChatHistoryQuery query;
        query.before = batch.cursor;
        query.fromEnd = true;
        query.limit = ChatHistoryScan::windowSize;
        query.kind = kindOf(filter.type);
        query.excludePending = true;
        query.readAhead = true;
        const store::MessageWindow window = co_await scan.load(query);
        // The load suspends, so the caller's inputs or session may have changed meanwhile; its
        // rows are then dropped before they are looked at.
        if (!current()) co_return std::nullopt;

        store::MessageList rows;
        if (window) {
            rows.reserve(window->size());
            for (const store::MessageRecord& message : *window)
                if (message && message->peerId == conversationId) rows.push_back(message);
        }
        const store::MessageList selected = store::select(query, rows);
        const Timestamp now = scan.clock ? scan.clock->now() : Timestamp::fromMicros(QDateTime::currentMSecsSinceEpoch() * 1000);
        QHash<QString, Timestamp> deadlines;
        if (scan.deadline)
            for (const store::MessageRecord& message : selected)
                if (const std::optional<Timestamp> deadline = scan.deadline(message->id)) deadlines.insert(message->id, *deadline);
        // The selection is oldest first, so walking it backwards keeps the matches newest first
        // across windows too.
        for (auto message = selected.rbegin(); message != selected.rend(); ++message)
            if (filter.matches(**message, now, deadlines)) batch.matches.push_back(*message);

        // Windows are oldest first: the first row is where the next window ends.
        if (!rows.empty()) batch.cursor = store::ChatHistoryCursor::message(*rows.front());
        // The raw window is measured, not the filtered rows: dropping a foreign row from a full
        // window must not look like the start of the history. A window of 37 rows, or none at all,
        // ends the scan.
        if (!window || window->size() < std::size_t(ChatHistoryScan::windowSize)) {
            batch.reachedStart = true;
            co_return batch;
        }
        // Checked only after a whole window, because the cursor already stands before it and a
        // match left out would be skipped for good. With a limit of 50, windows giving 45 and 30
        // matches return 75.
        if (int(batch.matches.size()) >= resultLimit) break;
        co_await kavo::nextLoopTurn();
    }
    // The last pass may have yielded to the event loop after its own check, so the step asks once
    // more before handing over its batch.
    if (!current()) co_return std::nullopt;
    co_return batch;
}

} // namespace kavo
