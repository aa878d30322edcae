// The inline comment box: what sends and what does not, the operation id kept across failures and
// forgotten by a change, replies and edits, the pending notice, folding a comment into its post, and a lock
// in the middle of a send.
#include "social/circle_text_field.h"
#include "social/social_inline_comment.h"
#include "tests/social/circle_page_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Comments are posted to the space's own posts path, as replies that name their post in parent_id.
// Failing or holding this path therefore acts on the sending of new comments.
const QString kPosts = QStringLiteral("/social/spaces/circle-a/posts");

// Opens a comment box on a post with three comments: two by others and one by the signed-in user,
// which is the one that may be edited. What the box reports through its callback is gathered in
// sent, and the bodies of refused sends in failed.
class SocialInlineComment : public CirclePageFixture {
protected:
    void SetUp() override
    {
        CirclePageFixture::SetUp();
        startedHub();
        // The post comes first because the comments attach to it by the id p1.
        post = circle.addPost(QStringLiteral("a"), QStringLiteral("hello"));
        commentA = circle.addReply(QStringLiteral("p1"), QStringLiteral("a"), QStringLiteral("from Anna"));
        commentB = circle.addReply(QStringLiteral("p1"), QStringLiteral("b"), QStringLiteral("from Bob"));
        mine = circle.addReply(QStringLiteral("p1"), QStringLiteral("u1"), QStringLiteral("from me"));
        box = new kavo::SocialInlineComment(*hub, post, [this](const Json& c) { sent.push_back(c); }, QStringLiteral("Comment"));
        navigator->pushPage(box, QStringLiteral("box"));
        settle();
    }
    void type(const QString& text)
    {
        // Keys go in at the cursor, so repeated calls extend the text: "nice" and then "!" gives
        // "nice!".
        box->field()->setFocus();
        QTest::keyClicks(box->field(), text);
    }
    void sendAndWait()
    {
        box->send();
        // Waits for the end of the send, good or bad. A failed ASSERT leaves only this helper; the
        // calling test goes on.
        ASSERT_TRUE(until([&] { return !box->sending(); }));
    }
    // The send fails with 500; every body is kept.
    void failSends()
    {
        server.route("POST", kPosts, [this](const FakeRequest& r) {
            failed.push_back(parseJson(r.body));
            return FakeReply::json(R"({"detail":"busy"})", 500);
        });
    }

    Json post, commentA, commentB, mine;
    kavo::SocialInlineComment* box = nullptr;
    std::vector<Json> sent;
    std::vector<Json> failed;
};

// Text of spaces alone counts as empty, so send() neither enters the sending state nor makes a
// request.
TEST_F(SocialInlineComment, OnlySpacesDoNotSend)
{
    box->open();
    type(QStringLiteral("   "));
    box->send();
    drain();
    EXPECT_FALSE(box->sending());
    EXPECT_EQ(posts(kPosts), 0);
}

// Two sends of the same text carry one operation id. The third follows an edit and carries
// another.
TEST_F(SocialInlineComment, ARepeatedFailedSendKeepsTheOperationIdAndATypedCharacterRenewsIt)
{
    failSends();
    box->open();
    type(QStringLiteral("nice"));
    sendAndWait();
    EXPECT_EQ(box->errorText(), QStringLiteral("Retry"));
    sendAndWait();
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0]["operation_id"], failed[1]["operation_id"]);
    type(QStringLiteral("!"));
    // The id is dropped at the keystroke itself, not at the next send.
    EXPECT_FALSE(box->operationId());
    sendAndWait();
    ASSERT_EQ(failed.size(), 3u);
    EXPECT_NE(failed[2]["operation_id"], failed[1]["operation_id"]);
    EXPECT_EQ(failed[2]["body"], "nice!");
    EXPECT_EQ(dumpJson(Json::array({failed[2]["kind"], failed[2]["parent_id"]})), R"(["reply","p1"])");
}

TEST_F(SocialInlineComment, ReplyingToTheSameCommentKeepsTheIdAndAnotherForgetsIt)
{
    failSends();
    box->open(commentA);
    type(QStringLiteral("yes"));
    sendAndWait();
    const std::optional<QString> first = box->operationId();
    // Needed because two empty ids would also compare equal below.
    ASSERT_TRUE(first);
    box->open(commentA);
    EXPECT_EQ(box->operationId(), first);
    EXPECT_EQ(labelText(*box, QStringLiteral("inline-comment-target-p1")), QStringLiteral("Reply Anna"));
    // A new target drops the id but not the draft: the send below still goes out, which blank text
    // would not do.
    box->open(commentB);
    EXPECT_FALSE(box->operationId());
    sendAndWait();
    EXPECT_EQ(failed.back()["reply_to_id"], commentB["id"]);
}

// The edit of another user's comment is ignored without opening the box. For the user's own
// comment the field starts with the old body, so the typed text is added to it.
TEST_F(SocialInlineComment, EditingAnothersCommentDoesNothingAndOnesOwnSendsItsRevision)
{
    box->edit(commentA);
    EXPECT_FALSE(box->isOpen());
    EXPECT_FALSE(box->editedComment());
    box->edit(mine);
    EXPECT_TRUE(box->isOpen());
    EXPECT_EQ(box->field()->text(), QStringLiteral("from me"));
    type(QStringLiteral(" again"));
    sendAndWait();
    ASSERT_EQ(circle.received["edit"].size(), 1u);
    EXPECT_EQ(circle.received["edit"][0]["revision"], 1);
    EXPECT_EQ(circle.received["edit"][0]["body"], "from me again");
    // An edit reports its result through the same callback as a new comment, and then closes the
    // box.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(box->isOpen());
}

TEST_F(SocialInlineComment, APendingCommentAddsNoPreviewAndLeavesPending)
{
    circle.holdComments = true;
    box->open();
    type(QStringLiteral("wait for it"));
    sendAndWait();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["state"], "pending");
    // A pending comment leaves the post as it was, with neither the count nor the preview changed.
    EXPECT_EQ(socialConfirmedComment(post, sent[0]), post);
    EXPECT_FALSE(box->isOpen());
    EXPECT_EQ(box->noticeText(), QStringLiteral("Pending"));
    // The box is closed for input but stays on screen, since it still has to show the notice.
    EXPECT_TRUE(box->isVisible());
}

// Works on plain JSON, without the box. A new comment goes to the front of the preview and the
// oldest drops out, so c3, c2, c1 becomes c4, c3, c2 and the count goes from 7 to 8.
TEST_F(SocialInlineComment, AConfirmedCommentFoldsIntoItsPost)
{
    const Json three = parseJson(QByteArray(
        R"({"id":"p","reply_count":7,"comments_preview":[{"id":"c3"},{"id":"c2"},{"id":"c1"}]})"));
    const Json fresh = parseJson(QByteArray(R"({"id":"c4","state":"published"})"));
    const Json folded = socialConfirmedComment(three, fresh);
    EXPECT_EQ(dumpJson(folded), R"({"id":"p","reply_count":8,"comments_preview":[{"id":"c4","state":"published"},{"id":"c3"},{"id":"c2"}]})");
    const Json none = parseJson(QByteArray(R"({"id":"p"})"));
    // A post without a reply_count is taken to have none, so the first comment makes it 1.
    EXPECT_EQ(socialConfirmedComment(none, fresh)["reply_count"], 1);
    const Json edited = parseJson(QByteArray(R"({"id":"c2","state":"published","body":"new"})"));
    // The id c2 is already in the preview, so its entry is replaced in place and the count stays
    // at 7.
    EXPECT_EQ(dumpJson(socialConfirmedComment(three, edited)),
              R"({"id":"p","reply_count":7,"comments_preview":[{"id":"c3"},{"id":"c2","state":"published","body":"new"},{"id":"c1"}]})");
}

// The box is cleared during the lock's notification, before any event is processed. The answer
// released afterwards must neither call the callback nor show an error.
TEST_F(SocialInlineComment, ALockDuringASendClosesAndClearsTheBoxAndTheLateAnswerChangesNothing)
{
    server.hold("POST", kPosts);
    box->open();
    type(QStringLiteral("late"));
    box->send();
    // The request has to be at the server before the lock, or there would be no late answer to
    // ignore.
    ASSERT_TRUE(until([&] { return server.openHeld() == 1; }));
    setLocked(true);
    EXPECT_FALSE(box->isOpen());
    EXPECT_EQ(box->field()->text(), QString());
    EXPECT_FALSE(box->operationId());
    EXPECT_FALSE(box->sending());
    server.unhold("POST", kPosts);
    server.releaseHeld();
    drain();
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(box->errorText());
}

// The line break made with Shift is part of the text and reaches the server in the body, while
// plain Return adds nothing to it.
TEST_F(SocialInlineComment, EnterSendsAndShiftEnterBreaksTheLine)
{
    box->open();
    type(QStringLiteral("one"));
    QTest::keyClick(box->field(), Qt::Key_Return, Qt::ShiftModifier);
    type(QStringLiteral("two"));
    EXPECT_EQ(box->field()->text(), QStringLiteral("one\ntwo"));
    QTest::keyClick(box->field(), Qt::Key_Return);
    ASSERT_TRUE(until([&] { return sent.size() == 1; }));
    EXPECT_EQ(sent[0]["body"], "one\ntwo");
}

TEST_F(SocialInlineComment, TheTextIsCutAtTwelveThousandCharacters)
{
    box->open();
    // The text is set from code, without keystrokes, so the limit covers more than typing. The
    // last 5 of the 12,005 characters are cut.
    box->field()->setPlainText(QString(12'005, QLatin1Char('x')));
    EXPECT_EQ(box->field()->text().size(), 12'000);
}

} // namespace
} // namespace kavo::test
