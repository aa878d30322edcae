// The home's groups port over the group state.
#include "groups/screens/home_groups_link.h"

#include "base/async.h"
#include "groups/groups.h"
#include "groups/screens/groups_sheet.h"
#include "home/home_ports.h"
#include "session/app_state.h"
#include "session/screen_context.h"
#include "verad/verad_navigator.h"

namespace kavo {

namespace {

// Each call to the port locks the weak group state anew and answers from what it holds at that
// moment, with empty lists or zero once it is gone. Groups are converted here to the home's own
// HomeGroup, copying the member JSON and leaving out null entries. Refreshing and showing the
// sheet are passed on to the state and to the sheet's coroutine, neither of which the port keeps
// alive.
QList<HomeGroup> homeGroups(const QList<ChatGroup>& groups)
{
    QList<HomeGroup> out;
    out.reserve(groups.size());
    for (const ChatGroup& group : groups) {
        Json members = Json::array();
        for (const FrozenJson& member : group.members)
            if (member) members.push_back(*member);
        out.push_back(HomeGroup{group.id, group.title, group.status, std::move(members)});
    }
    return out;
}

class GroupStateHomePort final : public HomeGroupsPort {
public:
    explicit GroupStateHomePort(std::weak_ptr<GroupState> groups) : groups_(std::move(groups)) {}

    [[nodiscard]] QList<HomeGroup> groups() const override
    {
        const auto live = groups_.lock();
        return live ? homeGroups(live->slice().groups) : QList<HomeGroup>();
    }

    [[nodiscard]] QList<HomeGroup> listedGroups() const override
    {
        const auto live = groups_.lock();
        return live ? homeGroups(live->listedGroups()) : QList<HomeGroup>();
    }

    // The members of all groups in one flat list, in group order. Nothing is merged: someone in
    // two groups appears twice.
    [[nodiscard]] QList<Json> groupMembers() const override
    {
        QList<Json> members;
        const auto live = groups_.lock();
        if (!live) return members;
        for (const ChatGroup& group : live->slice().groups)
            for (const FrozenJson& member : group.members)
                if (member) members.push_back(*member);
        return members;
    }

    QCoro::Task<void> refreshGroups(bool force) override
    {
        auto live = groups_.lock();
        if (!live) co_return;
        auto refreshing = live->refreshGroups(force);
        // The refresh watches the state's life itself; the port does not keep it.
        live.reset();
        co_await std::move(refreshing);
    }

    [[nodiscard]] int chatActivityCount() const override
    {
        const auto live = groups_.lock();
        return live ? live->chatActivityCount() : 0;
    }

    [[nodiscard]] int groupInvitationCount() const override
    {
        const auto live = groups_.lock();
        return live ? live->groupInvitationCount() : 0;
    }

    void showGroupsSheet(QWidget* context) override
    {
        // Without a live state, a context or a navigator above it, the call does nothing.
        const auto live = groups_.lock();
        VeradNavigator* navigator = context ? VeradNavigator::of(context) : nullptr;
        if (!live || !navigator) return;
        AppState& state = live->appState();
        // The kavo:: prefix is needed because this method hides the free function of the same
        // name. The coroutine gets the weak pointer, so the strong one ends with this call.
        fireAndForget(kavo::showGroupsSheet(context, ScreenContext{state, state.clock(), *navigator, {}}, groups_),
                      "the groups sheet");
    }

private:
    std::weak_ptr<GroupState> groups_;
};

} // namespace

std::shared_ptr<HomeGroupsPort> homeGroupsPort(std::weak_ptr<GroupState> groups)
{
    return std::make_shared<GroupStateHomePort>(std::move(groups));
}

} // namespace kavo
