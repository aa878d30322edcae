// The notices over a one-to-one transcript, the inline notice's time and the review of a changed safety key.
#include "conversation/direct_notice_strip.h"

#include "base/async.h"
#include "contacts/safety_key_changed_notice.h"
#include "conversation/chat_inline_notice.h"
#include "conversation/chat_screen_services.h"
#include "home/network_status_banner.h"
#include "linked/linked_device_strings.h"
#include "messaging/chat_outbox.h"
#include "session/app_state.h"
#include "settings/linked_device_pages.h"
#include "texts/local_text.h"

#include <QVBoxLayout>
#include <QWidget>

namespace kavo {

// The two rows are made without a parent, so the page has to place them. The contact function is
// already called in here, so it must work before the page has finished building its strip.
DirectNoticeStrip::DirectNoticeStrip(const ScreenContext& context, std::shared_ptr<const ChatScreenServices> services,
                                     QString peerId, DirectNoticeStripPage page)
    : context_(context), services_(std::move(services)), peerId_(std::move(peerId)), page_(std::move(page)),
      noticeTimer_(context.clock), bannerRow_(new QWidget), banner_(new NetworkStatusBanner(context.state, true)),
      noticesRow_(new QWidget)
{
    // The banner shows itself while the network is flagged; its row keeps it to the page's own case (the
    // app-wide banner tells of the rest).
    bannerRow_->setObjectName(QStringLiteral("chat-network-banner"));
    auto* bannerColumn = new QVBoxLayout(bannerRow_);
    bannerColumn->setContentsMargins(0, 0, 0, 0);
    bannerColumn->addWidget(banner_);
    noticesRow_->setObjectName(QStringLiteral("chat-notices"));
    auto* noticeColumn = new QVBoxLayout(noticesRow_);
    noticeColumn->setContentsMargins(0, 0, 0, 0);
    noticeColumn->setSpacing(0);
    // Records what stands now without building a notice. A later stateChanged with the same values
    // does nothing, so notices already due at the start appear with the first call to refresh.
    keyChangeSeen_ = keyChange();
    deviceNoticesSeen_ = deviceNotices();
}

DirectNoticeStrip::~DirectNoticeStrip()
{
    // Ended first, so that notice buttons still waiting for deletion find the strip gone. The
    // timer's callback holds a plain this pointer and no watch, so the timer must be stopped as
    // well.
    life_.end();
    noticeTimer_.stop();
}

// Reduces the pending change to its new key, which is enough to compare. Going from none to key A,
// or from A to B, counts as a change; A reported again does not.
std::optional<QString> DirectNoticeStrip::keyChange() const
{
    if (!services_->pendingKeyChange) return std::nullopt;
    const auto change = services_->pendingKeyChange(page_.contact());
    return change ? std::optional<QString>(change->newKey()) : std::nullopt;
}

// Either service function may be unset, which counts as no recorded change and no update needed.
DirectNoticeStrip::DeviceNotices DirectNoticeStrip::deviceNotices() const
{
    return {services_->deviceNoticeFor ? services_->deviceNoticeFor(page_.contact()) : std::nullopt,
            services_->peerNeedsUpdate && services_->peerNeedsUpdate(peerId_)};
}

bool DirectNoticeStrip::waitingForNetwork() const
{
    return services_->outbox && services_->outbox->waitingForNetwork(peerId_);
}

void DirectNoticeStrip::refreshBanner()
{
    bannerRow_->setVisible(waitingForNetwork() && !context_.state.session().networkUnavailable);
}

void DirectNoticeStrip::stateChanged()
{
    std::optional<QString> keyChanged = keyChange();
    DeviceNotices devices = deviceNotices();
    // Rebuilding replaces the notice widgets, so a state change that has nothing to do with them
    // stops here.
    if (keyChanged == keyChangeSeen_ && devices == deviceNoticesSeen_) return;
    // Stored before the rebuild, so a state change raised during it would find these values
    // already seen.
    keyChangeSeen_ = std::move(keyChanged);
    deviceNoticesSeen_ = std::move(devices);
    refresh();
}

// Empties the row and builds it again in a set order: the inline notice, the required update, the
// changed computers, the changed key. It asks the services afresh instead of using the values last
// seen, so it may be called at any time.
void DirectNoticeStrip::refresh()
{
    AppState& state = context_.state;
    QLayout* layout = noticesRow_->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        // Out of the page at once; deleted later, as its own close button may be the caller.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt hands over the layout item but not its widget, so the item is deleted here and
        // the widget separately above.
        delete item;
    }
    refreshBanner();
    if (notice_)
        layout->addWidget(new ChatInlineNotice(*notice_, [this, alive = life_.watch()] {
            if (alive.alive()) dismissChatNotice();
        }));
    const auto [devices, needsUpdate] = deviceNotices();
    if (needsUpdate) {
        auto* update = new LinkedDeviceChatNotice(linkedDeviceText(state, QStringLiteral("peerUpdateRequired")));
        update->setObjectName(QStringLiteral("chat-peer-update-required"));
        layout->addWidget(update);
    }
    if (devices) {
        auto* computers = new LinkedDeviceChatNotice(
            *devices,
            [this, alive = life_.watch()] {
                // This starts the dismissal but does not take the notice down. It goes when a
                // later rebuild finds no recorded change.
                if (alive.alive() && services_->dismissDeviceNotice)
                    fireAndForget(services_->dismissDeviceNotice(peerId_), "the device notice's dismissal");
            },
            linkedDeviceText(state, QStringLiteral("viewSafetyCode")), [this, alive = life_.watch()] {
                if (alive.alive()) viewSafetyCode();
            });
        computers->setObjectName(QStringLiteral("chat-peer-devices-changed"));
        layout->addWidget(computers);
    }
    if (services_->pendingKeyChange && services_->pendingKeyChange(page_.contact())) {
        auto* safety = new SafetyKeyChangedNotice(state.t().call(QStringLiteral("safetyKeyChangedChatNotice")),
                                                  state.t().call(QStringLiteral("safetyKeyReview")),
                                                  [this, alive = life_.watch()] {
                                                      // Asked again at the press, as the change may have
                                                      // been settled or replaced since the notice was
                                                      // built; with none pending, nothing opens.
                                                      if (!alive.alive() || !services_->pendingKeyChange) return;
                                                      if (auto pending = services_->pendingKeyChange(page_.contact()))
                                                          reviewSafetyKeyChange(std::move(*pending));
                                                  });
        safety->setObjectName(QStringLiteral("chat-safety-key-changed"));
        layout->addWidget(safety);
    }
    // With no notice built, the row is hidden so that it takes no space over the transcript.
    noticesRow_->setVisible(layout->count() > 0);
}

void DirectNoticeStrip::showChatNotice(const QString& text)
{
    if (text.isEmpty()) return;
    // The old countdown must not end the new notice early. With one text shown at 0 seconds and
    // another at 5, the second stands until 12, not 7.
    noticeTimer_.stop();
    notice_ = text;
    noticeTimer_.start(noticeDuration, [this] {
        notice_.reset();
        refresh();
    });
    refresh();
}

void DirectNoticeStrip::dismissChatNotice()
{
    noticeTimer_.stop();
    // With no notice there is nothing to take down, and the other notices are spared a rebuild.
    if (!notice_) return;
    notice_.reset();
    refresh();
}

void DirectNoticeStrip::reviewSafetyKeyChange(SafetyKeyChangedException change)
{
    // The coroutine makes the same test, since it can also be called directly; here it saves
    // starting a task that would end at once.
    if (reviewRunning_ || !services_->confirmSafetyKeyChange) return;
    fireAndForget(runSafetyReview(std::move(change)), "the safety key review");
}

// The change is taken by value so that it lives in the coroutine's frame, not in a caller that may
// have returned by then.
QCoro::Task<void> DirectNoticeStrip::runSafetyReview(SafetyKeyChangedException change)
{
    if (reviewRunning_ || !services_->confirmSafetyKeyChange) co_return;
    // Taken before the wait: the strip may be destroyed while the dialog is open, and afterwards
    // no member may be read until this watch has been asked.
    const LifeGuard::Watch alive = life_.watch();
    reviewRunning_ = true;
    bool accepted = false;
    try {
        QCoro::Task<bool> asking = services_->confirmSafetyKeyChange(page_.widget, std::move(change));
        accepted = co_await std::move(asking);
    } catch (...) {
        // No review is left running; the failure goes on to the caller.
        if (alive.alive()) reviewRunning_ = false;
        // Whoever awaits the task gets the failure. The flag is cleared first, or no later review
        // could start.
        throw;
    }
    if (!alive.alive()) co_return;
    reviewRunning_ = false;
    // Retries just the sends that failed over the safety key. A refusal leaves them as they are,
    // and other failures are not touched in either case.
    if (accepted && services_->outbox) services_->outbox->retryConversation(peerId_, {OutboxFailure::safetyKey});
}

// The device notice is dismissed whichever view follows, since the user has acted on it.
void DirectNoticeStrip::viewSafetyCode()
{
    const Contact contact = page_.contact();
    if (services_->dismissDeviceNotice)
        fireAndForget(services_->dismissDeviceNotice(contact.id), "the dismissal of the device notice");
    if (services_->pendingKeyChange)
        if (std::optional<SafetyKeyChangedException> change = services_->pendingKeyChange(contact)) {
            // A pending key change takes the place of the plain safety code. If a review is
            // already running, this call does nothing and the code is not opened either.
            reviewSafetyKeyChange(std::move(*change));
            return;
        }
    if (services_->showSafetyCode) fireAndForget(services_->showSafetyCode(page_.widget, contact), "the safety code");
}

} // namespace kavo
