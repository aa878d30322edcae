// The settings destination of the home on a primary session: the settings home as a list of destinations,
// each opened as a detail with its own navigator. On wide windows the detail stands in a pane beside the
// list; on narrow ones it is a page pushed above the home. When the width class changes, the very same
// detail, navigator and pages move between the pane and the pushed page (after the frame, once however
// many layouts ask), never rebuilt. Opening another destination beside the list switches the pane over
// 280 ms with the shared-axis frames.
#pragma once

#include "session/screen_context.h"
#include "settings/verad_settings_destinations.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>

namespace kavo {

class HomeScreen;
class VeradAnimation;
class VeradNavigator;
class VeradSettingsHome;
class VeradSettingsNavigation;

class VeradSettingsTab final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSwitchMs = 280;
    enum class DetailPlace { none, pane, pushed, inPlace };

    explicit VeradSettingsTab(const ScreenContext& context, QWidget* parent = nullptr);
    ~VeradSettingsTab() override;

    void open(VeradSettingsDestination destination);

    [[nodiscard]] bool wide() const { return wide_; }
    [[nodiscard]] DetailPlace detailPlace() const;
    [[nodiscard]] std::optional<VeradSettingsDestination> currentDestination() const;
    [[nodiscard]] bool currentUserChosen() const;
    // The current detail's page, which holds its navigator wherever it is shown.
    [[nodiscard]] QWidget* detailPage() const;
    [[nodiscard]] VeradNavigator* detailNavigator() const;
    // The pushed page of the current detail, or nullptr.
    [[nodiscard]] QWidget* detailRoute() const;
    // The swipe back reaches the current detail's pages.
    [[nodiscard]] bool detailBackGesture() const;
    [[nodiscard]] VeradSettingsHome* home() const { return home_; }
    [[nodiscard]] QWidget* listPane() const { return listPane_; }
    [[nodiscard]] QWidget* detailPane() const { return detailPane_; }
    [[nodiscard]] bool switching() const;
    [[nodiscard]] QWidget* switchLayer() const;
    // Ends a running switch at once.
    void finishSwitch();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Detail;
    class DetailPage;
    class SwitchLayer;

    void build();
    void show();
    [[nodiscard]] HomeScreen* homeScreen() const;
    [[nodiscard]] bool layoutWide() const;
    std::shared_ptr<Detail> makeDetail(VeradSettingsDestination destination, bool userChosen, bool rootBack);
    void push(const std::shared_ptr<Detail>& detail, bool instant);
    void routeClosed(const std::shared_ptr<Detail>& detail, int ticket);
    void afterFrameOnce(bool VeradSettingsTab::*pending, void (VeradSettingsTab::*step)());
    void schedulePromotion();
    void scheduleDemotion();
    void promote();
    void demote();
    void startSwitch(const QPixmap& outgoing);
    void switchFinished();
    static QCoro::Task<void> watchRoute(QPointer<VeradSettingsTab> tab, std::weak_ptr<Detail> detail,
                                        int ticket, QCoro::Task<std::optional<QVariant>> pushed);

    ScreenContext context_;
    QWidget* listPane_;
    VeradSettingsNavigation* navigation_;
    VeradSettingsHome* home_;
    QWidget* divider_;
    QWidget* detailPane_;
    QWidget* inPlace_;
    SwitchLayer* switchLayer_;
    VeradAnimation* switch_;
    std::shared_ptr<Detail> current_;
    std::shared_ptr<Detail> outgoing_;
    // Numbers the pushed details, so a closed route is told from a later one.
    int tickets_ = 0;
    bool wide_ = false;
    bool tabVisible_ = true;
    bool tabRouteCurrent_ = true;
    bool promotionPending_ = false;
    bool demotionPending_ = false;
    bool building_ = false;
};

} // namespace kavo
