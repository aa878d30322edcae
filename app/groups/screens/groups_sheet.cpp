// The groups sheet and the opening of the group chosen in it.
#include "groups/screens/groups_sheet.h"

#include "base/async.h"
#include "groups/groups.h"
#include "groups/screens/groups_page.h"
#include "home/home_conversation_pane.h"
#include "home/home_views.h"
#include "session/app_state.h"
#include "session/screen_context.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_sheet_card.h"

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// Opening the sheet is one coroutine that runs until the chosen conversation is closed: it checks
// the app, puts a GroupsSheet in the caller's overlay host, waits for its result and pushes the
// conversation on the caller's navigator. The sheet hands back only a group id, and the group is
// looked up again after the wait. The session token read before the wait ties the choice to the
// session it was made in.
constexpr int kSheetMaxWidth = 640;

// The sheet's route name, which is also its key.
const QString& sheetRouteName()
{
    static const QString name = QStringLiteral("/groups/invitations");
    return name;
}

class GroupsSheet final : public VeradOverlay {
public:
    GroupsSheet(const ScreenContext& context, std::weak_ptr<GroupState> groups)
    {
        // showGroupsSheet finds a standing sheet by this object name, so both must use
        // sheetRouteName().
        setObjectName(sheetRouteName());
        panel_ = new VeradSheetCard(this, true);
        auto* layout = new QVBoxLayout(panel_);
        layout->setContentsMargins(0, 16, 0, 0);
        page_ = new GroupsPage(context, std::move(groups), [this](const ChatGroup& group) { dismiss(QVariant(group.id)); });
        layout->addWidget(page_);
    }

    [[nodiscard]] QRect panelRect() const override { return panel_->geometry(); }

    void layoutPanel() override
    {
        // Centred and set on the bottom edge: a 1000 x 1000 host gives a 640 x 720 panel at x 180,
        // y 280; a 400 x 600 host gives 400 x 480 at x 0, y 120.
        const int w = std::min(width(), kSheetMaxWidth);
        const int h = std::min(height(), groupsSheetHeight(height()));
        panel_->setGeometry((width() - w) / 2, height() - h, w, h);
    }

private:
    QWidget* panel_;
    GroupsPage* page_;
};

HomeGroup homeGroupOf(const ChatGroup& group)
{
    Json members = Json::array();
    // Null member entries are skipped, since each one is dereferenced to copy its JSON.
    for (const FrozenJson& member : group.members)
        if (member) members.push_back(*member);
    return HomeGroup{group.id, group.title, group.status, std::move(members)};
}

} // namespace

int groupsSheetHeight(int windowHeight)
{
    return std::min(kGroupsSheetMaxHeight, int(std::lround(windowHeight * kGroupsSheetShare)));
}

QCoro::Task<void> showGroupsSheet(QWidget* context, ScreenContext screen, std::weak_ptr<GroupState> groups)
{
    AppState& state = screen.state;
    if (!context || state.locked() || !state.lock().foreground) co_return;
    const std::optional<QString> token = state.session().token;
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    const QPointer<QWidget> caller(context);
    VeradOverlayHost* host = VeradOverlayHost::of(context);
    // A second open (the button and an invitation's notification at once) finds the sheet standing.
    for (VeradOverlay* open : host->findChildren<VeradOverlay*>(sheetRouteName(), Qt::FindDirectChildrenOnly))
        if (!open->isDismissed()) co_return;
    QCoro::Task<VeradOverlay::Result> showing = host->open(new GroupsSheet(screen, groups));
    const VeradOverlay::Result chosen = co_await std::move(showing);
    // Only a chosen group yields a QString; a sheet closed without a choice ends here.
    if (!chosen || chosen->metaType() != QMetaType::fromType<QString>()) co_return;
    // The wait may have lasted long: the caller may be deleted, which the QPointer shows as null,
    // or the user may have signed out or locked the app.
    if (!caller || !caller->isVisible() || state.disposed() || state.session().token != token || state.locked()
        || !state.lock().foreground)
        co_return;
    const std::shared_ptr<GroupState> live = groups.lock();
    // The state is locked only now, so an open sheet does not keep it alive through this
    // coroutine.
    const std::optional<ChatGroup> group = live ? live->activeGroup(chosen->toString()) : std::nullopt;
    VeradNavigator* navigator = VeradNavigator::of(caller);
    if (!group || !navigator) co_return;

    // The conversation on a page of its own over the caller, its back the navigator's.
    const ScreenContext inside{state, screen.clock, *navigator, screen.retrySessionRestore};
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    new ConversationPaneScope(page, {});
    const HomeConversationTarget target{homeGroupOf(*group), true};
    layout->addWidget(HomeViews::of(state).completed().conversation(inside, target));
    QCoro::Task<VeradNavigator::Result> pushed = navigator->pushPage(page, conversationRouteName(group->peerId()));
    (void)co_await std::move(pushed);
}

} // namespace kavo

namespace kavo::groups {

void registerGroupsSheet(HomeViews& views, std::weak_ptr<GroupState> groups)
{
    // The stored hook holds a weak pointer, so registering it does not extend the state's life.
    views.deepOpens.groupsSheet = [groups](const ScreenContext& screen, QWidget* context) {
        return showGroupsSheet(context, screen, groups);
    };
}

} // namespace kavo::groups
