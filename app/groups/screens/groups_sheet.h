// The groups sheet: the groups page in a bottom sheet of 80 % of the window's height (at most 720), shown
// by the chats header's group button and an opened group invitation; the group chosen there opens as its
// conversation page.
#pragma once

#include <QCoro/QCoroTask>

#include <memory>

class QWidget;

namespace kavo {

class GroupState;
struct HomeViews;
struct ScreenContext;

inline constexpr int kGroupsSheetMaxHeight = 720;
inline constexpr double kGroupsSheetShare = 0.8;

// The sheet's height in a window of this height.
[[nodiscard]] int groupsSheetHeight(int windowHeight);

// Completes once the sheet closed and, when a group was chosen, once its conversation page was closed.
// A group is opened only while it is still active and nothing changed meanwhile (same session, unlocked,
// in the foreground).
QCoro::Task<void> showGroupsSheet(QWidget* context, ScreenContext screen, std::weak_ptr<GroupState> groups);

} // namespace kavo

namespace kavo::groups {

// The groups sheet as the home opens it (the chats header's group button, an opened group invitation).
void registerGroupsSheet(HomeViews& views, std::weak_ptr<GroupState> groups);

} // namespace kavo::groups
