// The development server's primary road lets no account act for another: only a group's owner invites,
// removes, renames and closes it, a taken group id is refused, only members post and call; only the sender
// recalls a message; only a post's author edits or deletes it and only its audience reads, likes or
// fetches its photo; an upload belongs to its uploader and is no larger than it announced; a message's
// media is fetched by its sender and receivers only.
#include "tests/devserver/primary_dev_server.h"

#include <string>

namespace kavo::test {
namespace {

// Three accounts cover the roles: Ana owns what a test creates, Ben is let in as a member or
// receiver, and Cat stays outside. The tests pair a refused request with a look at the state
// afterwards, so a 403 that still changed something would be noticed.
class DevServerRoles : public PrimaryDevServer {
protected:
    void SetUp() override
    {
        // One more pairing code is added before the sign-ins below, which draw their codes from
        // this list.
        codes << QStringLiteral("333333");
        PrimaryDevServer::SetUp();
        ana = signIn(QStringLiteral("ana"), QStringLiteral("a2V5LWFuYQ=="));
        ben = signIn(QStringLiteral("ben"), QStringLiteral("a2V5LWJlbg=="));
        cat = signIn(QStringLiteral("cat"), QStringLiteral("a2V5LWNhdA=="));
    }
    // Ana's group with Ben a member.
    void groupOfAnaAndBen()
    {
        // An ASSERT inside a helper leaves only the helper, so if one of these steps fails the
        // test goes on and reports follow-up failures too.
        ASSERT_EQ(call("POST", QStringLiteral("/groups"), ana.token, Json{{"id", "g-1"}, {"title", "Trip"}}).status, 200);
        ASSERT_EQ(call("POST", QStringLiteral("/groups/g-1/invite"), ana.token, Json{{"user_id", ben.id}}).status, 200);
        ASSERT_EQ(call("POST", QStringLiteral("/groups/g-1/accept"), ben.token).status, 200);
    }
    // Returns the group as this user sees it, or a null Json when it is not in the user's list.
    // Tests rely on that null to show that someone is not a member.
    Json groupAs(const SignedIn& user)
    {
        const Answer listed = call("GET", QStringLiteral("/groups"), user.token);
        for (const Json& group : listed.body.value("groups", Json::array()))
            if (group.value("id", "") == "g-1") return group;
        return Json();
    }
    Answer postInGroup(const SignedIn& user, const char* messageId)
    {
        // The group is read as Ana whoever is posting. An outsider's post then carries the right
        // revision and an envelope for each member, so its refusal can only be about who sends it
        // and not about a malformed request.
        const Json group = groupAs(ana);
        Json envelopes = Json::array();
        for (const Json& member : group["members"])
            envelopes.push_back(Json{{"receiver_id", member["id"]}, {"receiver_public_key", member["public_key"]}, {"ciphertext", "sealed"}});
        return call("POST", QStringLiteral("/groups/g-1/send"), user.token,
                    Json{{"message_id", messageId}, {"revision", group["revision"]}, {"envelopes", envelopes}});
    }
    SignedIn ana;
    SignedIn ben;
    SignedIn cat;
};

TEST_F(DevServerRoles, OnlyTheOwnerInvitesRemovesRenamesAndClosesAGroup)
{
    groupOfAnaAndBen();
    // A member who does not own the group, and an outsider.
    for (const SignedIn* other : {&ben, &cat}) {
        SCOPED_TRACE(other->id.toStdString());
        EXPECT_EQ(call("POST", QStringLiteral("/groups/g-1/invite"), other->token, Json{{"user_id", cat.id}}).status, 403);
        // The target here is Ana herself, so neither a member nor an outsider can push the owner
        // out.
        EXPECT_EQ(call("POST", QStringLiteral("/groups/g-1/remove"), other->token, Json{{"user_id", ana.id}}).status, 403);
        EXPECT_EQ(call("POST", QStringLiteral("/groups/g-1/rename"), other->token, Json{{"title", "Mine"}}).status, 403);
        EXPECT_EQ(call("POST", QStringLiteral("/groups/g-1/close"), other->token).status, 403);
    }
    // After eight refusals the group has to be as it was: same title, still active, and two
    // members, so Ben's attempt to invite Cat added no one.
    const Json kept = groupAs(ana);
    EXPECT_EQ(kept["title"], "Trip");
    EXPECT_EQ(kept["status"], "active");
    EXPECT_EQ(kept["members"].size(), 2u);
    EXPECT_TRUE(groupAs(cat).is_null());

    // The owner removes Ben, who cannot invite himself back nor read what follows.
    ASSERT_EQ(call("POST", QStringLiteral("/groups/g-1/remove"), ana.token, Json{{"user_id", ben.id}}).status, 200);
    EXPECT_EQ(call("POST", QStringLiteral("/groups/g-1/invite"), ben.token, Json{{"user_id", ben.id}}).status, 403);
    // Ben's earlier invitation does not let him back in once he has been removed.
    EXPECT_EQ(call("POST", QStringLiteral("/groups/g-1/accept"), ben.token).status, 403);
    EXPECT_TRUE(groupAs(ben).is_null());
    ASSERT_EQ(call("POST", QStringLiteral("/groups/g-1/rename"), ana.token, Json{{"title", "Trip 2"}}).status, 200);
    ASSERT_EQ(call("POST", QStringLiteral("/groups/g-1/close"), ana.token).status, 200);
    // A closed group stays in its owner's list, which is how the new title can still be read here.
    EXPECT_EQ(groupAs(ana)["title"], "Trip 2");
}

TEST_F(DevServerRoles, ATakenGroupIdIsRefusedAndOnlyMembersPostIntoAGroup)
{
    groupOfAnaAndBen();
    EXPECT_EQ(call("POST", QStringLiteral("/groups"), cat.token, Json{{"id", "g-1"}, {"title", "Taken"}}).status, 409);
    // Besides the 409, the group must still have its first owner and title, so the refused
    // creation did not overwrite it.
    EXPECT_EQ(groupAs(ana)["owner_id"], ana.id.toStdString());
    EXPECT_EQ(groupAs(ana)["title"], "Trip");
    EXPECT_EQ(call("POST", QStringLiteral("/groups"), cat.token, Json{{"title", "No id"}}).status, 422);

    EXPECT_EQ(postInGroup(cat, "gm-cat").status, 403);
    // Cat's refused post must not have queued anything for Ben.
    EXPECT_TRUE(call("GET", QStringLiteral("/messages/sync"), ben.token).body["messages"].empty());
    // This stores the id "gm-ben", which Cat then sends again. Membership has to be checked before
    // a known id is answered, or the repeat would return Ben's result to an outsider.
    EXPECT_EQ(postInGroup(ben, "gm-ben").status, 200);
    // Cat cannot read Ben's answer by resending its id either.
    EXPECT_EQ(postInGroup(cat, "gm-ben").status, 403);
}

TEST_F(DevServerRoles, AnOutsiderCannotStartJoinOrEndAGroupsCall)
{
    groupOfAnaAndBen();
    const Json create{{"call_id", "gc-1"}, {"group_id", "g-1"}, {"revision", 2}, {"key_id", "k-1"}, {"expires_at", 1'800'000'600},
                      {"envelopes", Json::array({Json{{"receiver_id", ben.id}, {"ciphertext", "key-for-ben"}}})}};
    // Only the call id differs from Ana's request, so the refusal is about the caller. The
    // separate id also leaves "gc-1" unused for the creation that must succeed.
    Json intruding = create;
    intruding["call_id"] = "gc-cat";
    EXPECT_EQ(call("POST", QStringLiteral("/group-calls"), cat.token, intruding).status, 403);
    ASSERT_EQ(call("POST", QStringLiteral("/group-calls"), ana.token, create).status, 200);
    EXPECT_EQ(call("POST", QStringLiteral("/group-calls/gc-1/join"), cat.token).status, 403);
    EXPECT_EQ(call("POST", QStringLiteral("/group-calls/gc-1/end"), cat.token).status, 403);
    // Ben's join also shows that Cat's refused attempt to end the call had no effect.
    EXPECT_EQ(call("POST", QStringLiteral("/group-calls/gc-1/join"), ben.token).status, 200);
}

TEST_F(DevServerRoles, OnlyTheSenderRecallsAnUndeliveredMessage)
{
    const Answer sent = call("POST", QStringLiteral("/messages/send"), ana.token,
                             Json{{"receiver_id", ben.id}, {"client_message_id", "c-1"}, {"ciphertext", "sealed"}, {"message_type", "text"}});
    ASSERT_EQ(sent.status, 200);
    const std::string id = sent.body.value("message_id", "");
    // Cat gives the correct message id and the correct peer, so the only thing wrong is who is
    // asking.
    EXPECT_EQ(call("POST", QStringLiteral("/messages/recall"), cat.token, Json{{"message_id", id}, {"peer_id", ben.id}}).status, 403);
    const Json messages = call("GET", QStringLiteral("/messages/sync"), ben.token).body["messages"];
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["ciphertext"], "sealed");
    ASSERT_EQ(call("POST", QStringLiteral("/messages/recall"), ana.token, Json{{"message_id", id}, {"peer_id", ben.id}}).status, 200);
    // Recalling does not remove the entry from Ben's queue: it stays at index 0 and gains a
    // recalled_at field. It is still there because the earlier sync did not take it out of the
    // queue.
    EXPECT_TRUE(call("GET", QStringLiteral("/messages/sync"), ben.token).body["messages"][0].contains("recalled_at"));
}

TEST_F(DevServerRoles, OnlyTheAuthorChangesAPostAndOnlyItsAudienceReadsLikesOrFetchesItsPhoto)
{
    // The announced size of 4 is the length of the body "JPEG" uploaded below; a longer body would
    // be refused.
    const Answer announced = call("POST", QStringLiteral("/social/media"), ana.token, Json{{"mime", "image/jpeg"}, {"name", "a.jpg"}, {"size", 4}});
    ASSERT_EQ(announced.status, 200);
    const QString mediaId = QString::fromStdString(announced.body.value("id", ""));
    ASSERT_EQ(call("PUT", QStringLiteral("/social/media/") + mediaId, ana.token, Json("JPEG")).status, 200);
    const QString posts = QStringLiteral("/social/spaces/circle-") + ana.id + QStringLiteral("/posts");
    // With the visibility "include", the listed users are the audience besides the author. Ben is
    // named and Cat is not, and the rest of the test rests on that difference.
    const Answer posted = call("POST", posts, ana.token,
                               Json{{"operation_id", "op-1"}, {"body", "for ben"}, {"visibility", "include"}, {"audience_ids", {ben.id}},
                                    {"attachments", Json::array({mediaId})}});
    ASSERT_EQ(posted.status, 200);
    const QString post = QStringLiteral("/social/posts/") + QString::fromStdString(posted.body["post"].value("id", ""));

    // Ben in the audience may read, like and fetch, but not change the post.
    EXPECT_EQ(call("POST", post + QStringLiteral("/edit"), ben.token, Json{{"body", "mine"}, {"revision", 1}}).status, 403);
    // mid(7) drops the leading "/social", which is seven characters. "/social/posts/<id>" becomes
    // "/posts/<id>", and the request goes to "/social/circles/posts/<id>/visibility".
    EXPECT_EQ(call("POST", QStringLiteral("/social/circles") + post.mid(7) + QStringLiteral("/visibility"), ben.token,
                   Json{{"visibility", "friends"}, {"audience_ids", Json::array()}}).status,
              403);
    // Ben gets 403 because he may see the post but not change it. Cat gets 404 for the same
    // request below, the same answer as for a post that does not exist, so the reply does not tell
    // her that there is one.
    EXPECT_EQ(call("DELETE", post, ben.token).status, 403);
    EXPECT_EQ(call("POST", post + QStringLiteral("/mark"), ben.token, Json{{"kind", "like"}, {"enabled", true}}).status, 200);
    EXPECT_EQ(call("GET", QStringLiteral("/social/media/") + mediaId, ben.token).status, 200);
    // Cat outside it can do none of that.
    EXPECT_EQ(call("POST", post + QStringLiteral("/mark"), cat.token, Json{{"kind", "like"}, {"enabled", true}}).status, 404);
    EXPECT_EQ(call("GET", post, cat.token).status, 404);
    EXPECT_EQ(call("GET", QStringLiteral("/social/media/") + mediaId, cat.token).status, 404);
    EXPECT_EQ(call("DELETE", post, cat.token).status, 404);
    EXPECT_TRUE(call("GET", QStringLiteral("/social/circles/feed"), cat.token).body["posts"].empty());

    // Read back as the author, the post still has its text and visibility, so none of the refused
    // edits was applied. The delete that follows then finds it in place.
    const Json kept = call("GET", post, ana.token).body["post"];
    EXPECT_EQ(kept["body"], "for ben");
    EXPECT_EQ(kept["visibility"], "include");
    ASSERT_EQ(call("DELETE", post, ana.token).status, 200);
}

TEST_F(DevServerRoles, AnUploadBelongsToItsUploaderAndKeepsToItsAnnouncedSize)
{
    // Direct media: Cat cannot write into Ana's prepared upload, nor prepare it again as his.
    const Json prepare{{"client_media_id", "cm-1"}, {"receiver_id", ben.id}, {"media_type", "image"}, {"encrypted_size", 4},
                       {"encrypted_sha256", "00"}};
    const Answer prepared = call("POST", QStringLiteral("/media/prepare"), ana.token, prepare);
    ASSERT_EQ(prepared.status, 200);
    const QString media = QStringLiteral("/media/") + QString::fromStdString(prepared.body.value("media_id", ""));
    // The body is the one Ana sent, with the same client_media_id. That id stays tied to the first
    // uploader, so Cat is refused instead of being handed Ana's upload.
    EXPECT_EQ(call("POST", QStringLiteral("/media/prepare"), cat.token, prepare).status, 403);
    EXPECT_EQ(call("PUT", media, cat.token, Json("EVIL")).status, 403);
    EXPECT_EQ(call("POST", media + QStringLiteral("/multipart"), cat.token).status, 403);
    // More bytes than announced, or an announcement past the cap, is refused.
    EXPECT_EQ(call("PUT", media, ana.token, Json("TOO LONG")).status, 413);
    // A fresh client id keeps this apart from the upload already prepared. The size is 2 to the
    // power of 40, or 1,099,511,627,776 bytes; the 1 is widened to 64 bits first because shifting
    // a 32-bit int that far is undefined.
    Json huge = prepare;
    huge["client_media_id"] = "cm-2";
    huge["encrypted_size"] = std::int64_t(1) << 40;
    EXPECT_EQ(call("POST", QStringLiteral("/media/prepare"), ana.token, huge).status, 413);
    // The refused writes left the upload open, so its owner can still send the four announced
    // bytes. Ben can fetch them as the receiver.
    ASSERT_EQ(call("PUT", media, ana.token, Json("GOOD")).status, 200);
    EXPECT_EQ(call("GET", media, ben.token).bytes, "GOOD");

    // Circle photos: the announced upload is its announcer's.
    const Answer announced = call("POST", QStringLiteral("/social/media"), ana.token, Json{{"mime", "image/jpeg"}, {"name", "a.jpg"}, {"size", 4}});
    const QString photo = QStringLiteral("/social/media/") + QString::fromStdString(announced.body.value("id", ""));
    EXPECT_EQ(call("PUT", photo, cat.token, Json("EVIL")).status, 403);
    // "TOO LONG" is eight bytes against the four announced, so the photo route keeps to the
    // announced size just as the media route does.
    EXPECT_EQ(call("PUT", photo, ana.token, Json("TOO LONG")).status, 413);
    ASSERT_EQ(call("PUT", photo, ana.token, Json("JPEG")).status, 200);
    EXPECT_EQ(call("GET", photo, ana.token).bytes, "JPEG");

    // Showcase photos: an id another user published stays theirs.
    const Json shown{{"id", "ph-1"}, {"image", "ZnVsbA=="}, {"thumbnail", "dGh1bWI="}, {"caption", "dunes"}};
    ASSERT_EQ(call("POST", QStringLiteral("/showcase/photos"), ana.token, shown).status, 200);
    // The copy keeps the id "ph-1" and changes only the image. Ben's read at the end must still
    // return the first image, so the refused request replaced nothing.
    Json stolen = shown;
    stolen["image"] = "RVZJTA==";
    EXPECT_EQ(call("POST", QStringLiteral("/showcase/photos"), cat.token, stolen).status, 403);
    EXPECT_EQ(call("GET", QStringLiteral("/showcase/photos/ph-1"), ben.token).body["image"], "ZnVsbA==");
}

TEST_F(DevServerRoles, AMessagesMediaIsFetchedOnlyByItsSenderAndReceiversAsIfAnotherWereMissing)
{
    // The request is taken by value, so the shared fields are added to a copy. The check inside is
    // an EXPECT because the lambda returns a value, and a failing ASSERT needs a function that
    // returns void.
    const auto upload = [this](const SignedIn& sender, Json prepare, const char* bytes) {
        prepare["media_type"] = "image";
        prepare["encrypted_size"] = 4;
        prepare["encrypted_sha256"] = "00";
        const Answer prepared = call("POST", QStringLiteral("/media/prepare"), sender.token, prepare);
        const QString media = QStringLiteral("/media/") + QString::fromStdString(prepared.body.value("media_id", ""));
        EXPECT_EQ(call("PUT", media, sender.token, Json(bytes)).status, 200);
        return media;
    };
    const QString direct = upload(ana, Json{{"client_media_id", "cm-1"}, {"receiver_id", ben.id}}, "BENS");
    groupOfAnaAndBen();
    const Json group = groupAs(ana);
    // Ana names herself as receiver and adds the group, so Ben's right to fetch this object comes
    // from being in the group and not from receiver_id.
    const QString shared = upload(ana, Json{{"client_media_id", "cm-2:g-1:1"}, {"receiver_id", ana.id}, {"group_id", "g-1"},
                                            {"group_revision", group["revision"]}}, "TRIP");
    for (const QString& media : {direct, shared}) {
        SCOPED_TRACE(media.toStdString());
        EXPECT_EQ(call("GET", media, ana.token).status, 200);
        EXPECT_EQ(call("GET", media, ben.token).status, 200);
        // Cat gets 404 instead of 403, so the answer does not reveal that the object exists. The
        // body is checked as well, since a status alone would not show that the bytes were held
        // back.
        const Answer stranger = call("GET", media, cat.token);
        EXPECT_EQ(stranger.status, 404);
        EXPECT_FALSE(stranger.bytes.contains("BENS") || stranger.bytes.contains("TRIP"));
    }
}

TEST_F(DevServerRoles, CirclePrivacyChoicesAreEachUsersOwn)
{
    const Json anas{{"hide_from", Json::array({cat.id})}, {"allow_comments", false}};
    ASSERT_EQ(call("POST", QStringLiteral("/social/circles/privacy"), ana.token, anas).status, 200);
    EXPECT_EQ(call("GET", QStringLiteral("/social/circles/privacy"), ana.token).body["preferences"], anas);
    // Ben has saved nothing yet and gets an empty object, not Ana's choices.
    EXPECT_EQ(call("GET", QStringLiteral("/social/circles/privacy"), ben.token).body["preferences"], Json::object());
    const Json bens{{"allow_comments", true}};
    ASSERT_EQ(call("POST", QStringLiteral("/social/circles/privacy"), ben.token, bens).status, 200);
    // Reading Ana's choices again after Ben has saved his own shows that the two are not kept in
    // one shared record.
    EXPECT_EQ(call("GET", QStringLiteral("/social/circles/privacy"), ana.token).body["preferences"], anas);
}

TEST_F(DevServerRoles, AGroupsTasksAreServedToItsMembersOnly)
{
    groupOfAnaAndBen();
    const QString path = QStringLiteral("/collaboration/group/g-1/tasks");
    const Answer list = call("GET", path, ana.token);
    ASSERT_EQ(list.status, 200) << list.bytes.toStdString();
    EXPECT_EQ(list.body["context_id"], "group:g-1");
    EXPECT_EQ(list.body["participants"].size(), 2u);
    EXPECT_EQ(call("GET", path, cat.token).status, 403);
    Json deliveries = Json::array();
    // There is one delivery for each member, the author included, each with that member's own key
    // and text. The keys are the same strings that Ana and Ben signed in with in SetUp.
    for (const SignedIn* member : {&ana, &ben})
        deliveries.push_back(Json{{"recipient_id", member->id}, {"recipient_public_key", member == &ana ? "a2V5LWFuYQ==" : "a2V5LWJlbg=="},
                                  {"ciphertext", "for-" + member->id.toStdString()}, {"card_ciphertext", "card"}});
    // The membership revision comes from the list just read, so the task is addressed to the
    // members as they are now.
    const Json task{{"operation_id", "op-g1"}, {"task_id", "t-1"}, {"assignee_id", ben.id}, {"author_public_key", "a2V5LWFuYQ=="},
                    {"membership_revision", list.body["membership_revision"]}, {"deliveries", deliveries}};
    // Cat's refused request uses the same operation and task ids as Ana's. Ana's succeeds right
    // after it, so a refusal does not use them up.
    EXPECT_EQ(call("POST", path, cat.token, task).status, 403);
    ASSERT_EQ(call("POST", path, ana.token, task).status, 200);
    const Json bens = call("GET", path, ben.token).body["tasks"];
    ASSERT_EQ(bens.size(), 1u);
    // Ben is served the text made for him, "for-" followed by his id, and not the copy addressed
    // to Ana.
    EXPECT_EQ(bens[0]["ciphertext"], "for-" + ben.id.toStdString());
}

} // namespace
} // namespace kavo::test
