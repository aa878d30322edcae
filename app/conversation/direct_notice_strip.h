// The notices over a one-to-one transcript: the network banner while the conversation's sends wait for the
// network, the inline notice that stands 7 seconds, the notices about the contact's computers and a changed
// safety key, and the one review of a changed key that may run at a time. It asks its page only for the
// contact as it stands and the widget its dialogs stand over.
#pragma once

#include "base/clock.h"
#include "base/life_guard.h"
#include "model/contact.h"
#include "session/safety_key_changed.h"
#include "session/screen_context.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QWidget;

namespace kavo {

class NetworkStatusBanner;
struct ChatScreenServices;

// What the notice strip asks of the page it belongs to.
struct DirectNoticeStripPage {
    // The page: the review and the safety code stand over it.
    QWidget* widget = nullptr;
    // The contact as the state lists it now.
    std::function<Contact()> contact;
};

class DirectNoticeStrip final {
public:
    // The inline notice stands this long.
    static constexpr std::chrono::seconds noticeDuration{7};

    DirectNoticeStrip(const ScreenContext& context, std::shared_ptr<const ChatScreenServices> services, QString peerId,
                      DirectNoticeStripPage page);
    ~DirectNoticeStrip();
    DirectNoticeStrip(const DirectNoticeStrip&) = delete;
    DirectNoticeStrip& operator=(const DirectNoticeStrip&) = delete;

    // The rows for the page's column, in this order: the network banner's, then the notices'.
    [[nodiscard]] QWidget* bannerRow() const { return bannerRow_; }
    [[nodiscard]] QWidget* noticesRow() const { return noticesRow_; }

    // The inline notice: an empty text shows nothing; a new one replaces the shown one and stands its full time.
    void showChatNotice(const QString& text);
    void dismissChatNotice();
    [[nodiscard]] const std::optional<QString>& notice() const { return notice_; }

    // The state changed: the notices are remade only when the key change or the computers' notices did.
    void stateChanged();
    // Remakes every notice and places the banner.
    void refresh();
    // The banner stands while this conversation waits for the network and the app-wide banner is silent.
    void refreshBanner();
    [[nodiscard]] bool waitingForNetwork() const;

    // The review of a changed safety key, left alone while one runs; accepted, the sends held for the key go.
    void reviewSafetyKeyChange(SafetyKeyChangedException change);
    QCoro::Task<void> runSafetyReview(SafetyKeyChangedException change);
    [[nodiscard]] bool reviewRunning() const { return reviewRunning_; }

private:
    // The recorded change of the contact's computers, and whether the contact must update first.
    using DeviceNotices = std::pair<std::optional<QString>, bool>;
    [[nodiscard]] std::optional<QString> keyChange() const;
    [[nodiscard]] DeviceNotices deviceNotices() const;
    // The computers notice's "View code": the pending key change's review, else the safety code.
    void viewSafetyCode();

    ScreenContext context_;
    std::shared_ptr<const ChatScreenServices> services_;
    QString peerId_;
    DirectNoticeStripPage page_;
    std::optional<QString> notice_;
    ClockTimer noticeTimer_;
    bool reviewRunning_ = false;
    std::optional<QString> keyChangeSeen_;
    DeviceNotices deviceNoticesSeen_;
    QWidget* bannerRow_;
    NetworkStatusBanner* banner_;
    QWidget* noticesRow_;
    LifeGuard life_;
};

} // namespace kavo
