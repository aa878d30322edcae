// The home shell: the destinations (chats, circle, games, settings; chats and settings on a linked
// computer) on a side rail or a floating bar by the window's width class, the tab stack, and the chats
// destination's list beside the open conversation on wide windows or the conversation pushed as a page on
// narrow ones. The tab stack, the list column and each selection's conversation view are made once and
// moved between the layouts, never rebuilt; the shell follows AppState in place, at most once a frame.
#pragma once

#include "home/home_conversations.h"
#include "home/home_views.h"
#include "session/screen_context.h"
#include "verad/verad_adaptive_layout.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class QStackedWidget;

namespace kavo {

class ConversationPaneScope;
class DesktopUpdateBar;
class HomeDeepOpens;
class HomeConversationPane;
class VeradFloatingNavBar;
class VeradNavRail;
class VeradTabTransition;

class HomeScreen final : public QWidget {
    Q_OBJECT
public:
    enum Destination { chats = 0, circle = 1, games = 2, settings = 3 };
    static constexpr std::int64_t kDoubleTapMicros = 420'000;

    explicit HomeScreen(const ScreenContext& context, QWidget* parent = nullptr);
    ~HomeScreen() override;

    [[nodiscard]] int destination() const { return index_; }
    // The index the rail or bar shows (settings is 1 on a linked computer).
    [[nodiscard]] int navIndex() const;
    [[nodiscard]] bool linkedComputer() const;
    [[nodiscard]] bool twoPane() const;
    [[nodiscard]] const VeradAdaptiveLayout& layoutClass() const { return layout_; }
    [[nodiscard]] std::optional<QString> panePeer() const;
    // The open selection's conversation view (in the pane or on its page), or none.
    [[nodiscard]] QWidget* paneView() const;
    [[nodiscard]] QWidget* routedView() const;
    [[nodiscard]] QWidget* tabStack() const;
    [[nodiscard]] VeradTabTransition* tabTransition() const { return transition_; }
    // The update bar around the tabs of a linked computer, or none.
    [[nodiscard]] DesktopUpdateBar* updateBar() const { return updateBar_; }
    [[nodiscard]] QWidget* listColumn() const { return listColumn_; }
    [[nodiscard]] VeradNavRail* rail() const { return rail_; }
    [[nodiscard]] VeradFloatingNavBar* bar() const { return bar_; }
    [[nodiscard]] HomeSocialController* social() const { return social_.get(); }
    // Whether the single-pane conversation fills the shell (no rail or bar; a back closes it).
    [[nodiscard]] bool singlePaneConversation() const;

    // The opens other parts of the program ask of the home.
    [[nodiscard]] HomeDeepOpens& deepOpens() const { return *deepOpens_; }

    void selectNavigation(int navIndex);
    void selectDestination(int destination);
    // Chats without the tap of a destination button.
    void selectChats();
    void openConversation(const HomeItem& item, bool videoAction);
    void closePane();
    void openNextUnreadConversation();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Selection;

    void requestBuild();
    void build();
    void buildTab(int destination);
    void placeShell();
    void placeChats();
    void placeSelection(Selection& selection, QWidget* host, bool embedded, bool showBack);
    void updateNavigation();
    [[nodiscard]] std::vector<struct VeradNavItem> navItems() const;
    [[nodiscard]] bool livePane();
    [[nodiscard]] bool onTop() const;
    void openInPane(const HomeItem& item, bool videoAction);
    void pushConversation(const HomeItem& item, bool videoAction);
    void schedulePromotion();
    void promoteRoutedConversation();
    std::unique_ptr<Selection> makeSelection(const HomeItem& item, bool videoAction);
    static QCoro::Task<void> watchRoute(QPointer<HomeScreen> self, QCoro::Task<std::optional<QVariant>> route, int id);

    ScreenContext context_;
    HomeViews views_;
    HomeSearch search_;
    std::unique_ptr<HomeSocialController> social_;
    int index_ = chats;
    VeradAdaptiveLayout layout_;
    bool layoutKnown_ = false;

    VeradNavRail* rail_;
    VeradFloatingNavBar* bar_;
    QWidget* tabArea_;
    QStackedWidget* tabs_;
    VeradTabTransition* transition_;
    DesktopUpdateBar* updateBar_ = nullptr;
    std::array<QWidget*, 4> tabSlots_{};
    std::array<QWidget*, 4> tabContent_{};
    QWidget* chatsSlot_;
    HomeConversationPane* paneScope_;
    QWidget* listColumn_;
    QWidget* divider_;
    QWidget* detail_;
    QWidget* placeholder_ = nullptr;

    std::unique_ptr<Selection> pane_;
    std::unique_ptr<Selection> routed_;
    int nextSelection_ = 1;
    int paneReopenCount_ = 0;
    bool promotionScheduled_ = false;
    bool buildScheduled_ = false;
    bool dirty_ = true;
    std::optional<std::int64_t> lastChatsTap_;
    std::optional<QString> lastUnreadPeer_;
    HomeDeepOpens* deepOpens_ = nullptr;
};

} // namespace kavo
