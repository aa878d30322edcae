// Hiding run-out read-once messages, the timer that wakes the page for them and their deletion.
#include "conversation/read_once_sweep.h"

#include "base/async.h"
#include "model/chat_message.h"

#include <QtGlobal>

#include <algorithm>

namespace kavo {
namespace {

store::MessageList referenceList(const std::map<QString, store::MessageRecord>& references)
{
    // Puts the references into the list form that ReadOnceExpiry takes.
    store::MessageList list;
    list.reserve(references.size());
    for (const auto& [id, message] : references) list.push_back(message);
    return list;
}

} // namespace

ReadOnceSweep::ReadOnceSweep(Clock& clock, const ConversationThread& thread, ReadOnceSweepPage page)
    : clock_(clock), page_(std::move(page)), expiry_(clock, thread, [this] { readDeleteTick(); })
{
}

ReadOnceSweep::~ReadOnceSweep()
{
    // Ends the life first: a deletion still suspended then finds its watch dead and returns
    // without touching members.
    life_.end();
    expiry_.stop();
}

bool ReadOnceSweep::hasExpiredReadMessages(const store::MessageList& window,
                                           const std::map<QString, store::MessageRecord>& references, Timestamp now) const
{
    // An id already hidden counts, whatever its deadline says now.
    const auto hidden = [&](const store::MessageRecord& message) { return hidden_.contains(message->id); };
    const store::MessageList referenced = referenceList(references);
    return std::any_of(window.begin(), window.end(), hidden) || std::any_of(referenced.begin(), referenced.end(), hidden)
           || expiry_.anyExpired(window, now) || expiry_.anyExpired(referenced, now);
}

ReadOnceSweep::Hidden ReadOnceSweep::hideExpiredReadMessages(const store::MessageList& window,
                                                            const std::map<QString, store::MessageRecord>& references,
                                                            Timestamp now)
{
    const store::MessageList referenced = referenceList(references);
    Hidden hiding;
    hiding.ids = expiry_.expired(window, now) + expiry_.expired(referenced, now);
    for (const store::MessageList* held : {&window, &referenced})
        for (const store::MessageRecord& message : *held)
            if (hidden_.contains(message->id)) hiding.ids.insert(message->id);
    // Compared before hidden_ grows, else nothing would ever be fresh: with a hidden and a and b
    // found it is true, on the next call with the same two it is false.
    hiding.fresh = !(hiding.ids - hidden_).isEmpty();
    hidden_ += hiding.ids;
    return hiding;
}

void ReadOnceSweep::ensureReadDeleteTicker()
{
    if (!page_.active()) {
        expiry_.schedule(std::nullopt, {});
        return;
    }
    // Hidden messages not yet deleted, and countdowns not yet started, are tried again a second later.
    std::optional<Timestamp> retry;
    // A running deletion needs no retry here, since it calls this method itself when it ends.
    if ((!hidden_.isEmpty() && !deleting_) || (page_.settling && page_.settling()))
        retry = clock_.now().plusMicros(1'000'000);
    expiry_.schedule(retry, page_.visible());
}

void ReadOnceSweep::stop()
{
    expiry_.stop();
}

void ReadOnceSweep::readDeleteTick()
{
    // The page may have turned inactive since the timer was armed.
    if (!page_.active()) return;
    page_.rebuild();
    // Looked at after rebuild(), in which the page hides what has just run out.
    if (hidden_.isEmpty()) {
        ensureReadDeleteTicker();
        return;
    }
    fireAndForget(deleteExpiredReadMessages(QStringList(hidden_.begin(), hidden_.end())),
                  "the deletion of expired read-once messages");
}

QCoro::Task<void> ReadOnceSweep::deleteExpiredReadMessages(QStringList ids)
{
    // Ids hidden while a deletion runs are left for a later tick.
    if (deleting_) co_return;
    deleting_ = true;
    const LifeGuard::Watch alive = life_.watch();
    // Remembers this call's ids, because hidden_ can grow while the deletion is awaited.
    const QSet<QString> gone(ids.begin(), ids.end());
    page_.dropping(gone);
    bool deleted = false;
    try {
        if (page_.deleteLocal) {
            QCoro::Task<void> deleting = page_.deleteLocal(ids);
            co_await std::move(deleting);
        }
        deleted = true;
    } catch (const std::exception& failure) {
        // The ids stay hidden; the timer tries again a second later.
        qWarning("Kavos: expired read-once messages were not deleted: %s", failure.what());
    }
    // The sweep may have been destroyed during the await, so no member is read before this test.
    if (!alive.alive()) co_return;
    if (deleted) {
        hidden_ -= gone;
        page_.deleted();
    }
    // Still set while page_.deleted() runs, so a call to ensureReadDeleteTicker() from there asks
    // for no retry on account of hidden ids; the call below does if some are left.
    deleting_ = false;
    ensureReadDeleteTicker();
}

} // namespace kavo
