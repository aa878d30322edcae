// The linked-device texts and their refusal texts through LocalText.error.
#include "base/api_exception.h"
#include "linked/linked_device_strings.h"
#include "linked/desktop_pairing.h"
#include "texts/local_text.h"
#include "texts/neighbour_texts.h"

#include <QList>

#include <gtest/gtest.h>

namespace kavo {
namespace {

// Checks three plain functions without any fixture: the lookup of linked-device texts by language
// and key, the step from a server's refusal code to such a text, and the clean-up of device names.
TEST(LinkedDeviceTexts, KeysReadInEveryLanguageAndUnknownKeysReadAsThemselves)
{
    EXPECT_EQ(linkedDeviceTextFor(AppLanguage::en, QStringLiteral("desktopExpired")), QStringLiteral("The code expired. Sign in again."));
    EXPECT_EQ(linkedDeviceTextFor(AppLanguage::zh, QStringLiteral("peerComputerAdded")),
              QStringLiteral("对方在电脑上登录了 Kavos，你们的安全码已随之变化"));
    for (const AppLanguage language : allAppLanguages) {
        // A missing key comes back as itself, so a wrong key shows up on screen instead of leaving
        // a blank.
        EXPECT_EQ(linkedDeviceTextFor(language, QStringLiteral("noSuchKey")), QStringLiteral("noSuchKey"));
        EXPECT_FALSE(linkedDeviceTextFor(language, QStringLiteral("desktopOnPhoneOnly")).isEmpty());
    }
}

TEST(LinkedDeviceTexts, RefusalCodesBecomeTheirTextsInLocalTextError)
{
    const LocalText en(AppLanguage::en);
    struct Case {
        const char* code;
        const char* key;
    };
    for (const Case& c : {Case{"device_limit_reached", "deviceLimit"}, Case{"peer_update_required", "peerUpdateRequired"},
                          Case{"Linked device token required", "desktopOnPhoneOnly"},
                          Case{"device_pairing_rate_limited", "desktopBusy"}}) {
        EXPECT_EQ(en.error(ApiException(c.code, 409)), linkedDeviceTextFor(AppLanguage::en, QString::fromLatin1(c.key))) << c.code;
    }
    // Codes are matched with their case: the lower-case form of this one is found above, while
    // this spelling has no text.
    EXPECT_FALSE(linkedDeviceErrorText(AppLanguage::en, QStringLiteral("Device_Limit_Reached")).has_value());
}

TEST(LinkedDeviceNames, ControlAndInvisibleCharactersGoAndLongNamesAreCut)
{
    // The zero-width space and the bell character vanish without leaving a gap, whereas runs of
    // ordinary spaces shrink to one.
    EXPECT_EQ(normalizeLinkedDeviceName(QStringLiteral("Desk\u200Btop\a")), QStringLiteral("Desktop"));
    EXPECT_EQ(normalizeLinkedDeviceName(QStringLiteral("  My   office  PC ")), QStringLiteral("My office PC"));
    QString emoji;
    for (int i = 0; i < 70; ++i) emoji += QStringLiteral("😀");
    // The limit counts code points, not QChars. Each emoji takes two QChars, so 70 of them are 140
    // units, and the 64 that remain are 128, with no pair split.
    EXPECT_EQ(normalizeLinkedDeviceName(emoji).toUcs4().size(), 64);
    EXPECT_EQ(defaultLinkedDeviceName(QStringLiteral("   ")), QStringLiteral("Windows PC"));
}

} // namespace
} // namespace kavo
