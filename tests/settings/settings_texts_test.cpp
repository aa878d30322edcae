// The settings text tables: nine texts for every key, the English texts as the screens use them, the
// examples in all nine languages, the lookups' fallbacks and the borrowed tables, read once.
#include "settings/app_theme_text.h"
#include "settings/verad_settings_texts.h"
#include "texts/neighbour_texts.h"
#include "verad/verad_visual_theme.h"

#include <gtest/gtest.h>

#include <tuple>

namespace kavo::test {
namespace {

using Table = SettingsTextTable;

// One expected row: the English text that a key must give in one table. The tests use the rows in
// two ways, as expected texts for the lookup and, filtered by table, as the expected key order, so
// adding, dropping or moving a key in a settings table means the same change here.
struct English {
    // Part of a row's identity, since key names repeat across tables: "remove" reads "Remove
    // member" in v67 but "Delete this published item?" in v71.
    Table table;
    const char* key;
    // UTF-8 bytes of the raw text, with {count} and the "|" between singular and plural still in
    // it, because the lookup returns both forms unsplit.
    const char* text;
};

// Every English text the screens rely on, as written.
const English kEnglish[] = {
    {Table::settings, "helpSupport", "Help & support"},
    {Table::settings, "contactSupport", "Contact support"},
    {Table::settings, "helpCenter", "Help center"},
    {Table::settings, "opensBrowser", "Opens in your browser"},
    {Table::settings, "openSourceLicenses", "Open-source licenses"},
    {Table::settings, "licensesUnavailable", "The license texts could not be read."},
    {Table::settings, "version", "Version"},
    {Table::settings, "notifyAbout", "Notify me about"},
    {Table::settings, "previewIncoming", "Up for a game tonight?"},
    {Table::settings, "previewOutgoing", "Count me in!"},
    {Table::settings, "session", "Session"},
    {Table::settings, "dangerZone", "Deleting your account cannot be undone."},
    {Table::v67, "pendingGroupInvitations", "{count} group invitation awaiting your response|{count} group invitations awaiting your response"},
    {Table::v67, "archived", "History (read-only)"},
    {Table::v67, "groups", "Groups"},
    {Table::v67, "newGroup", "New group"},
    {Table::v67, "groupName", "Group name"},
    {Table::v67, "members", "Members"},
    {Table::v67, "invite", "Invite"},
    {Table::v67, "join", "Join"},
    {Table::v67, "decline", "Decline"},
    {Table::v67, "invitation", "Invitation"},
    {Table::v67, "leave", "Leave group"},
    {Table::v67, "close", "Close group"},
    {Table::v67, "remove", "Remove member"},
    {Table::v67, "rename", "Rename group"},
    {Table::v67, "emptyGroups", "No groups yet"},
    {Table::v67, "noRecipients", "No available members. Invite a contact first."},
    {Table::v67, "keyChanged", "A member’s encryption key changed. Verify their identity before trusting the new key."},
    {Table::v67, "trust", "Trust new keys"},
    {Table::v67, "groupUnavailable", "Group unavailable"},
    {Table::v67, "groupsLoadFailed", "Couldn't load your groups. Try again."},
    {Table::v67, "memberCount", "{count} member|{count} members"},
    {Table::v69, "accent", "Theme accent"},
    {Table::v69, "adaptive", "System"},
    {Table::v69, "jellyMint", "Mint jelly"},
    {Table::v69, "jellyRose", "Rose jelly"},
    {Table::v69, "jellyIce", "Ice jelly"},
    {Table::v69, "tech", "Tech"},
    {Table::v69, "terminal", "Terminal"},
    {Table::v69, "blueprint", "Blueprint"},
    {Table::v69, "pearl", "Pearl"},
    {Table::v69, "sunset", "Sunset"},
    {Table::v69, "voiceUnavailable", "Voice messages require an updated recipient and server."},
    {Table::v69, "passwordWipeWarning", "Three incorrect attempts erase private data on this device."},
    {Table::v69, "delete", "Delete"},
    {Table::v69, "showPassword", "Show password"},
    {Table::v69, "hidePassword", "Hide password"},
    {Table::v69, "confirmPassword", "Confirm password"},
    {Table::v69, "passwordMismatch", "Passwords do not match."},
    {Table::v69, "welcome", "Your conversations. Your space."},
    {Table::v69, "localPassword", "App password"},
    {Table::v69, "turnOffLocalPassword", "Turn off app password"},
    {Table::v69, "turnOffLocalPasswordBody",
     "Opening the app on this device will no longer ask for a password. Enter the current one to confirm."},
    {Table::v69, "turnOff", "Turn off"},
    {Table::v69, "notSet", "Not set"},
    {Table::v69, "appearanceMode", "Display mode"},
    {Table::v69, "system", "System"},
    {Table::v69, "light", "Light"},
    {Table::v69, "dark", "Dark"},
    {Table::v69, "bubbleTheme", "Message bubbles"},
    {Table::v69, "jade", "Jade"},
    {Table::v69, "rose", "Rose"},
    {Table::v69, "gold", "Black & gold"},
    {Table::v69, "ocean", "Ocean"},
    {Table::v69, "lilac", "Lilac"},
    {Table::v69, "graphite", "Graphite"},
    {Table::v69, "selectMessages", "Select messages"},
    {Table::v69, "forward", "Forward"},
    {Table::v69, "deleteSelected", "Delete selected messages on this device?"},
    {Table::v69, "forwarded", "Messages forwarded"},
    {Table::v69, "voiceMessage", "Voice message"},
    {Table::v69, "recordVoice", "Record voice"},
    {Table::v69, "stopRecording", "Stop recording"},
    {Table::v69, "play", "Play"},
    {Table::v69, "pause", "Pause"},
    {Table::v69, "microphoneDenied", "Microphone access is required to record."},
    {Table::v69, "selectedCount", "{count} selected"},
    {Table::v69, "gameDelisted", "This game has been retired"},
    {Table::v69, "gameDelistedBody", "This room can no longer be played. Pick another game in the game hall."},
    {Table::v69, "forwardFailed", "Forwarding failed. Try again."},
    {Table::v71, "searchContact", "Search"},
    {Table::v71, "showcaseCover", "Showcase background"},
    {Table::v71, "chooseCoverPhoto", "Choose background photo"},
    {Table::v71, "removeCoverPhoto", "Remove background photo"},
    {Table::v71, "removeCoverPrompt", "Remove the showcase background photo?"},
    {Table::v71, "coverVisibility",
     "The background photo is visible to all signed-in users and is not end-to-end encrypted."},
    {Table::v71, "systemPhotos", "System photo picker"},
    {Table::v71, "showOriginal", "Show original"},
    {Table::v71, "showTranslation", "Show translation"},
    {Table::v71, "reply", "Reply"},
    {Table::v71, "replyUnavailable", "Original message unavailable"},
    {Table::v71, "showcase", "Showcase"},
    {Table::v71, "myShowcase", "My showcase"},
    {Table::v71, "visibility", "Photos and videos are visible to all signed-in users, without end-to-end encryption."},
    {Table::v71, "publish", "Publish"},
    {Table::v71, "empty", "No photos yet"},
    {Table::v71, "add", "Add photos"},
    {Table::v71, "limit", "Up to 12 items"},
    {Table::v71, "unavailable", "Showcase unavailable. Try again."},
    {Table::v71, "remove", "Delete this published item?"},
    {Table::v71, "report", "Report photo"},
    {Table::v71, "reportPrompt", "Report this photo for review?"},
    {Table::v71, "previewFailed", "Couldn't load this profile. Try again."},
    {Table::v71, "requestFailed", "Couldn't send the contact request. Try again."},
    {Table::v72, "newShowcase", "New showcase"},
    {Table::v72, "showcaseUpdateNotifications", "New showcase notifications"},
    {Table::v72, "gameInviteNotifications", "Game invitations"},
    {Table::v72, "shareOutside", "Share to another app"},
    {Table::v72, "wordPreview", "Word text preview"},
    {Table::v72, "photoCaption", "Add a caption"},
    {Table::personal, "delete", "Delete"},
    {Table::personal, "custom", "Custom"},
    {Table::personal, "addEmoji", "Add emoji"},
    {Table::personal, "addSticker", "Add image"},
    {Table::personal, "emojiHint", "Emoji or text (up to 32 characters)"},
    {Table::personal, "blacklist", "Blocked contacts"},
    {Table::personal, "emptyBlocks", "No blocked contacts"},
    {Table::personal, "restore", "Unblock and add"},
    {Table::personal, "restored", "Contact restored"},
    {Table::personal, "requestSent", "Unblocked; contact request sent"},
    {Table::personal, "notRestored", "Unblocked; contact could not be added"},
    {Table::personal, "safety", "Safety and help"},
    {Table::personal, "limit", "Library full (100 items)"},
    {Table::theme, "theme", "Theme"},
};

// Written out by hand, and the loops below see only what is listed here: a table missing from this
// array would skip the blank-text, key-order and fallback checks without any failure.
constexpr Table kTables[] = {Table::settings, Table::v67, Table::v69, Table::v71, Table::v72, Table::personal, Table::theme};

// Checks the shape of the tables in two steps: first that each key has a full set of non-blank
// texts, then that the keys are the expected ones in the expected order.
TEST(SettingsTexts, EveryKeyHasNineTextsAndTheTablesHoldTheirKeysInOrder)
{
    // Walks the keys the tables themselves report, not kEnglish, so the theme table's display
    // names are covered too although kEnglish has just one theme row.
    for (const Table table : kTables)
        for (const QString& key : settingsTableKeys(table)) {
            const QStringList texts = settingsTableEntry(table, key);
            EXPECT_EQ(texts.size(), 9) << key.toStdString();
            // Trimming first makes a text of nothing but spaces fail like an empty one; the key
            // goes into the message because the text alone would not tell which entry is blank.
            for (const QString& text : texts) EXPECT_FALSE(text.trimmed().isEmpty()) << key.toStdString();
        }
    // Fixed counts back up the list comparison below: a key deleted from both a table and kEnglish
    // would still compare equal there, but the number here would no longer match. The theme table
    // has no count, and its size is not pinned.
    EXPECT_EQ(settingsTableKeys(Table::settings).size(), 12);
    EXPECT_EQ(settingsTableKeys(Table::v67).size(), 21);
    EXPECT_EQ(settingsTableKeys(Table::v69).size(), 48);
    EXPECT_EQ(settingsTableKeys(Table::v71).size(), 24);
    EXPECT_EQ(settingsTableKeys(Table::v72).size(), 6);
    EXPECT_EQ(settingsTableKeys(Table::personal).size(), 13);
    // Each table holds exactly the keys listed above, in that order.
    for (const Table table : kTables) {
        // Picks one table's rows out of kEnglish in the order they stand. Only the order within a
        // table matters, so for v72 the result starts newShowcase, showcaseUpdateNotifications and
        // has six keys.
        QStringList listed;
        for (const English& e : kEnglish)
            if (e.table == table) listed << QString::fromUtf8(e.key);
        // The theme table also holds the display names of the visual themes, which kEnglish does
        // not list, so comparing it with the single "theme" row would fail.
        if (table == Table::theme) continue;
        EXPECT_EQ(settingsTableKeys(table), listed);
    }
}

TEST(SettingsTexts, TheEnglishTextsAreAsTheScreensUseThem)
{
    // Decoding as UTF-8 matters for rows such as keyChanged, whose apostrophe in "member’s" is not
    // ASCII. Counted texts are compared whole: memberCount must come back as "{count}
    // member|{count} members", with neither form chosen.
    for (const English& e : kEnglish)
        EXPECT_EQ(settingsTableText(e.table, AppLanguage::en, QString::fromUtf8(e.key)), QString::fromUtf8(e.text)) << e.key;
}

TEST(SettingsTexts, TheNineLanguageExamplesStandAsWritten)
{
    // The texts stand in the tables' language order: English, Japanese, Chinese, Korean, Spanish,
    // French, German, Portuguese, Russian. In the invitation example five languages carry a
    // "singular|plural" pair, while Japanese, Chinese, Korean and Russian have one form without
    // "|", so code that splits these texts must accept both shapes.
    const struct {
        Table table;
        const char* key;
        QStringList texts;
    } cases[] = {
        {Table::settings, "helpSupport",
         {"Help & support", "ヘルプとサポート", "帮助与支持", "도움말 및 지원", "Ayuda y soporte", "Aide et assistance",
          "Hilfe & Support", "Ajuda e suporte", "Помощь и поддержка"}},
        {Table::v67, "pendingGroupInvitations",
         {"{count} group invitation awaiting your response|{count} group invitations awaiting your response",
          "グループへの招待が{count}件届いています", "{count} 条群邀请待处理", "응답을 기다리는 그룹 초대 {count}개",
          "{count} invitación a grupo pendiente|{count} invitaciones a grupos pendientes",
          "{count} invitation de groupe en attente|{count} invitations de groupe en attente",
          "{count} ausstehende Gruppeneinladung|{count} ausstehende Gruppeneinladungen",
          "{count} convite de grupo pendente|{count} convites de grupo pendentes", "Приглашений в группы: {count}"}},
        {Table::v69, "passwordWipeWarning",
         {"Three incorrect attempts erase private data on this device.", "3回間違えると、この端末の個人データを消去します。",
          "连续输错 3 次会清除此设备上的本机私密数据。", "3회 연속 틀리면 이 기기의 개인 데이터가 삭제됩니다.",
          "Tres intentos incorrectos borran los datos privados de este dispositivo.",
          "Trois essais incorrects effacent les données privées de cet appareil.",
          "Drei falsche Versuche löschen private Daten auf diesem Gerät.",
          "Três tentativas incorretas apagam os dados privados deste dispositivo.",
          "Три неверные попытки удалят личные данные с этого устройства."}},
        {Table::personal, "limit",
         {"Library full (100 items)", "上限の100件に達しました", "已达到100个表情上限", "최대 100개", "Máximo de 100 elementos",
          "Limite de 100 éléments", "Maximal 100 Einträge", "Limite de 100 itens", "Не более 100 элементов"}},
        {Table::personal, "addSticker",
         {"Add image", "画像を追加", "添加图片表情", "이미지 추가", "Añadir imagen", "Ajouter une image", "Bild hinzufügen",
          "Adicionar imagem", "Добавить изображение"}},
    };
    // Each example is read by two routes, the whole entry and the lookup by language, so that a
    // right entry with a wrong language mapping still fails.
    for (const auto& c : cases) {
        // List equality covers the number of texts, their wording and their order at once; two
        // languages swapped in the table would fail here although the entry still had nine
        // non-blank texts.
        EXPECT_EQ(settingsTableEntry(c.table, QString::fromUtf8(c.key)), c.texts) << c.key;
        // languageIndex() must give the position of a language within an entry. For German it has
        // to be 6, which picks "Hilfe & Support" from the first example; an index of 9 or more
        // would be outside the list.
        for (const AppLanguage language : allAppLanguages)
            EXPECT_EQ(settingsTableText(c.table, language, QString::fromUtf8(c.key)), c.texts.at(languageIndex(language)));
    }
}

// A missing key is not an error for the lookup: it returns the key name, so a gap shows up on
// screen as a word like "bubbleStyleAddedLater" and not as empty space.
TEST(SettingsTexts, AKeyATableLacksReadsAsItselfInEveryLanguageAndPlaceholdersStay)
{
    // The made-up key must stay absent from all the tables; if one of them ever gained it, the
    // lookup would return its text and this loop would fail.
    for (const Table table : kTables)
        for (const AppLanguage language : allAppLanguages)
            EXPECT_EQ(settingsTableText(table, language, QStringLiteral("bubbleStyleAddedLater")),
                      QStringLiteral("bubbleStyleAddedLater"));
    // Russian is the ninth text, English the first.
    EXPECT_EQ(settingsTableText(Table::v71, AppLanguage::ru, QStringLiteral("myShowcase")), QStringLiteral("Моя витрина"));
    // Compares the lookup with position 8 of the entry and not with a written text, so it pins
    // where Russian is read from and leaves the wording free to change.
    EXPECT_EQ(settingsTableText(Table::v72, AppLanguage::ru, QStringLiteral("photoCaption")),
              settingsTableEntry(Table::v72, QStringLiteral("photoCaption")).at(8));
    // "limit" is also a key of v71, where the English is "Up to 12 items", so this expectation
    // tells the two tables apart as well as the languages.
    EXPECT_EQ(settingsTableText(Table::personal, AppLanguage::de, QStringLiteral("limit")), QStringLiteral("Maximal 100 Einträge"));
    // The lookup fills in nothing: {count} comes back literally, and putting the number in is left
    // to the code that shows the text.
    EXPECT_EQ(settingsTableText(Table::v69, AppLanguage::fr, QStringLiteral("selectedCount")),
              QStringLiteral("{count} sélectionné(s)"));
}

// A theme's name doubles as its key in the theme table, so a theme added to the visual themes
// needs an entry under exactly that name.
TEST(SettingsTexts, EveryVisualThemeHasADisplayNameAndTheThemeKeyReads)
{
    EXPECT_EQ(appThemeText(AppLanguage::en, QStringLiteral("theme")), QStringLiteral("Theme"));
    // Asks for the entry and not for the text, because the text lookup would hide a gap: a theme
    // without an entry would simply read as its own name, while here its size is not nine.
    for (int i = 0; i < kAppVisualThemeCount; ++i) {
        const QString name = appVisualThemeName(appVisualThemeAt(i));
        EXPECT_EQ(settingsTableEntry(Table::theme, name).size(), 9) << name.toStdString();
    }
    // "velvet" differs from its display name, so this cannot pass through the fallback; the next
    // line covers the fallback itself, with a name the table does not hold.
    EXPECT_EQ(appThemeText(AppLanguage::en, QStringLiteral("velvet")), QStringLiteral("Berry Velvet"));
    EXPECT_EQ(appThemeText(AppLanguage::ja, QStringLiteral("unknownTheme")), QStringLiteral("unknownTheme"));
}

// Lower code reads the same texts as the settings, in every language, without the settings lending them.
TEST(SettingsTexts, TheBorrowedTablesReadAsTheSettingsOwn)
{
    using Borrowed = QString (*)(AppLanguage, const QString&);
    // Pairs each settings table with the function lower code calls for it. Both functions share
    // one signature, which lets a single loop compare them key by key and language by language.
    const std::pair<Table, Borrowed> tables[] = {{Table::v69, &settingsText}, {Table::personal, &personalText}};
    for (const auto& [table, borrowed] : tables)
        for (const QString& key : settingsTableKeys(table))
            for (const AppLanguage language : allAppLanguages)
                EXPECT_EQ(borrowed(language, key), settingsTableText(table, language, key)) << key.toStdString();
    // The loop above only proves that two readers agree, and they could agree on a wrong text;
    // these literals tie both to the actual wording.
    EXPECT_EQ(settingsText(AppLanguage::en, QStringLiteral("voiceUnavailable")),
              QStringLiteral("Voice messages require an updated recipient and server."));
    EXPECT_EQ(personalText(AppLanguage::de, QStringLiteral("restored")), QStringLiteral("Kontakt wiederhergestellt"));
    EXPECT_EQ(personalText(AppLanguage::en, QStringLiteral("notRestored")),
              QStringLiteral("Unblocked; contact could not be added"));
    // The borrowed function follows the same fallback rule as the settings lookup: an unknown key
    // is returned unchanged.
    EXPECT_EQ(settingsText(AppLanguage::en, QStringLiteral("missing")), QStringLiteral("missing"));
}

// Lower code and the settings read the borrowed tables once: a text either gives shares its storage with
// the other's.
TEST(SettingsTexts, TheBorrowedTablesAreReadOnceForTheSettingsAndLowerCode)
{
    using Borrowed = QString (*)(AppLanguage, const QString&);
    // One key per borrowed table is sampled, v72 included, which the comparison of texts above
    // does not cover.
    const std::tuple<Table, Borrowed, const char*> tables[] = {{Table::v69, &settingsText, "voiceUnavailable"},
                                                               {Table::v72, &settingsV72Text, "shareOutside"},
                                                               {Table::personal, &personalText, "restored"}};
    for (const auto& [table, borrowed, key] : tables)
        for (const AppLanguage language : {AppLanguage::en, AppLanguage::de}) {
            // Both strings are kept in const variables so that their storage stays alive and
            // unshared copies are not made while the addresses are compared.
            const QString lower = borrowed(language, QString::fromLatin1(key));
            const QString own = settingsTableText(table, language, QString::fromLatin1(key));
            // Checks the contents first and stops the test on a difference, since comparing
            // addresses says nothing useful about two different texts.
            ASSERT_EQ(lower, own) << key;
            // QString shares its buffer between copies, so two copies of one loaded string give
            // the same address, while equal texts loaded separately give two. constData() is used
            // because it does not detach; a detaching call would copy the buffer and make the
            // addresses differ.
            EXPECT_EQ(lower.constData(), own.constData()) << key << " is read twice";
        }
}

} // namespace
} // namespace kavo::test
