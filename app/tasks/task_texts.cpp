// The task text table: English, Chinese and Japanese per key.
#include "tasks/task_texts.h"

#include "session/app_state.h"

#include <QHash>

namespace kavo {
namespace {

// Finds the wording of a task text by key and language, and falls back to the key itself when no
// row has it. The rows sit in one hash that is built on the first lookup and shared from then on,
// with each row pointing at string literals. One overload picks the column for a given language;
// the other takes the language from the app state and hands over to the first. Both return a
// string of their own, so callers hold nothing that belongs to the hash.
struct TaskTextRow {
    const char16_t* english;
    const char16_t* chinese;
    const char16_t* japanese;
};

// The function-local static is built once, on the first call, even if threads race for it, and
// later calls return the same object. That lets taskText compare an iterator from one call with
// the end from another.
const QHash<QString, TaskTextRow>& table()
{
    // Columns run English, Chinese, Japanese, while AppLanguage runs en, ja, zh, so a row must not
    // be indexed with languageIndex: ja is 1 there, but the second column here is Chinese. A
    // column left out of a row would be a null pointer and show as an empty text. If a key is
    // repeated, the later row wins.
    static const QHash<QString, TaskTextRow> rows{
        {QStringLiteral("tasks"), {u"Tasks", u"任务", u"タスク"}},
        {QStringLiteral("create"), {u"New task", u"新建任务", u"新しいタスク"}},
        {QStringLiteral("title"), {u"Task title", u"任务标题", u"タスク名"}},
        {QStringLiteral("notes"), {u"Details", u"详情", u"詳細"}},
        {QStringLiteral("assignee"), {u"Assigned to", u"负责人", u"担当者"}},
        {QStringLiteral("due"), {u"Due date", u"截止日期", u"期限"}},
        {QStringLiteral("noDue"), {u"No due date", u"无截止日期", u"期限なし"}},
        {QStringLiteral("todo"), {u"To do", u"待办", u"未着手"}},
        {QStringLiteral("doing"), {u"In progress", u"进行中", u"進行中"}},
        {QStringLiteral("done"), {u"Completed", u"已完成", u"完了"}},
        {QStringLiteral("complete"), {u"Complete", u"完成", u"完了にする"}},
        {QStringLiteral("nextTask"), {u"Next task", u"下一个任务", u"次のタスク"}},
        {QStringLiteral("cancelled"), {u"Cancelled", u"已取消", u"キャンセル済み"}},
        {QStringLiteral("all"), {u"All", u"全部", u"すべて"}},
        {QStringLiteral("mine"), {u"Assigned to me", u"分配给我", u"自分の担当"}},
        {QStringLiteral("empty"), {u"No tasks", u"暂无任务", u"タスクはありません"}},
        {QStringLiteral("edit"), {u"Edit task", u"编辑任务", u"タスクを編集"}},
        {QStringLiteral("save"), {u"Save", u"保存", u"保存"}},
        {QStringLiteral("retry"), {u"Retry", u"重试", u"再試行"}},
        {QStringLiteral("more"), {u"Load more", u"加载更多", u"さらに読み込む"}},
        {QStringLiteral("overdue"), {u"Overdue", u"已逾期", u"期限切れ"}},
        {QStringLiteral("unavailable"),
         {u"Tasks are not available on this server yet", u"此服务器尚不支持任务", u"このサーバーではまだタスクを利用できません"}},
        {QStringLiteral("locked"), {u"Unlock to continue", u"解锁后继续", u"続けるにはロックを解除してください"}},
        {QStringLiteral("authentication"),
         {u"Sign in again to use tasks", u"请重新登录以使用任务", u"タスクを使うにはもう一度サインインしてください"}},
        {QStringLiteral("forbidden"),
         {u"You cannot access tasks in this conversation", u"你无法访问此会话中的任务", u"この会話のタスクにはアクセスできません"}},
        {QStringLiteral("serviceError"),
         {u"The task service failed. Try again later.", u"任务服务出错，请稍后重试。", u"タスクサービスでエラーが発生しました。後でもう一度お試しください。"}},
        {QStringLiteral("loadFailed"),
         {u"Couldn't load the tasks. Try again.", u"无法加载任务，请重试。", u"タスクを読み込めませんでした。もう一度お試しください。"}},
        {QStringLiteral("saveFailed"),
         {u"Couldn't save the task. Try again.", u"无法保存任务，请重试。", u"タスクを保存できませんでした。もう一度お試しください。"}},
        {QStringLiteral("statusFailed"),
         {u"Couldn't change the task's status. Try again.", u"无法更改任务状态，请重试。", u"タスクの状態を変更できませんでした。もう一度お試しください。"}},
        {QStringLiteral("missing"),
         {u"This task is missing or no longer accessible", u"此任务不存在或已无法访问", u"このタスクは見つからないか、アクセスできなくなりました"}},
        {QStringLiteral("invalid"), {u"Enter a task title", u"请输入任务标题", u"タスク名を入力してください"}},
        {QStringLiteral("refresh"),
         {u"Task changed. Refresh before trying again.", u"任务已变更，请刷新后重试。", u"タスクが変更されました。更新してからもう一度お試しください。"}},
        {QStringLiteral("keyChanged"),
         {u"Task cannot be opened with this device key", u"无法用此设备密钥打开任务", u"このデバイスの鍵ではタスクを開けません"}},
        {QStringLiteral("reminderBody"), {u"A task is due.", u"有任务到期了。", u"タスクの期限です。"}},
        {QStringLiteral("updateRequired"),
         {u"Ask the assignee to open Tasks and refresh in their app, then retry. Update their app if Tasks is missing.",
          u"请让负责人在其应用中打开任务并刷新，然后重试。如果没有任务功能，请更新其应用。",
          u"担当者にアプリでタスクを開いて更新してもらってから、もう一度お試しください。タスクがない場合はアプリを更新してもらってください。"}},
    };
    return rows;
}

} // namespace

QString taskText(AppLanguage language, const QString& key)
{
    const auto found = table().constFind(key);
    if (found == table().constEnd()) return key;
    const char16_t* text = language == AppLanguage::zh   ? found->chinese
                           : language == AppLanguage::ja ? found->japanese
                                                         : found->english;
    // With no length given, fromUtf16 copies up to the terminating zero.
    return QString::fromUtf16(text);
}

QString taskText(const AppState& state, const QString& key)
{
    // The language is read on each call, so a text fetched before a language switch stays in the
    // old language until it is fetched again.
    return taskText(state.config().language(), key);
}

} // namespace kavo
