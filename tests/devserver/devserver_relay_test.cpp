// The relay of the development server driven directly: what the sign-in accepts, and operator commands
// that fail without ending the server, and the media the computer uploads.
#include "tools/kavos_devserver/dev_relay.h"

#include "base/bytes.h"
#include "base/json.h"
#include "crypto/crypto_primitives.h"
#include "crypto/device_envelope_cipher.h"
#include "crypto/media_attachment_facts.h"
#include "crypto/media_file_cipher.h"
#include "tools/kavos_devserver/dev_media.h"

#include <QCoro/QCoroTask>

#include <QRegularExpression>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The fixture folder comes from the test target's definitions.
#ifndef KAVO_MEDIA_FIXTURES
#define KAVO_MEDIA_FIXTURES ""
#endif

namespace kavo::test {
namespace {

using devserver::DevRelay;
using devserver::DevReply;
using devserver::DevRequest;

const QString kPassword = QStringLiteral("open sesame");

// The fixture drives one relay in process: a request goes in as a DevRequest value and the
// DevReply comes straight back, so no port or event loop is needed for it. Operator commands go in
// through relay.command() and show their effect as lines in the log. GoogleTest builds a new
// fixture for each test, so sessions, contacts, log lines and clock changes do not carry over from
// one test to the next.
class DevRelayTest : public ::testing::Test {
protected:
    // The fourth field is left empty because nobody is signed in yet; the later requests put
    // "Bearer " and a token there.
    DevReply login(const Json& body)
    {
        return relay.handle(DevRequest{"POST", QStringLiteral("/auth/devices/login"), {}, {}, dumpJson(body), {}});
    }

    // Only the name, password and key vary. The device id stays "device-1", so a second sign-in
    // within one test comes from the same device as the first.
    static Json loginBody(const QString& user, const QString& password, const QString& key)
    {
        return Json{{"username", user.toStdString()}, {"password", password.toStdString()},
                    {"device_id", "device-1"}, {"platform", "windows"}, {"device_name", "Desk"},
                    {"public_key", key.toStdString()}};
    }

    // The last pairing code the operator was shown.
    QString shownCode() const
    {
        // The group captures the six digits without the words before them, so the result can be
        // appended to "approve " as it is.
        const QRegularExpression code(QStringLiteral("pairing code (\\d{6})"));
        // Walking the log from its end finds the newest code first, which matters once a test
        // signs in more than once. With no matching line the result is an empty string.
        for (auto it = log.crbegin(); it != log.crend(); ++it)
            if (const auto match = code.match(*it); match.hasMatch()) return match.captured(1);
        return {};
    }

    // Signs "mia" in and approves the computer: its session token.
    QByteArray approvedToken()
    {
        // Three steps in a fixed order: the sign-in answers with a pending token and logs a code,
        // the operator approves that code, and the status request trades the pending token for the
        // session token. The code can't be read before the sign-in, because that is what puts it
        // in the log.
        const Json pending = parseJson(login(loginBody(QStringLiteral("mia"), kPassword, goodKey)).body);
        relay.command(QStringLiteral("approve ") + shownCode());
        const QByteArray pendingToken = QByteArray::fromStdString(pending.value("pending_token", std::string()));
        // A missing "token" field becomes an empty array instead of an exception, so a failed
        // approval surfaces in the callers' check that the token is not empty.
        return QByteArray::fromStdString(
            parseJson(relay.handle(DevRequest{"GET", QStringLiteral("/auth/devices/status"), {}, "Bearer " + pendingToken, {}, {}}).body)
                .value("token", std::string()));
    }

    DevReply call(const QByteArray& method, const QString& path, const QByteArray& token, const QByteArray& body = {},
                  const QString& query = {})
    {
        return relay.handle(DevRequest{method, path, query, "Bearer " + token, body, {}});
    }

    // The envelopes of a send to "pat" holding the copy the computer seals for the user's own phone.
    Json phoneCopy(const QByteArray& token, const QString& messageId, const QString& type, const QString& body)
    {
        // The directory is asked for "pat" but also lists the signed-in user's own endpoints. The
        // test does not know its own user id, so it takes the entry whose key is not "pat".
        const Json directories = parseJson(call("GET", QStringLiteral("/devices/directory"), token, {}, QStringLiteral("user_ids=pat")).body);
        QString me, phoneKey, computer;
        for (const auto& [user, directory] : directories["directories"].items())
            if (user != "pat") {
                me = QString::fromStdString(user);
                for (const Json& endpoint : directory["endpoints"]) {
                    const QString name = QString::fromStdString(endpoint["endpoint"].get<std::string>());
                    // The user's phone has the fixed endpoint name "p". The computer's name is
                    // found by elimination: an endpoint called anything else is taken to be it,
                    // and the last such one would win.
                    if (name == u"p") phoneKey = QString::fromStdString(endpoint["public_key"].get<std::string>());
                    else computer = name;
                }
            }
        // The binding ties the sealed copy to one message. Sender and recipient are the same user
        // here, since this copy goes to the user's own phone, so the two ends differ only by
        // endpoint, and peerId alone says that the conversation is with pat. The id and type have
        // to match the ones in the send request, which is why callers pass the same values to
        // both.
        crypto::DeviceEnvelopeBinding binding;
        binding.messageId = messageId;
        binding.senderId = me;
        binding.senderEndpoint = computer;
        binding.recipientId = me;
        binding.recipientEndpoint = QStringLiteral("p");
        binding.peerId = QStringLiteral("pat");
        binding.type = type;
        // These are the same 32 bytes that goodKey is derived from, so this private key belongs to
        // the public key registered at sign-in. With another seed the phone would derive a
        // different shared secret and could not open the copy.
        const QByteArray computerKey = crypto::x25519ClampPrivateKey(QByteArray(32, '\x07'));
        const QString sealed = crypto::DeviceEnvelopeCipher::sealNow(crypto::x25519SharedSecret(computerKey, fromBase64(phoneKey)),
                                                                     binding, body, std::nullopt, crypto::secureRandomSource());
        return Json::array({Json{{"endpoint", "p"}, {"owner", "self"}, {"ciphertext", sealed.toStdString()}}});
    }

    // The log and the clock are declared before the relay because its callbacks use them. Members
    // are built in this order and destroyed in reverse, so both exist for the relay's whole life.
    QStringList log;
    // The clock counts seconds and stands still until a test changes it. The relay reads it
    // through a lambda that captures the fixture, so a change takes effect on the next request.
    std::int64_t now = 1'800'000'000;
    DevRelay relay{[this](const QString& line) { log.append(line); }, [this] { return now; }, kPassword};
    QString goodKey = toBase64(crypto::x25519PublicKey(crypto::x25519ClampPrivateKey(QByteArray(32, '\x07'))));
};

TEST_F(DevRelayTest, SignInNeedsTheKnownPasswordAndAUsableComputerKey)
{
    // This key decodes to the right length, so a check of base64 and size alone would let it
    // through; the same goes for the key of 32 zero bytes in the table.
    QByteArray order1(32, '\0');
    order1[0] = 1; // the point of order one: every secret with it is zero
    struct Case {
        QString user;
        QString password;
        QString key;
        int status;
        const char* detail; // none: a pairing
    };
    // The first row is the accepted sign-in and each later row changes one thing in it. The
    // trailing space in the second row shows that the password is compared without trimming, while
    // a name made of two spaces counts as no name and gets the same answer as a wrong password.
    // Keys of 31 and 33 bytes sit on either side of the required 32.
    const Case cases[] = {
        {QStringLiteral("mia"), kPassword, goodKey, 200, nullptr},
        {QStringLiteral("mia"), QStringLiteral("open sesame "), goodKey, 401, "Invalid username or password"},
        {QStringLiteral("mia"), QString(), goodKey, 401, "Invalid username or password"},
        {QStringLiteral("  "), kPassword, goodKey, 401, "Invalid username or password"},
        {QStringLiteral("mia"), kPassword, QString(), 400, "public_key is invalid"},
        {QStringLiteral("mia"), kPassword, QStringLiteral("not base64!"), 400, "public_key is invalid"},
        {QStringLiteral("mia"), kPassword, toBase64(QByteArray(31, '\x07')), 400, "public_key is invalid"},
        {QStringLiteral("mia"), kPassword, toBase64(QByteArray(33, '\x07')), 400, "public_key is invalid"},
        {QStringLiteral("mia"), kPassword, toBase64(QByteArray(32, '\0')), 400, "public_key is invalid"},
        {QStringLiteral("mia"), kPassword, toBase64(order1), 400, "public_key is invalid"},
    };
    // The row index is printed with a failure, counting from zero: 0 is the accepted sign-in and 9
    // is the order1 key.
    int n = 0;
    for (const Case& c : cases) {
        const DevReply reply = login(loginBody(c.user, c.password, c.key));
        const Json answer = parseJson(reply.body);
        EXPECT_EQ(reply.status, c.status) << n;
        if (c.detail)
            EXPECT_EQ(answer.value("detail", std::string()), c.detail) << n;
        else
            EXPECT_TRUE(answer.contains("pairing_code")) << n;
        ++n;
    }
    // Only the accepted sign-in showed a code.
    EXPECT_EQ(log.filter(QStringLiteral("pairing code")).size(), 1);
}

TEST_F(DevRelayTest, ARefusedKeyLeavesNothingToApproveAndTheServerGoesOn)
{
    ASSERT_EQ(login(loginBody(QStringLiteral("mia"), kPassword, toBase64(QByteArray(32, '\0')))).status, 400);
    // No code was handed out for the refused sign-in, so there is nothing this could approve. The
    // send after it proves that: it finds no computer, and the relay still answers commands.
    relay.command(QStringLiteral("approve 123456"));
    relay.command(QStringLiteral("send pat hello"));
    EXPECT_EQ(log.last(), QStringLiteral("no computer is signed in"));

    // A good sign-in after it still goes the whole way to a sealed copy.
    ASSERT_EQ(login(loginBody(QStringLiteral("mia"), kPassword, goodKey)).status, 200);
    relay.command(QStringLiteral("approve ") + shownCode());
    relay.command(QStringLiteral("send pat hello"));
    // Only the start of the line is compared because the rest of the message id is the relay's
    // choice. Reaching "queued" means that a copy could be sealed for the key given at sign-in.
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("queued dev-m"))) << log.last().toStdString();
}

TEST_F(DevRelayTest, ThePeersAPhoneWroteWithAreTheComputersContacts)
{
    const Json pending = parseJson(login(loginBody(QStringLiteral("mia"), kPassword, goodKey)).body);
    relay.command(QStringLiteral("approve ") + shownCode());
    const QByteArray pendingToken = QByteArray::fromStdString(pending.value("pending_token", std::string()));
    const Json approved =
        parseJson(relay.handle(DevRequest{"GET", QStringLiteral("/auth/devices/status"), {}, "Bearer " + pendingToken, {}, {}}).body);
    const QByteArray token = QByteArray::fromStdString(approved.value("token", std::string()));
    ASSERT_FALSE(token.isEmpty());
    // The token is a parameter so that the same helper can also ask as an unknown bearer,
    // "nobody".
    const auto get = [this](const QString& path, const QByteArray& bearer) {
        return relay.handle(DevRequest{"GET", path, {}, "Bearer " + bearer, {}, {}});
    };
    EXPECT_EQ(get(QStringLiteral("/contacts"), "nobody").status, 401);
    EXPECT_EQ(parseJson(get(QStringLiteral("/contacts"), token).body)["contacts"], Json::array());

    // One incoming text has two effects checked below: pat becomes a contact, and one envelope
    // waits in the sync queue.
    relay.command(QStringLiteral("from pat hello"));
    const Json contacts = parseJson(get(QStringLiteral("/contacts"), token).body)["contacts"];
    const Json copies = parseJson(get(QStringLiteral("/devices/sync"), token).body)["envelopes"];
    ASSERT_EQ(contacts.size(), 1u);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(contacts[0]["id"], "pat");
    EXPECT_EQ(contacts[0]["username"], "pat");
    // The key in the contact list has to be the one on the envelope; if they differed, the
    // computer would hold a key for pat that does not fit the copies pat sends.
    EXPECT_EQ(contacts[0]["public_key"], copies[0]["sender_public_key"]);
    // Comparing the whole object also rules out extra fields, so this pins the exact shape of an
    // empty list, as the next check does for blocks.
    EXPECT_EQ(parseJson(get(QStringLiteral("/contacts/requests"), token).body), Json({{"requests", Json::array()}}));
    EXPECT_EQ(parseJson(get(QStringLiteral("/blocks"), token).body), Json({{"blocked", Json::array()}}));

    // The key directory a send asks first serves the same key; a stranger has none, and what the server
    // does not serve is logged for whoever runs it.
    EXPECT_EQ(parseJson(get(QStringLiteral("/keys/pat"), token).body),
              Json({{"user_id", "pat"}, {"public_key", contacts[0]["public_key"]}}));
    // The path is percent-decoded before the lookup: "st%20ranger" comes back as "st ranger".
    // Because the whole object is compared, this also proves that there is no public_key field for
    // an unknown user.
    EXPECT_EQ(parseJson(get(QStringLiteral("/keys/st%20ranger"), token).body), Json({{"user_id", "st ranger"}}));
    EXPECT_EQ(get(QStringLiteral("/nowhere"), token).status, 404);
    EXPECT_TRUE(log.contains(QStringLiteral("not served: GET /nowhere")));
}

TEST_F(DevRelayTest, TheOperatorSeesTheTextOfWhatTheComputerSendsAsThePhoneOpensIt)
{
    const QByteArray token = approvedToken();
    ASSERT_FALSE(token.isEmpty());
    // The incoming text makes pat known to the relay before the computer addresses a message to
    // pat.
    relay.command(QStringLiteral("from pat hello"));

    // The computer seals the phone's copy as the relayed send does.
    const Json send{{"client_message_id", "m-1"}, {"receiver_id", "pat"}, {"message_type", "text"},
                    {"envelopes", phoneCopy(token, QStringLiteral("m-1"), QStringLiteral("text"), QStringLiteral("see you at nine"))}};
    const DevReply reply = call("POST", QStringLiteral("/devices/messages/send"), token, dumpJson(send));
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(log.contains(QStringLiteral("computer sent a message to pat: see you at nine"))) << log.join(u'\n').toStdString();

    // A send without the phone's copy keeps today's line.
    const Json bare{{"client_message_id", "m-2"}, {"receiver_id", "pat"}, {"message_type", "text"}, {"envelopes", Json::array()}};
    (void)call("POST", QStringLiteral("/devices/messages/send"), token, dumpJson(bare));
    // Without an envelope for the phone there is nothing to open, so the line stops after the
    // peer's name. The fresh id "m-2" keeps this from being a repeat of the first send.
    EXPECT_EQ(log.last(), QStringLiteral("computer sent a message to pat"));
}

TEST_F(DevRelayTest, APhotoFromThePeersPhoneIsQueuedAsAPictureWhoseEncryptedBytesAreServed)
{
    const QByteArray token = approvedToken();
    ASSERT_FALSE(token.isEmpty());
    const auto get = [this, &token](const QString& path) { return call("GET", path, token); };

    QTemporaryDir folder;
    // The folder is new and empty, so this path can't exist. The command has to report that and
    // queue nothing, which the count of one envelope further down confirms.
    relay.command(QStringLiteral("photo pat ") + folder.filePath(QStringLiteral("missing.jpg")));
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("no picture at"))) << log.last().toStdString();

    const QString picture = folder.filePath(QStringLiteral("beach.jpg"));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // These bytes are no real JPEG, and the command queues them all the same. A long run of one
    // letter also makes plain text easy to find in the served bytes.
    const QByteArray plain(5000, 'j');
    file.write(plain);
    file.close();
    relay.command(QStringLiteral("photo pat ") + picture);
    const Json copies = parseJson(get(QStringLiteral("/devices/sync")).body)["envelopes"];
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]["message_type"], "image");
    const QString mediaId = QString::fromStdString(copies[0].value("media_id", std::string()));
    ASSERT_FALSE(mediaId.isEmpty());
    const DevReply media = get(QStringLiteral("/devices/media/") + mediaId);
    EXPECT_EQ(media.status, 200);
    EXPECT_EQ(media.contentType, QByteArray("application/octet-stream"));
    // Encryption adds bytes of its own, so the served object has to be longer than the 5000 bytes
    // of the file. Together with the search for 64 plain bytes below, this shows that the file is
    // not served as it was read.
    EXPECT_GT(media.body.size(), plain.size());
    EXPECT_FALSE(media.body.contains(plain.left(64)));
    EXPECT_EQ(get(QStringLiteral("/devices/media/other")).status, 404);
    EXPECT_EQ(relay.handle(DevRequest{"GET", QStringLiteral("/devices/media/") + mediaId, {}, "Bearer nobody", {}, {}}).status, 401);
}

// The computer's picture goes up as the media send does it; its relayed send tells the operator what the
// upload holds as the phone opens it, with or without location data.
TEST_F(DevRelayTest, AnUploadedPictureIsReportedWithWhetherItStillCarriesALocation)
{
    const QByteArray token = approvedToken();
    ASSERT_FALSE(token.isEmpty());
    struct Case {
        const char* fixture;
        const char* verdict;
    };
    // The same steps run over one picture without location data and one that has it, so the
    // verdict must come from the uploaded bytes and not from a fixed line.
    const Case cases[] = {{"plain.jpg", "no location data"}, {"gps_xmp.jpg", "LOCATION DATA REMAINS"}};
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        QTemporaryDir work;
        const QString sealedPath = work.filePath(QStringLiteral("sealed"));
        // The cipher is built over these pools, so they are declared first and destroyed last.
        // waitFor blocks until the encryption coroutine is done, and after that the sealed file
        // can be read.
        WorkerPools pools;
        const crypto::MediaFileCipher cipher(pools);
        const crypto::EncryptedFileDraft draft = QCoro::waitFor(
            cipher.encryptFile(QStringLiteral("file"), QStringLiteral(KAVO_MEDIA_FIXTURES "/") + QLatin1String(c.fixture), sealedPath));
        QFile sealed(sealedPath);
        ASSERT_TRUE(sealed.open(QIODevice::ReadOnly));
        const QByteArray bytes = sealed.readAll();
        // Each round needs its own client id, "cm-1" and then "cm-2". Reusing one would make the
        // second prepare answer "uploaded", as the repeated prepare below does.
        const QString client = QStringLiteral("cm-%1").arg(n);
        const Json prepared = parseJson(call("POST", QStringLiteral("/devices/media/prepare"), token,
                                             dumpJson(Json{{"receiver_id", "pat"}, {"client_media_id", client.toStdString()},
                                                           {"media_type", "image"}, {"encrypted_size", bytes.size()}})).body);
        EXPECT_EQ(prepared.value("status", std::string()), "prepared") << c.fixture;
        const QString mediaId = QString::fromStdString(prepared.value("media_id", std::string()));
        EXPECT_EQ(call("PUT", QStringLiteral("/devices/media/") + mediaId, token, bytes).status, 200);
        // The upload itself carries only bytes, so the word "image" in this line goes back to the
        // media_type given at prepare.
        EXPECT_TRUE(log.last().startsWith(QStringLiteral("media ") + mediaId + QStringLiteral(" arrived: image of")))
            << log.last().toStdString();
        // Prepared again, it is already there.
        EXPECT_EQ(parseJson(call("POST", QStringLiteral("/devices/media/prepare"), token,
                                 dumpJson(Json{{"client_media_id", client.toStdString()}, {"encrypted_size", bytes.size()}})).body)
                      .value("status", std::string()),
                  "uploaded");

        crypto::MediaDescription description;
        description.kind = MessageKind::image;
        description.mimeType = QStringLiteral("image/jpeg");
        description.originalName = QLatin1String(c.fixture);
        MediaAttachment manifest = crypto::mediaAttachmentOf(draft, description);
        // The manifest has to name the id the relay assigned, since that is what links the sealed
        // description to the uploaded object. The path of the encrypted file on this machine is
        // cleared next, so it is not sent to the phone.
        manifest.mediaId = mediaId;
        manifest.encryptedLocalPath.reset();
        const QString messageId = QStringLiteral("m-%1").arg(n);
        const Json send{{"client_message_id", messageId.toStdString()}, {"receiver_id", "pat"}, {"message_type", "image"},
                        {"media_id", mediaId.toStdString()},
                        {"envelopes", phoneCopy(token, messageId, QStringLiteral("image"), dumpJsonText(manifest.toJson()))}};
        EXPECT_EQ(call("POST", QStringLiteral("/devices/messages/send"), token, dumpJson(send)).status, 200);
        EXPECT_TRUE(log.last().startsWith(QStringLiteral("computer sent a message to pat: media ") + mediaId + QStringLiteral(" opens: ")))
            << log.last().toStdString();
        // To reach a verdict the relay has to open the phone's copy, use its manifest to decrypt
        // the upload and look through the picture, so this one line covers the whole chain.
        EXPECT_TRUE(log.last().endsWith(QLatin1String(c.verdict))) << log.last().toStdString();
    }
}

TEST_F(DevRelayTest, ALargeUploadGoesInPartsAndIsServedWhole)
{
    const QByteArray token = approvedToken();
    ASSERT_FALSE(token.isEmpty());
    // The object is 1000 bytes over the size from which prepare answers "multipart".
    QByteArray object(int(devserver::DevMedia::multipartFrom) + 1000, '\0');
    // The varying bytes let the final comparison notice lost or shifted data, which zeros would
    // hide as long as the length was right. The pattern starts 0, 31, 62; at index 9 it wraps, as
    // 279 % 251 is 28.
    for (int i = 0; i < object.size(); ++i) object[i] = char(i * 31 % 251);
    const Json prepared = parseJson(call("POST", QStringLiteral("/devices/media/prepare"), token,
                                         dumpJson(Json{{"client_media_id", "big"}, {"media_type", "video"},
                                                       {"encrypted_size", object.size()}})).body);
    ASSERT_EQ(prepared.value("upload_mode", std::string()), "multipart");
    const QString path = QStringLiteral("/devices/media/") + QString::fromStdString(prepared.value("media_id", std::string()));
    const Json started = parseJson(call("POST", path + QStringLiteral("/multipart"), token, "{}").body);
    const QString uploadId = QString::fromStdString(started.value("upload_id", std::string()));
    const qint64 partBytes = started.value("part_bytes", qint64(0));
    ASSERT_EQ(partBytes, devserver::DevMedia::partBytes);
    // A part under another upload id is refused.
    EXPECT_EQ(call("PUT", path + QStringLiteral("/parts/1"), token, object.left(10), QStringLiteral("upload_id=other")).status, 404);
    Json parts = Json::array();
    // Parts are numbered from 1 while offsets start at 0, so part 2 begins at partBytes. mid()
    // cuts the last part down to whatever is left. The answer to each PUT is collected in part
    // order and handed back unchanged in the complete request.
    for (qint64 start = 0, number = 1; start < object.size(); start += partBytes, ++number) {
        const DevReply put = call("PUT", path + QStringLiteral("/parts/%1").arg(number), token, object.mid(start, partBytes),
                                  QStringLiteral("upload_id=") + uploadId);
        ASSERT_EQ(put.status, 200);
        parts.push_back(parseJson(put.body));
    }
    EXPECT_EQ(call("GET", path, token).status, 404); // not whole yet
    const Json complete{{"upload_id", uploadId.toStdString()}, {"parts", parts}};
    EXPECT_EQ(call("POST", path + QStringLiteral("/multipart/complete"), token, dumpJson(complete)).status, 200);
    const DevReply whole = call("GET", path, token);
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, object);
}

TEST_F(DevRelayTest, ASessionPastItsExpiryIsOverAndCannotRenewItself)
{
    const QByteArray token = approvedToken();
    // The token works before the clock moves, so the refusals that follow can only be due to its
    // age.
    ASSERT_EQ(call("GET", QStringLiteral("/users/me"), token).status, 200);
    // This moves the clock 31 days ahead, 2,678,400 seconds. The refresh request is refused as
    // well, so an expired session needs a new sign-in.
    now += 31 * 86'400;
    EXPECT_EQ(call("GET", QStringLiteral("/users/me"), token).status, 401);
    EXPECT_EQ(call("POST", QStringLiteral("/auth/devices/refresh"), token).status, 401);
}

} // namespace
} // namespace kavo::test
