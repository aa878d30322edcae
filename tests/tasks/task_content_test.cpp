// Task content: envelopes, participants, row checks, opening with the decryption cache, and the sealed
// deliveries of one write with their card payloads.
#include "base/json.h"
#include "crypto/crypto_service.h"
#include "platform/memory_secret_store.h"
#include "tasks/task_content.h"
#include "tests/support/run_sync.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Follows task content from plain envelope to sealed row and back, with Amy as the author and Bob
// as the reader, each with a real crypto service and key. The fixture seals an envelope into a
// row, and open() parses that row and decrypts it as Bob, counting each attempt. Two kinds of
// failure are kept apart: a malformed row throws on parsing, while content that cannot be trusted
// or read gives a task without content. The last test goes the other way and builds the sealed
// copies that one write sends out.
const QString kContext = QStringLiteral("direct:amy:bob");
const QString kContentTaskId = QStringLiteral("task-1767225600000000-7");

// The fixture has the same name as the type it tests, which is why that type is written as
// kavo::TaskContent throughout.
class TaskContent : public ::testing::Test {
protected:
    // The keys must exist before any row is sealed, as sealedRow() and opening() use both.
    void SetUp() override
    {
        amyKey = runSync(amy.ensurePublicKey());
        bobKey = runSync(bob.ensurePublicKey());
    }

    // The row bob reads of a task amy wrote with this envelope.
    Json sealedRow(const Json& envelope)
    {
        // The fields outside the ciphertext are constant and agree with envelope(). A test that
        // passes a changed envelope therefore sets the sealed content against the row around it.
        // The revision is 1 in every row.
        Json row = Json::object();
        row["id"] = kContentTaskId;
        row["context_id"] = kContext;
        row["creator_id"] = "amy";
        row["assignee_id"] = "bob";
        row["status"] = "todo";
        row["revision"] = 1;
        row["ciphertext"] = runSync(amy.encryptFor(dumpJsonText(envelope), bobKey));
        row["author_key"] = amyKey;
        row["recipient_key"] = bobKey;
        return row;
    }

    // The title and notes carry outer spaces on purpose, so that trimming shows in the result.
    Json envelope() const
    {
        return kavo::TaskContent{QStringLiteral(" Buy milk "), QStringLiteral(" two litres "), std::nullopt}.envelope(
            kContentTaskId, kContext, QStringLiteral("amy"));
    }

    // What Bob's device brings to opening a row: his own key, and the creator's key as he knows
    // it, which may be absent.
    TaskOpening opening(std::optional<QString> creatorKey)
    {
        TaskOpening opening;
        opening.decrypt = [this](QByteArray text, QString key) {
            // Counted before the attempt, so decryptions that fail are included.
            ++decryptions;
            return bob.decryptUtf8From(std::move(text), std::move(key));
        };
        opening.ownKey = bobKey;
        opening.creatorKey = std::move(creatorKey);
        opening.check = [] {};
        return opening;
    }

    // Opens the row as Bob with the right key for Amy. Without a cache each call starts afresh.
    ConversationTask open(const Json& row, TaskContentCache* cache = nullptr)
    {
        return runSync(openTaskRow(TaskRow::parse(row, kContext), opening(amyKey), cache));
    }

    // The stores are declared before the services built on them, so they are destroyed after them.
    MemorySecretStore amySecrets;
    MemorySecretStore bobSecrets;
    crypto::CryptoService amy{amySecrets};
    crypto::CryptoService bob{bobSecrets};
    QString amyKey;
    QString bobKey;
    int decryptions = 0;
};

TEST_F(TaskContent, EnvelopesOpenToTheirTrimmedContent)
{
    EXPECT_EQ(dumpJsonText(envelope()),
              QStringLiteral("{\"v\":1,\"task_id\":\"%1\",\"context_id\":\"%2\",\"creator_id\":\"amy\",\"title\":\"Buy milk\","
                             "\"notes\":\"two litres\",\"due\":null}")
                  .arg(kContentTaskId, kContext));
    const ConversationTask task = open(sealedRow(envelope()));
    ASSERT_TRUE(task.content);
    EXPECT_EQ(*task.content, (kavo::TaskContent{QStringLiteral("Buy milk"), QStringLiteral("two litres"), std::nullopt}));
    EXPECT_FALSE(task.closed());
}

// Each envelope is sealed correctly and decrypts; it is the content that contradicts the row or
// breaks a limit.
TEST_F(TaskContent, EnvelopesThatDoNotBelongToTheRowOpenToNothing)
{
    const auto with = [this](const char* key, Json value) {
        Json changed = envelope();
        // A discarded value serves as the mark for removing the key, since null is a case of its
        // own below.
        if (value.is_discarded()) changed.erase(key);
        else changed[key] = std::move(value);
        return changed;
    };
    const std::vector<std::pair<const char*, Json>> cases{
        {"another task id", with("task_id", "task-1767225600000000-8")},
        {"another context", with("context_id", "direct:amy:cat")},
        {"another creator", with("creator_id", "bob")},
        {"a title of 161", with("title", QString(161, u't'))},
        {"notes of 1201", with("notes", QString(1201, u'n'))},
        {"notes missing", with("notes", Json(Json::value_t::discarded))},
        {"notes null", with("notes", nullptr)},
        {"version 2", with("v", 2)},
    };
    for (const auto& [name, changed] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(open(sealedRow(changed)).content);
    }
    // The longest notes that are accepted, against the 1201 refused above.
    Json notes1200 = envelope();
    notes1200["notes"] = QString(1200, u'n');
    EXPECT_TRUE(open(sealedRow(notes1200)).content);
}

// Decodes hand-written texts directly, without sealing. Spacing, escapes and key order must make
// no difference to the result, and whatever is not strictly valid must be refused.
TEST_F(TaskContent, EnvelopesOpenAlikeInWhateverJsonFormTheyCome)
{
    // The three fields that tie the envelope to its row, shared by all cases so that only the rest
    // varies.
    const QString head = QStringLiteral("\"task_id\":\"%1\",\"context_id\":\"%2\",\"creator_id\":\"amy\"").arg(kContentTaskId, kContext);
    // The same moment as 2026-01-02T00:00:00.123Z in the case with a due date.
    const Timestamp due = Timestamp::fromMicros(1'767'312'000'123'000);
    const auto content = [](const char* title, const char* notes, std::optional<Timestamp> at) {
        return kavo::TaskContent{QString::fromUtf8(title), QString::fromUtf8(notes), at};
    };
    // The case with another key order also leaves out the due field, which reads as no due date.
    // The control character is a real tab inside a JSON string, where JSON allows only the escaped
    // form. The text with an x after the closing brace checks that the whole input is read.
    const std::vector<std::tuple<const char*, QString, std::optional<kavo::TaskContent>>> cases{
        {"as written", "{\"v\":1," + head + ",\"title\":\"Buy milk\",\"notes\":\"\",\"due\":null}",
         content("Buy milk", "", std::nullopt)},
        {"a due date", "{\"v\":1," + head + ",\"title\":\"Buy milk\",\"notes\":\"x\",\"due\":\"2026-01-02T00:00:00.123Z\"}",
         content("Buy milk", "x", due)},
        {"escapes", "{\"v\":1," + head + ",\"title\":\"Say \\\"hi\\\" \\\\ \\u0041\",\"notes\":\"a\\nb\",\"due\":null}",
         content("Say \"hi\" \\ A", "a\nb", std::nullopt)},
        {"an escape among the last units", "{\"v\":1," + head + ",\"title\":\"Buy milk\\u0021\",\"notes\":\"\",\"due\":null}",
         content("Buy milk!", "", std::nullopt)},
        {"emoji and ideographs", "{\"v\":1," + head + ",\"title\":\"買牛奶 🥛\",\"notes\":\"🥛🥛\",\"due\":null}",
         content("買牛奶 🥛", "🥛🥛", std::nullopt)},
        {"white space", "{ \"v\" : 1 , " + head + " , \"title\" : \"Buy milk\" , \"notes\" : \"\" , \"due\" : null }\n",
         content("Buy milk", "", std::nullopt)},
        {"other key order", "{\"title\":\"Buy milk\",\"notes\":\"\"," + head + ",\"v\":1}", content("Buy milk", "", std::nullopt)},
        {"a blank title", "{\"v\":1," + head + ",\"title\":\" \",\"notes\":\"\",\"due\":null}", std::nullopt},
        {"a due date that is none", "{\"v\":1," + head + ",\"title\":\"Buy milk\",\"notes\":\"\",\"due\":\"soon\"}", std::nullopt},
        {"a number for a due date", "{\"v\":1," + head + ",\"title\":\"Buy milk\",\"notes\":\"\",\"due\":5}", std::nullopt},
        {"something after", "{\"v\":1," + head + ",\"title\":\"Buy milk\",\"notes\":\"\",\"due\":null}x", std::nullopt},
        {"a control character", "{\"v\":1," + head + ",\"title\":\"Buy\tmilk\",\"notes\":\"\",\"due\":null}", std::nullopt},
        {"version 1 as text", "{\"v\":\"1\"," + head + ",\"title\":\"Buy milk\",\"notes\":\"\",\"due\":null}", std::nullopt},
    };
    for (const auto& [name, plaintext, expected] : cases) {
        SCOPED_TRACE(name);
        // Stays empty when decoding throws, so one comparison at the end covers both accepted and
        // refused texts.
        std::optional<kavo::TaskContent> opened;
        try {
            opened = kavo::TaskContent::decode(plaintext, kContentTaskId, QStringLiteral("amy"), kContext);
        } catch (const FormatError& error) {
            EXPECT_EQ(error.message(), "Invalid encrypted task content");
        }
        EXPECT_EQ(opened, expected);
    }
}

// Unlike content that does not open, a broken field in the row itself is an exception.
TEST_F(TaskContent, MalformedRowsFailTheLoad)
{
    const Json good = sealedRow(envelope());
    struct Case {
        const char* name;
        const char* key;
        Json value;
    };
    const std::vector<Case> cases{
        {"revision 0", "revision", 0},
        {"revision as text", "revision", "1"},
        {"another status", "status", "blocked"},
        {"another context", "context_id", "direct:amy:cat"},
        {"no ciphertext", "ciphertext", nullptr},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        Json row = good;
        row[item.key] = item.value;
        try {
            (void)TaskRow::parse(row, kContext);
            // Reached only if parsing did not throw. It records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "accepted";
        } catch (const FormatError& error) {
            EXPECT_EQ(error.message(), "Invalid task response");
        }
    }
}

TEST_F(TaskContent, OnlyTheOwnKeyAndTheCreatorsKeyOpenContent)
{
    // The row names a recipient key other than Bob's present one, so it is left unopened.
    Json older = sealedRow(envelope());
    older["recipient_key"] = QStringLiteral("b2xkZXIga2V5");
    EXPECT_FALSE(open(older).content);
    // Content the server attributes to a key that is not the creator's as this device knows it.
    MemorySecretStore strangerSecrets;
    crypto::CryptoService stranger{strangerSecrets};
    const QString strangerKey = runSync(stranger.ensurePublicKey());
    Json forged = sealedRow(envelope());
    // Really sealed for Bob by the stranger, and the row names the stranger's key correctly, so
    // decryption alone would succeed. What stops it is the comparison with Amy's key as Bob knows
    // it.
    forged["ciphertext"] = runSync(stranger.encryptFor(dumpJsonText(envelope()), bobKey));
    forged["author_key"] = strangerKey;
    EXPECT_FALSE(open(forged).content);
    // Neither row got as far as a decryption: the keys are compared first.
    EXPECT_EQ(decryptions, 0);
    // A row that is valid in every way still stays closed while the creator's key is unknown.
    EXPECT_FALSE(runSync(openTaskRow(TaskRow::parse(sealedRow(envelope()), kContext), opening(std::nullopt), nullptr)).content);
}

TEST_F(TaskContent, TheCacheSparesUnchangedRowsAndOpensChangedOnes)
{
    TaskContentCache cache;
    const Json row = sealedRow(envelope());
    EXPECT_TRUE(open(row, &cache).content);
    // The second opening is answered from the cache, so the count stays at 1.
    EXPECT_TRUE(open(row, &cache).content);
    EXPECT_EQ(decryptions, 1);
    Json edited = envelope();
    edited["title"] = "Buy oat milk";
    // The id and the revision are the same as before and only the sealed content differs, so the
    // cache must not go by id and revision alone.
    const ConversationTask changed = open(sealedRow(edited), &cache);
    EXPECT_EQ(decryptions, 2);
    ASSERT_TRUE(changed.content);
    EXPECT_EQ(changed.content->title, QStringLiteral("Buy oat milk"));
    // A row that does not open is not cached: it is tried again.
    Json broken = row;
    // The row's earlier content is in the cache under the same task id, and must not be returned
    // for this ciphertext.
    broken["ciphertext"] = "{}";
    EXPECT_FALSE(open(broken, &cache).content);
    EXPECT_FALSE(open(broken, &cache).content);
    // Two more than before, one for each try at the broken row.
    EXPECT_EQ(decryptions, 4);
}

TEST_F(TaskContent, ParticipantsNeedTheirTexts)
{
    const TaskParticipant parsed = TaskParticipant::parse(
        parseJson(QStringLiteral(R"({"id":"bob","name":"Bob","public_key":"k","supports_cards":1})")));
    // The number 1 does not count as true, so card support stays off.
    EXPECT_EQ(parsed, (TaskParticipant{QStringLiteral("bob"), QStringLiteral("Bob"), QStringLiteral("k"), false}));
    EXPECT_TRUE(TaskParticipant::parse(parseJson(QStringLiteral(R"({"id":"b","name":"","public_key":"k","supports_cards":true})")))
                    .supportsCards);
    // An empty id, a missing name and something that is no object are refused, while the empty
    // name above is accepted.
    for (const char* bad : {R"({"id":"","name":"B","public_key":"k"})", R"({"id":"b","public_key":"k"})", R"(["b"])"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW((void)TaskParticipant::parse(parseJson(QString::fromUtf8(bad))), FormatError);
    }
}

// Amy writes a task for herself and Bob. Her entry supports cards and his does not, so the two
// copies carry the same envelope but different card payloads.
TEST_F(TaskContent, DeliveriesSealOneCopyPerParticipantWithItsCard)
{
    TaskCardPlan plan;
    plan.scope = TaskScope{TaskScope::Kind::direct, QStringLiteral("bob"), {}};
    plan.card = TaskCardReference{kContentTaskId, kContext, QStringLiteral("amy"), QStringLiteral("Buy milk"), QStringLiteral("Bob"),
                                  std::nullopt};
    // The title as typed, with its spaces, kept apart from the trimmed one in the card. The plain
    // text for Bob uses this one.
    plan.enteredTitle = QStringLiteral(" Buy milk ");
    plan.ownId = QStringLiteral("amy");
    plan.tasksLabel = QStringLiteral("Tasks");
    plan.assigneeLabel = QStringLiteral("Assigned to");
    TaskDeliveryInputs inputs;
    inputs.envelopeText = dumpJsonText(envelope());
    inputs.participants = {{QStringLiteral("amy"), QStringLiteral("Amy"), amyKey, true},
                           {QStringLiteral("bob"), QStringLiteral("Bob"), bobKey, false}};
    inputs.card = plan;
    int checks = 0;
    inputs.before = [&checks] { ++checks; };
    inputs.after = [&checks] { ++checks; };
    const Json deliveries = runSync(buildTaskDeliveries(&amy, inputs));
    ASSERT_EQ(deliveries.size(), 2u);
    // Two participants with two ciphertexts each make four seals, and one check before and one
    // after each seal makes eight.
    EXPECT_EQ(checks, 8);
    EXPECT_EQ(deliveries[0]["recipient_id"], "amy");
    EXPECT_EQ(deliveries[1]["recipient_public_key"], bobKey.toStdString());
    // Opened with Amy's own key as the sender's, since she sealed this copy for herself.
    const QString ownCard = runSync(amy.decryptFrom(*jsonString(deliveries[0]["card_ciphertext"]), amyKey));
    EXPECT_EQ(ownCard, dumpJsonText(plan.card.toJson()));
    const QString bobCard = runSync(bob.decryptFrom(*jsonString(deliveries[1]["card_ciphertext"]), amyKey));
    // The double space after the dot and the space before the line break come from the title as
    // typed.
    EXPECT_EQ(bobCard, QStringLiteral("Tasks ·  Buy milk \nAssigned to · Bob"));
    EXPECT_EQ(runSync(bob.decryptFrom(*jsonString(deliveries[1]["ciphertext"]), amyKey)), inputs.envelopeText);
    // Amy's copy is sealed for her key alone.
    EXPECT_ANY_THROW(runSync(bob.decryptFrom(*jsonString(deliveries[0]["ciphertext"]), amyKey)));

    // The same plan turned into a group message. The payload is now an envelope around the card's
    // body, and the fields set here fill its revision, sender name and burn flag.
    plan.scope = TaskScope{TaskScope::Kind::group, QStringLiteral("g1"), {}};
    plan.membershipRevision = 4;
    plan.ownName = QStringLiteral("Amy");
    plan.burnAfterRead = true;
    const Json inner = parseJson(taskCardPayload(plan, inputs.participants[1]));
    // Bob's entry still has no card support, so the body is the plain text again, here as a JSON
    // string with its line break escaped. The message id has no recipient suffix.
    EXPECT_EQ(dumpJsonText(inner),
              QStringLiteral("{\"v\":1,\"group_id\":\"g1\",\"message_id\":\"%1\",\"revision\":4,\"sender_id\":\"amy\","
                             "\"sender_name\":\"Amy\",\"recipient_id\":\"bob\",\"burn_after_read\":true,\"body\":%2}")
                  .arg(taskCardMessageId(kContentTaskId), dumpJsonText(Json(QStringLiteral("Tasks ·  Buy milk \nAssigned to · Bob")))));
}

} // namespace
} // namespace kavo::test
