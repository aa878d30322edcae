// The circle feed: everyone's moments (the home's circle tab) or one user's, newest first. It loads pages
// through the social hub, pages back on demand, reloads when the hub announces new content, marks the
// circle activity read while everyone's feed is on screen, and never shows posts of a session that ended.
#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace kavo {

class CirclePostView;
class SocialController;
class VeradCircleButton;
class VeradNavigator;

class CircleFeedPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds freshFor{30};

    CircleFeedPage(SocialController& social, bool active, std::optional<QString> ownerId = std::nullopt,
                   QWidget* parent = nullptr);
    ~CircleFeedPage() override;

    // The home selects or leaves the circle destination.
    void setActive(bool active);
    // Shown and hidden with the home's destination: active follows.
    void setFollowsVisibility(bool follows) { followsVisibility_ = follows; }
    // The first page, or with more the next older one; returns when the load (or its refusal) is over.
    QCoro::Task<void> load(bool more = false);
    // The composer; a sent post reloads.
    QCoro::Task<void> compose();
    QCoro::Task<void> openPrivacy();

    [[nodiscard]] bool active() const { return active_; }
    [[nodiscard]] const std::vector<Json>& posts() const { return posts_; }
    [[nodiscard]] const std::optional<QString>& cursor() const { return cursor_; }
    [[nodiscard]] const std::optional<QString>& errorText() const { return error_; }
    [[nodiscard]] bool loading() const { return loading_; }
    [[nodiscard]] bool reloadPending() const { return reloadPending_; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] CirclePostView* card(const QString& postId) const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void changed();
    void routesChanged();
    void refresh();
    void rebuildList();
    void openOwner(const QString& ownerId);
    [[nodiscard]] bool usable() const;
    [[nodiscard]] bool routeCurrent() const;
    [[nodiscard]] bool loadCurrent(std::uint64_t sequence) const;

    SocialController& social_;
    bool active_;
    const std::optional<QString> ownerId_;
    std::vector<Json> posts_;
    std::optional<QString> cursor_;
    std::optional<QString> error_;
    bool loading_ = false;
    bool reloadPending_ = false;
    std::int64_t seenGeneration_ = -1;
    std::uint64_t sequence_ = 0;
    bool routeWasCurrent_ = true;
    bool followsVisibility_ = false;
    std::optional<std::int64_t> loadedAtMicros_;
    QPointer<VeradNavigator> navigator_;
    VeradCircleButton* publish_ = nullptr;
    QWidget* body_ = nullptr;
    QWidget* scroll_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QWidget* headerItem_ = nullptr;
    QWidget* footerItem_ = nullptr;
    std::map<QString, CirclePostView*> cards_;
};

// Pushes one user's moments as a page of its own.
void openCircleOwnerFeed(QWidget* context, SocialController& social, const QString& ownerId);

} // namespace kavo
