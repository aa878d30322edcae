// Text lookup fallbacks and the failure texts.
#include "texts/local_text.h"
#include "texts/neighbour_texts.h"

#include "base/api_exception.h"
#include "base/errors.h"
#include "base/json.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

using namespace kavo;

namespace {

// A failure of a higher feature, known only by its type name.
class NamedError final : public KavoError {
public:
    // The object keeps only the pointer to its name and frees nothing, so the name must outlive
    // the exception and its copies. The string literals used below do.
    NamedError(const char* name, std::string message) : KavoError(std::move(message)), name_(name) {}
    // Some failures are recognised by this name and not by their message: "ProfileImageException"
    // reads as "Choose another image." although its message is "avatar_too_large".
    [[nodiscard]] const char* typeName() const noexcept override { return name_; }

private:
    const char* name_;
};

// GoogleTest builds a new fixture for each test, so the tests that take it share no state. Those
// that need another language make their own LocalText.
class LocalTextErrors : public ::testing::Test {
protected:
    const LocalText english{AppLanguage::en};
};

} // namespace

TEST(AppLanguage, NamesInDeclarationOrder)
{
    // The order is a rule, not a detail: the text tables are laid out by language position, and a
    // language below index 3 (en, ja, zh) reads the three-language table without a supplement. A
    // new or moved language has to keep those three in front.
    QStringList names;
    for (const AppLanguage language : allAppLanguages) names << appLanguageName(language);
    EXPECT_EQ(names, (QStringList{"en", "ja", "zh", "ko", "es", "fr", "de", "pt", "ru"}));
    EXPECT_EQ(appLanguageFromName(u"ko"), AppLanguage::ko);
    // A name that matches none gives English instead of failing. Matching is by exact case, so
    // "KO" is as unknown as "xx".
    EXPECT_EQ(appLanguageFromName(u"xx"), AppLanguage::en);
    EXPECT_EQ(appLanguageFromName(u"KO"), AppLanguage::en);
}

TEST(LocalTextCall, FallsBackAsSpecified)
{
    // Each row stands for one step of the lookup. "save" in German comes from the supplement, in
    // Japanese from its own column. "appName" has no supplement entry, so Russian and Korean read
    // the English column.
    struct Case {
        AppLanguage language;
        // Keys are plain ASCII and may be decoded as Latin-1. The expected texts hold Korean,
        // Russian and Japanese, so they have to be decoded as UTF-8.
        const char* key;
        const char* text;
    } cases[] = {
        {AppLanguage::ko, "retry", "다시 시도"},          // nine-language table
        {AppLanguage::ru, "retry", "Повторить"},
        {AppLanguage::de, "save", "Speichern"},           // German supplement
        {AppLanguage::ja, "save", "保存"},                // three-language table, Japanese column
        {AppLanguage::zh, "save", "保存"},
        {AppLanguage::en, "save", "Save"},
        {AppLanguage::ru, "appName", "Kavos"},            // no supplement: the English column
        {AppLanguage::ko, "appName", "Kavos"},
        {AppLanguage::en, "networkError", "Connection failed. Please try again."},
        {AppLanguage::en, "secondsValue", "{seconds}s"},
        {AppLanguage::en, "chatBackgroundRemoved", "Default chat background restored."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocalText(c.language).call(QString::fromLatin1(c.key)), QString::fromUtf8(c.text)) << c.key;
    // A key no table holds comes back as itself in every language, so a forgotten text shows its
    // key and never an empty label.
    for (const AppLanguage language : allAppLanguages)
        EXPECT_EQ(LocalText(language).call(QStringLiteral("noSuchKey")), QStringLiteral("noSuchKey"));
}

TEST_F(LocalTextErrors, MapsEachFailureKind)
{
    // The rows follow the choice of a text. Network kinds and certain type names decide by
    // themselves, whatever the message. An ApiException whose last argument is true shows its
    // message as it stands, so "Invalid token" stays "Invalid token". Otherwise the whole message
    // is looked up with exact case, and "Invalid token" becomes "Session expired. Please log in
    // again." whether the status is 500 or there is none. What is still unmatched gets the general
    // text.
    struct Case {
        const char* what;
        // An exception_ptr can hold anything that can be thrown, so types without a common base,
        // down to the plain int 42, fit in one table.
        std::exception_ptr failure;
        // QString reads a plain literal as UTF-8, which the "ö" and the curly apostrophes in the
        // rows rely on.
        QString text;
    } cases[] = {
        {"time-out", std::make_exception_ptr(TimeoutError("GET /users/me")), "Connection failed. Please try again."},
        {"socket", std::make_exception_ptr(SocketError("reset")), "Connection failed. Please try again."},
        {"http client", std::make_exception_ptr(HttpClientError("refused")), "Connection failed. Please try again."},
        {"profile image", std::make_exception_ptr(NamedError("ProfileImageException", "avatar_too_large")),
         "Choose another image."},
        {"call permission", std::make_exception_ptr(NamedError("CallMediaPermissionDenied", "x")),
         "Camera or microphone permission is required for this call."},
        {"key change", std::make_exception_ptr(NamedError("SafetyKeyChangedException", "x")),
         "This contact's safety code changed. Open the chat and review it before sending or calling."},
        {"localised", std::make_exception_ptr(ApiException("Konto gelöscht", 500, std::nullopt, true)), "Konto gelöscht"},
        {"localised table detail", std::make_exception_ptr(ApiException("Invalid token", 401, std::nullopt, true)),
         "Invalid token"},
        {"media not found", std::make_exception_ptr(ApiException("Media not found", 404)),
         "This encrypted media is no longer available."},
        {"case differs", std::make_exception_ptr(ApiException("media not found", 404)),
         "Something went wrong. Please try again."},
        {"status plays no part", std::make_exception_ptr(ApiException("Invalid token", 500)),
         "Session expired. Please log in again."},
        {"no status", std::make_exception_ptr(ApiException("Contact limit reached")), "Contact limit reached."},
        {"group membership", std::make_exception_ptr(ApiException("Order support membership is fixed", 409)),
         "This group’s members are fixed and can’t be changed. Its history can still be read here."},
        {"state error", std::make_exception_ptr(StateError("App locked")), "Something went wrong. Please try again."},
        {"state error with a table text", std::make_exception_ptr(StateError("Invalid token")),
         "Session expired. Please log in again."},
        {"plain failure", std::make_exception_ptr(std::runtime_error("Encrypted document is too large")),
         "File is too large (50 MB maximum)."},
        {"plain failure with prefix", std::make_exception_ptr(std::runtime_error("Exception: User not found")),
         "User not found."},
        {"receiver update", std::make_exception_ptr(ApiException("Receiver must update to support documents")),
         "Your contact needs to update KAVO before receiving files."},
        {"voice", std::make_exception_ptr(ApiException("Voice messages require an updated recipient and server", 404)),
         "Voice messages require an updated recipient and server."},
        {"linked computer", std::make_exception_ptr(ApiException("device_pairing_expired", 410)), "This request expired. Sign in on the computer again."},
        {"unknown detail", std::make_exception_ptr(ApiException("teapot", 418)), "Something went wrong. Please try again."},
        {"not an exception", std::make_exception_ptr(42), "Something went wrong. Please try again."},
    };
    // The label is printed on a mismatch because several rows expect the same text, and the text
    // alone would not tell which failure was misread.
    for (const auto& c : cases) EXPECT_EQ(english.error(c.failure), c.text) << c.what;
}

TEST_F(LocalTextErrors, AFailureWithoutAReasonReadsAsWhatTheScreenTried)
{
    // The second argument takes the place of the general "Something went wrong" text and of
    // nothing else. It is returned unchanged, so the screen passes a finished sentence in the
    // user's language.
    const QString what = QStringLiteral("Couldn't load the list.");
    EXPECT_EQ(english.error(std::make_exception_ptr(ApiException("teapot", 418)), what), what);
    EXPECT_EQ(english.error(std::make_exception_ptr(42), what), what);
    // An empty exception_ptr must not be rethrown, so it has to be told apart before the failure
    // is looked at. It then counts as a failure without a reason.
    EXPECT_EQ(english.error(std::exception_ptr(), what), what);
    // A failure with its own reason keeps it.
    EXPECT_EQ(english.error(std::make_exception_ptr(TimeoutError("GET /x")), what), "Connection failed. Please try again.");
    // The message is found in the table, so its text wins over the sentence of the screen. The
    // full stop shows that the table's text was used and not the raw message.
    EXPECT_EQ(english.error(std::make_exception_ptr(ApiException("Contact limit reached")), what), "Contact limit reached.");
}

TEST_F(LocalTextErrors, OurOwnErrorsOfEveryKindAreReadByTheirMessage)
{
    // make_exception_ptr stores the static type of its argument, so each kind needs a factory of
    // its own that names the type. "MediaUploadError" has no rule for its name, unlike the names
    // in MapsEachFailureKind, and is therefore read by its message.
    const std::vector<std::function<std::exception_ptr(std::string)>> kinds = {
        [](std::string m) { return std::make_exception_ptr(KavoError(std::move(m))); },
        [](std::string m) { return std::make_exception_ptr(StateError(std::move(m))); },
        [](std::string m) { return std::make_exception_ptr(FormatError(std::move(m))); },
        [](std::string m) { return std::make_exception_ptr(ArgumentError(std::move(m))); },
        [](std::string m) { return std::make_exception_ptr(MissingPluginError(std::move(m))); },
        [](std::string m) { return std::make_exception_ptr(NamedError("MediaUploadError", std::move(m))); },
    };
    // A prefix "Exception: " is dropped before the lookup, so "Exception: User not found" is read
    // as "User not found". The last two rows match nothing, one because of its small first letter,
    // and get the general text.
    struct Case {
        const char* message;
        QString text;
    } cases[] = {
        {"Encrypted document is too large", "File is too large (50 MB maximum)."},
        {"Receiver must update to support documents", "Your contact needs to update KAVO before receiving files."},
        {"Voice messages require an updated recipient and server", "Voice messages require an updated recipient and server."},
        {"device_pairing_expired", "This request expired. Sign in on the computer again."},
        {"Media not found", "This encrypted media is no longer available."},
        {"Exception: User not found", "User not found."},
        {"media not found", "Something went wrong. Please try again."},
        {"App locked", "Something went wrong. Please try again."},
    };
    // Each of the 6 kinds meets each of the 8 messages, 48 checks in all. The lambdas have no
    // names, so a mismatch prints the kind's position: 3 is ArgumentError.
    for (std::size_t kind = 0; kind < kinds.size(); ++kind)
        for (const auto& c : cases) EXPECT_EQ(english.error(kinds[kind](c.message)), c.text) << kind << ": " << c.message;
    // Network kinds keep their own text whatever they say.
    EXPECT_EQ(english.error(TimeoutError("Media not found")), "Connection failed. Please try again.");
}

TEST_F(LocalTextErrors, EveryDetailOfTheTableHasItsText)
{
    // Each server detail is paired with a text key and not with a text, so the same rows serve all
    // nine languages. Several details may lead to one key: three different media failures all read
    // as "errorMediaUnavailable".
    const struct {
        const char* detail;
        // call returns an unknown key as itself, so a misspelt key here would make the expected
        // text the key's own name. TextTables checks separately that the keys in errorDetails are
        // held by a table.
        const char* key;
    } table[] = {
        {"Invalid token", "errorInvalidToken"},
        {"Missing bearer token", "errorInvalidToken"},
        {"Inactive user", "errorInactiveUser"},
        {"Account is not active", "errorInactiveUser"},
        {"Signed out by newer login", "errorSignedOutByNewerLogin"},
        {"Username may contain letters, numbers, and underscore only", "errorUsernameRule"},
        {"Username already exists", "errorUsernameExists"},
        {"username is invalid", "credentialsUsernameRule"},
        {"display_name is invalid", "displayNameRule"},
        {"password is invalid", "credentialsPasswordRule"},
        {"new_password is invalid", "credentialsPasswordRule"},
        {"Invalid username or password", "errorInvalidLogin"},
        {"Current password is incorrect", "currentPasswordIncorrect"},
        {"Too many authentication attempts", "credentialsRateLimited"},
        {"User not found", "errorUserNotFound"},
        {"Cannot add yourself", "errorCannotAddSelf"},
        {"Contact request is not available", "errorContactUnavailable"},
        {"Contact limit reached", "errorContactLimit"},
        {"Request not found", "errorRequestNotFound"},
        {"Receiver is not a contact", "errorReceiverNotContact"},
        {"Message is blocked", "errorMessageBlocked"},
        {"Encrypted image is too large", "errorImageTooLarge"},
        {"Encrypted video is too large", "errorVideoTooLarge"},
        {"Video is longer than 60 seconds", "errorVideoTooLong"},
        {"Encrypted media storage limit reached", "errorMediaStorageLimit"},
        {"Media is unavailable", "errorMediaUnavailable"},
        {"Media not found", "errorMediaUnavailable"},
        {"Encrypted media hash does not match", "errorMediaUnavailable"},
        {"Order support membership is fixed", "errorGroupMembershipFixed"},
    };
    // The 29 rows run in 9 languages, 261 comparisons. The status is 400 throughout because the
    // detail alone chooses the text.
    for (const AppLanguage language : allAppLanguages) {
        const LocalText text(language);
        for (const auto& row : table)
            EXPECT_EQ(text.error(ApiException(row.detail, 400)), text.call(QString::fromLatin1(row.key))) << row.detail;
    }
    // The network text is translated too: it comes from the key "networkError" in the language of
    // the object, not from a fixed English sentence.
    EXPECT_EQ(LocalText(AppLanguage::ja).error(TimeoutError("x")), LocalText(AppLanguage::ja).call("networkError"));
}

// The higher features' tables are read by the texts themselves: no feature has registered anything here.
TEST(LocalTextWithoutNeighbours, BorrowedTextsReadTheirTables)
{
    // This detail's text is borrowed from another feature's table, and error reaches it without
    // any set-up before the call.
    EXPECT_EQ(LocalText(AppLanguage::en).error(ApiException("Encrypted document is too large")),
              QStringLiteral("File is too large (50 MB maximum)."));
    // The borrowed tables carry translations of their own, so the Chinese object must not fall
    // back to the English sentence.
    EXPECT_EQ(LocalText(AppLanguage::zh).error(ApiException("Encrypted document is too large")),
              QStringLiteral("文件过大（最大 50 MB）。"));
    // Here the message is a refusal code and not a sentence. It goes through the same call to
    // error and ends in the text of the linked-device table.
    EXPECT_EQ(LocalText(AppLanguage::en).error(ApiException("device_pairing_expired")),
              QStringLiteral("This request expired. Sign in on the computer again."));
    // Asked directly by key, the settings table gives the same sentence that error gives for the
    // voice message failure in MapsEachFailureKind, so the two ways must stay in step.
    EXPECT_EQ(settingsText(AppLanguage::en, QStringLiteral("voiceUnavailable")),
              QStringLiteral("Voice messages require an updated recipient and server."));
    EXPECT_EQ(personalText(AppLanguage::de, QStringLiteral("restored")), QStringLiteral("Kontakt wiederhergestellt"));
    // The text comes back with {count} still in it. Filling the placeholder is left to whoever
    // shows the text.
    EXPECT_EQ(linkedDeviceText(AppLanguage::en, QStringLiteral("safetyCodeComputers")),
              QStringLiteral("Covers both phones and the approved computers ({count}). It changes when a computer is "
                             "added or removed."));
    // A key no table holds, and a refusal code that differs in case, read as themselves and as none.
    EXPECT_EQ(composerText(AppLanguage::en, QStringLiteral("noSuchKey")), QStringLiteral("noSuchKey"));
    // Unlike the lookups by key, this one answers with an optional: no value means that the code
    // is unknown, so a caller can go on to another text instead of showing the code.
    EXPECT_FALSE(linkedDeviceErrorText(AppLanguage::en, QStringLiteral("Device_Limit_Reached")).has_value());
}
