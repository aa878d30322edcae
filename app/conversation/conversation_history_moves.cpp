// The moves of a conversation page's history window and the messages it refers to.
#include "conversation/conversation_history_moves.h"

#include "conversation/chat_history_window.h"
#include "conversation/chat_screen_services.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/conversation_thread.h"
#include "conversation/history_pager.h"
#include "session/app_state.h"
#include "store/history_select.h"
#include "texts/local_text.h"
#include "verad/verad_frame_wait.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace kavo {

ConversationHistoryMoves::ConversationHistoryMoves(AppState& state, Clock& clock,
                                                   std::shared_ptr<const ChatScreenServices> services,
                                                   ConversationThread& thread, HistoryPager& pager,
                                                   ConversationHistoryMovesPage page)
    : state_(state), services_(std::move(services)), thread_(thread), pager_(pager), page_(std::move(page)),
      highlightTimer_(clock)
{
}

ConversationHistoryMoves::~ConversationHistoryMoves()
{
    life_.end();
    highlightTimer_.stop();
}

QCoro::Task<std::map<QString, store::MessageRecord>> ConversationHistoryMoves::loadHistoryReferences(store::MessageList messages,
                                                                                                std::function<bool()> isCurrent)
{
    const LifeGuard::Watch alive = life_.watch();
    QSet<QString> given;
    for (const store::MessageRecord& message : messages) given.insert(message->id);
    QStringList wanted;
    QSet<QString> taken;
    const auto want = [&](const QString& id) {
        if (!id.isEmpty() && !given.contains(id) && !taken.contains(id)) {
            taken.insert(id);
            wanted << id;
        }
    };
    for (const store::MessageRecord& message : messages)
        if (message->replyToId()) want(*message->replyToId());
    for (const QString& id : page_.referenced()) want(id);
    const QString conversation = thread_.conversationId();
    std::map<QString, store::MessageRecord> result;
    std::map<QString, store::MessageList> batches;
    for (qsizetype start = 0; start < wanted.size(); start += store::ChatHistoryQuery::maxIds) {
        if (!isCurrent()) break;
        const QStringList batch = wanted.mid(start, store::ChatHistoryQuery::maxIds);
        const QString batchKey = batch.join(QLatin1Char('\n'));
        store::ChatHistoryQuery query;
        query.ids = batch;
        store::MessageWindow known;
        if (const auto cached = referenceBatches_.find(batchKey); cached != referenceBatches_.end()) {
            known = std::make_shared<const store::MessageList>(cached->second);
        } else {
            store::MessageList held;
            for (const auto& [id, message] : *page_.references) held.push_back(message);
            known = std::make_shared<const store::MessageList>(std::move(held));
        }
        QCoro::Task<store::MessageWindow> loading = thread_.loadWindow(query, known);
        const store::MessageWindow loaded = co_await std::move(loading);
        if (!alive.alive() || !isCurrent()) co_return std::map<QString, store::MessageRecord>();
        if (!loaded) continue;
        batches[batchKey] = *loaded;
        const QSet<QString> inBatch(batch.begin(), batch.end());
        for (const store::MessageRecord& message : *loaded)
            if (message->peerId == conversation && inBatch.contains(message->id) && !message->isRecalled())
                result[message->id] = message;
    }
    if (alive.alive()) {
        referenceBatches_ = std::move(batches);
        referencesAsked_ = taken;
    }
    co_return result;
}

bool ConversationHistoryMoves::referencesAsked(const store::MessageList& window) const
{
    QSet<QString> given;
    for (const store::MessageRecord& message : window) given.insert(message->id);
    const auto asked = [&](const std::optional<QString>& id) {
        return !id || id->isEmpty() || given.contains(*id) || referencesAsked_.contains(*id);
    };
    for (const store::MessageRecord& message : window)
        if (!asked(message->replyToId())) return false;
    const QStringList referenced = page_.referenced();
    return std::all_of(referenced.begin(), referenced.end(), [&](const QString& id) { return asked(id); });
}

std::function<bool()> ConversationHistoryMoves::currentWhile(const std::function<bool()>& may)
{
    return [alive = life_.watch(), captured = page_.capture(), may] { return alive.alive() && may() && captured(); };
}

void ConversationHistoryMoves::failed(const char* move, const std::exception& failure, bool show)
{
    // A quiet page drops it: the reload after the move shows what the window holds.
    if (page_.quietFailures)
        qWarning("Kavos: %s of the conversation history failed: %s", move, failure.what());
    else if (show)
        page_.notice(state_.t().error(failure));
}

QCoro::Task<void> ConversationHistoryMoves::loadEarlierHistory()
{
    if (!page_.mayPage() || !pager_.hasEarlier() || (*page_.window)->empty() || page_.loading() || pager_.paging())
        co_return;
    const LifeGuard::Watch alive = life_.watch();
    pager_.setBusy(HistoryPager::Move::earlier, true);
    if (page_.earlierLoading) page_.earlierLoading(true);
    page_.refresh();
    const std::function<bool()> isCurrent = currentWhile(page_.mayPage);
    try {
        const store::MessageWindow old = *page_.window;
        const store::ChatHistoryQuery query = HistoryPager::earlierQuery(*old->front());
        QCoro::Task<store::MessageWindow> loading = thread_.loadWindow(query, {});
        const store::MessageWindow earlier = co_await std::move(loading);
        if (!alive.alive()) co_return;
        if (earlier && isCurrent()) {
            const store::MessageWindow merged = pager_.takeEarlier(*earlier, *old);
            *page_.window = merged;
            if (page_.displayed) *page_.displayed = store::mergeChatHistory(*earlier, **page_.displayed);
            pager_.advance();
            page_.changed(HistoryWindowChange::paged);
            // The next reload asks for the merged span; the store can answer it with this very list.
            if (page_.adoptEarlierPages && !old->empty() && services_->adoptHistoryWindow) {
                QSet<QString> oldKeys{pager_.windowQuery(*old).key()};
                if (!pager_.newerCursor()) oldKeys.insert(pager_.windowQuery({}).key());
                services_->adoptHistoryWindow(thread_.conversationId(), old, oldKeys, merged, earlier, query.key(),
                                              pager_.windowQuery(*merged).key());
            }
        }
    } catch (const std::exception& failure) {
        if (alive.alive()) failed("an earlier page", failure, page_.mayAct());
    }
    if (!alive.alive()) co_return;
    pager_.setBusy(HistoryPager::Move::earlier, false);
    if (page_.earlierLoading) page_.earlierLoading(false);
    page_.refresh();
    page_.requestLoad();
}

QCoro::Task<void> ConversationHistoryMoves::loadNewerHistory()
{
    if (!page_.mayPage() || !pager_.newerCursor() || (*page_.window)->empty() || page_.loading() || pager_.paging())
        co_return;
    const LifeGuard::Watch alive = life_.watch();
    const store::MessageRecord last = (*page_.window)->back();
    pager_.setBusy(HistoryPager::Move::newer, true);
    page_.refresh();
    const std::function<bool()> isCurrent = currentWhile(page_.mayPage);
    try {
        QCoro::Task<store::MessageWindow> loading = thread_.loadWindow(HistoryPager::newerQuery(*last), {});
        const store::MessageWindow newer = co_await std::move(loading);
        if (!alive.alive()) co_return;
        const bool taken = newer && isCurrent();
        if (taken) {
            *page_.window = pager_.takeNewer(**page_.window, *newer);
            if (page_.displayed) *page_.displayed = store::mergeChatHistory(**page_.displayed, *newer);
            pager_.advance();
            page_.changed(HistoryWindowChange::paged);
        }
        if (taken || page_.revealAfterStaleNewer) {
            pager_.setBusy(HistoryPager::Move::newer, false);
            page_.refresh();
            // The reading position stays on the message that was the newest.
            QCoro::Task<void> revealing = revealChatMessage(last->id);
            co_await std::move(revealing);
        }
    } catch (const std::exception& failure) {
        if (alive.alive()) failed("a newer page", failure, isCurrent());
    }
    if (!alive.alive()) co_return;
    pager_.setBusy(HistoryPager::Move::newer, false);
    page_.refresh();
    page_.requestLoad();
}

QCoro::Task<void> ConversationHistoryMoves::loadFirstHistory()
{
    if (!page_.mayPage() || page_.loading() || pager_.paging()) co_return;
    const LifeGuard::Watch alive = life_.watch();
    page_.releaseComposerFocus();
    pager_.advance();
    pager_.setBusy(HistoryPager::Move::around, true);
    page_.refresh();
    const std::function<bool()> isCurrent = currentWhile(page_.mayPage);
    try {
        bool current = true;
        if (page_.beforeFirst) {
            QCoro::Task<void> preparing = page_.beforeFirst();
            co_await std::move(preparing);
            current = isCurrent();
        }
        if (current) {
            QCoro::Task<store::MessageWindow> loading = thread_.loadWindow(HistoryPager::oldestQuery(), {});
            const store::MessageWindow first = co_await std::move(loading);
            if (first && isCurrent()) {
                std::map<QString, store::MessageRecord> references;
                if (page_.references) {
                    QCoro::Task<std::map<QString, store::MessageRecord>> referencing = loadHistoryReferences(*first, isCurrent);
                    references = co_await std::move(referencing);
                }
                if (isCurrent()) {
                    *page_.window = first;
                    if (page_.displayed) *page_.displayed = first;
                    if (page_.references) *page_.references = std::move(references);
                    pager_.takeOldest(*first);
                    if (page_.loaded) *page_.loaded = true;
                    page_.changed(HistoryWindowChange::oldest);
                    page_.refresh();
                    QCoro::Task<bool> frame = veradNextFrame(QPointer<QWidget>(page_.widget));
                    co_await std::move(frame);
                    if (isCurrent()) {
                        ChatTranscriptView* transcript = page_.transcript();
                        transcript->jumpTo(transcript->maxExtent());
                        // Countdowns only for the rows now on screen at the oldest end.
                        if (page_.readFirst) {
                            QCoro::Task<void> reading = page_.readFirst(isCurrent);
                            co_await std::move(reading);
                        }
                        if (alive.alive()) page_.firstRead(isCurrent());
                    }
                }
            }
        }
    } catch (const std::exception& failure) {
        if (isCurrent()) page_.notice(state_.t().error(failure));
    }
    if (!alive.alive()) co_return;
    pager_.setBusy(HistoryPager::Move::around, false);
    page_.refresh();
    if (page_.reloadAfterFirst()) page_.requestLoad();
}

QCoro::Task<void> ConversationHistoryMoves::revealChatMessage(QString messageId)
{
    if (!page_.mayReveal()) co_return;
    const LifeGuard::Watch alive = life_.watch();
    const auto visibleRowId = [this, &messageId]() -> std::optional<QString> {
        for (const store::MessageRecord& message : page_.visible())
            if (message->id == messageId || thread_.rowIdOf(*message) == messageId) return thread_.rowIdOf(*message);
        return std::nullopt;
    };
    std::optional<QString> rowId = visibleRowId();
    if (pager_.paging() && !(rowId && page_.revealHeldWhilePaging)) co_return;
    try {
        if (!rowId) {
            pager_.advance();
            pager_.setBusy(HistoryPager::Move::around, true);
            page_.refresh();
            const std::function<bool()> isCurrent = currentWhile(page_.mayReveal);
            QCoro::Task<HistoryPager::Around> reading = HistoryPager::readAround(
                [this](store::ChatHistoryQuery query) { return thread_.loadWindow(std::move(query), {}); },
                thread_.conversationId(), messageId, isCurrent);
            const HistoryPager::Around around = co_await std::move(reading);
            if (!alive.alive()) co_return;
            pager_.setBusy(HistoryPager::Move::around, false);
            if (around.found == HistoryPager::Around::Found::missing
                || (around.found == HistoryPager::Around::Found::outside && page_.outsideUnavailable))
                page_.notice(state_.t().call(QStringLiteral("historyUnavailable")));
            if (around.found != HistoryPager::Around::Found::held) {
                page_.refresh();
                co_return;
            }
            pager_.takeAround(around);
            *page_.window = around.window;
            if (page_.displayed) *page_.displayed = around.window;
            if (page_.loaded) *page_.loaded = true;
            page_.changed(HistoryWindowChange::paged);
            page_.refresh();
            rowId = visibleRowId();
            if (!rowId) co_return;
        }
        if (page_.mayReveal()) {
            highlight(*rowId);
            const QString key = *rowId;
            QCoro::Task<bool> scrolling = revealHistoryMessage(
                key, QPointer<ChatTranscriptView>(page_.transcript()),
                [this, alive, key]() -> std::optional<int> { return alive.alive() ? page_.rowIndexOf(key) : std::nullopt; },
                [this, alive] { return alive.alive() && page_.mayReveal(); });
            (void)co_await std::move(scrolling);
            if (alive.alive() && page_.mayReveal()) {
                if (!page_.transcript()->isBuilt(key)) page_.notice(state_.t().call(QStringLiteral("historyLocateFailed")));
                highlightTimer_.start(highlightDuration, [this] {
                    highlighted_.reset();
                    page_.refresh();
                });
                page_.requestLoad();
            }
        }
    } catch (const std::exception& failure) {
        if (alive.alive()) failed("a reveal", failure, page_.mayReveal());
    }
    if (alive.alive() && pager_.busy(HistoryPager::Move::around)) {
        pager_.setBusy(HistoryPager::Move::around, false);
        page_.refresh();
    }
}

void ConversationHistoryMoves::highlight(const QString& rowId)
{
    highlightTimer_.stop();
    highlighted_ = rowId;
    page_.refresh();
}

void ConversationHistoryMoves::dropHighlight(const QSet<QString>& rowIds)
{
    if (highlighted_ && rowIds.contains(*highlighted_)) highlighted_.reset();
}

QCoro::Task<void> ConversationHistoryMoves::loadLatestHistory()
{
    if (!page_.mayAct() || pager_.busy(HistoryPager::Move::latest) || page_.loading() || pager_.paging()) co_return;
    const LifeGuard::Watch alive = life_.watch();
    pager_.setBusy(HistoryPager::Move::latest, true);
    pager_.advance();
    pager_.attach();
    *page_.window = std::make_shared<const store::MessageList>();
    if (page_.loaded) *page_.loaded = false;
    page_.changed(HistoryWindowChange::cleared);
    page_.refresh();
    try {
        QCoro::Task<void> loading = page_.load();
        co_await std::move(loading);
        if (!alive.alive()) co_return;
        QCoro::Task<bool> frame = veradNextFrame(QPointer<QWidget>(page_.widget));
        co_await std::move(frame);
        ChatTranscriptView* transcript = alive.alive() ? page_.transcript() : nullptr;
        if (transcript && page_.mayAct() && transcript->hasScrollPosition()) transcript->jumpTo(transcript->minExtent());
    } catch (...) {
        if (alive.alive()) {
            pager_.setBusy(HistoryPager::Move::latest, false);
            page_.refresh();
        }
        throw;
    }
    if (!alive.alive()) co_return;
    pager_.setBusy(HistoryPager::Move::latest, false);
    page_.refresh();
}

} // namespace kavo
