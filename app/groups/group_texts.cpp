// The group texts in their tables.
#include "groups/group_texts.h"

#include <QHash>

#include <array>

namespace kavo {

namespace {

QString lookup(const QHash<QString, std::array<const char*, 3>>& table, std::size_t index, const QString& key)
{
    const auto found = table.constFind(key);
    if (found == table.constEnd()) return key;
    return QString::fromUtf8((*found)[index]);
}

} // namespace

QString groupText(AppLanguage language, const QString& key)
{
    // English, Japanese, Chinese; the other languages read English until their translations arrive.
    static const QHash<QString, std::array<const char*, 3>> table{
        {QStringLiteral("noRecipients"),
         {"No available members. Invite a contact first.", "送信できるメンバーがいません。先に連絡先を招待してください。",
          "没有可接收的成员。请先邀请联系人。"}},
        {QStringLiteral("groupUnavailable"), {"Group unavailable", "グループを利用できません", "群组不可用"}},
        {QStringLiteral("archived"), {"History (read-only)", "履歴（閲覧のみ）", "历史记录（只读）"}},
    };
    const std::size_t index = language == AppLanguage::ja ? 1 : language == AppLanguage::zh ? 2 : 0;
    return lookup(table, index, key);
}

QString groupMediaText(AppLanguage language, const QString& key)
{
    // Index 1 is Chinese and 2 Japanese here, unlike the other tables.
    static const QHash<QString, std::array<const char*, 3>> table{
        {QStringLiteral("update"),
         {"All group members must update to send photos and videos.", "所有群成员都需要更新后才能发送照片和视频。",
          "写真や動画を送るには、グループの全員がアップデートする必要があります。"}},
        {QStringLiteral("changed"),
         {"The group changed. Check its members and retry.", "群组已变更。请检查成员后重试。",
          "グループが変更されました。メンバーを確認してからもう一度お試しください。"}},
    };
    const std::size_t index = language == AppLanguage::zh ? 1 : language == AppLanguage::ja ? 2 : 0;
    return lookup(table, index, key);
}

} // namespace kavo
