// The add-contact sheet over the fake contact routes: the search, the preview, the targeted sheet, the
// request with its result dialog, and the answers that arrive too late to land.
#include "contacts/add_contact_sheet.h"
#include "contacts/contact_bottom_sheet.h"
#include "contacts/contact_preview_parts.h"
#include "tests/contacts/contact_screen_fixture.h"
#include "tests/verad/verad_caught.h"
#include "verad/verad_text_field.h"

#include <QLabel>
#include <QPushButton>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Runs the add-contact sheet in a test window against scripted server answers and checks what the
// user sees and what was sent. The fixture starts the sheet's coroutine and hands back a flag for
// its end; tests then type or click by object name, wait for the state they need, and read the
// sheet, its labels and the recorded requests. An answer has to be set before the click or opening
// that starts the lookup, and a hold before the request it should catch. Without a target the
// sheet begins as a search; with one it looks the account up unprompted.
const QString kPreview = QStringLiteral("/contacts/preview");
const QString kRequest = QStringLiteral("/contacts/request");

// The fixture has the same name as the widget under test, so the widget is written with a leading
// ::kavo:: here; the bare name would mean the fixture.
class AddContactSheet : public ContactScreensTest {
protected:
    // Opens the sheet over the window; the returned flag turns true once it and its dialog closed.
    std::shared_ptr<Caught<bool>> open(std::optional<QString> target = std::nullopt)
    {
        // The lambda captures nothing and takes its inputs as parameters. Parameters are kept in
        // the coroutine frame, while captures would live in this temporary closure, which is gone
        // once the statement ends although the sheet is still waiting.
        auto closed = caught([](QWidget* w, AppState& s, std::optional<QString> t) -> QCoro::Task<bool> {
            co_await showAddContactSheet(w, s, std::move(t));
            co_return true;
        }(&window, *state_, std::move(target)));
        // Gives the sheet time to appear, so callers can look up its children as soon as open()
        // returns.
        settle();
        return closed;
    }

    ::kavo::AddContactSheet* sheet() const { return find<::kavo::AddContactSheet>(QStringLiteral("add-contact-sheet")); }
    VeradTextField* field() const { return find<VeradTextField>(QStringLiteral("add-contact-username")); }

    // Replaces the field's text through real key events rather than setText(), so the sheet reacts
    // as it would to a user. To append instead, a test calls keyClicks() on the field directly.
    void type(const QString& text)
    {
        field()->setFocus();
        field()->clear();
        QTest::keyClicks(field(), text);
    }

    // A missing label and a hidden one both give an empty string, so a match with a non-empty text
    // also proves that the label is on screen.
    QString labelText(const QString& key) const
    {
        auto* label = find<QLabel>(key);
        return label && label->isVisible() ? label->text() : QString();
    }
};

TEST_F(AddContactSheet, AnEmptyOrBlankSearchAsksForAUsernameAndSendsNothing)
{
    auto closed = open();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->view(), ::kavo::AddContactSheet::View::search);
    click(QStringLiteral("preview-contact"));
    EXPECT_EQ(labelText(QStringLiteral("add-contact-error")), QStringLiteral("Enter a username."));
    // Three spaces count as no name. The message is already up from the click above, so it is the
    // request count of zero below that shows Return sent nothing either.
    type(QStringLiteral("   "));
    QTest::keyClick(field(), Qt::Key_Return);
    settle();
    EXPECT_EQ(labelText(QStringLiteral("add-contact-error")), QStringLiteral("Enter a username."));
    EXPECT_EQ(requests("POST", kPreview), 0);
    // Going back ends the sheet's coroutine without a request, so no result dialog may follow.
    host->back();
    settle();
    EXPECT_TRUE(closed->done);
    EXPECT_EQ(find(QStringLiteral("contact-request-result")), nullptr);
}

TEST_F(AddContactSheet, TheUsernameFieldHasTheKeysWhenTheSheetOpens)
{
    // Qt reports a focus widget only while one of the application's windows is active, so the
    // window is activated before the sheet opens.
    window.activateWindow();
    settle();
    auto closed = open();
    ASSERT_NE(field(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), field());
    // The keys go to whichever widget holds the focus, not to field(), so the text can only arrive
    // if the focus is right.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ben"));
    EXPECT_EQ(field()->text(), QStringLiteral("ben"));
}

TEST_F(AddContactSheet, ASearchShowsThePreviewInPlainTextAndCancelKeepsTheName)
{
    // The display name carries outer spaces and a tag, and the signature an image tag. The name
    // must come out trimmed with its tags as literal characters, and both labels must be plain
    // text so that Qt never renders the markup.
    routes.previewAnswer = previewOf(QStringLiteral("u7"), QStringLiteral("ana"), QStringLiteral("  <b>Ana</b>  "),
                                     QStringLiteral("<img src=x>"));
    auto closed = open();
    type(QStringLiteral("  ana "));
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_TRUE(settleUntil([&] { return sheet()->preview().has_value(); }));
    // Both sides are compared as parsed JSON, so spacing does not matter. The typed "  ana " is
    // sent as "ana".
    EXPECT_EQ(routes.lastBody("POST", kPreview), parseJson(QByteArrayLiteral(R"({"username":"ana"})")));
    ASSERT_NE(find(QStringLiteral("contact-preview")), nullptr);
    EXPECT_TRUE(find(QStringLiteral("contact-preview"))->isVisible());
    auto* name = find<QLabel>(QStringLiteral("contact-preview-name"));
    EXPECT_EQ(name->text(), QStringLiteral("<b>Ana</b>"));
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_EQ(find<QLabel>(QStringLiteral("contact-preview-signature"))->textFormat(), Qt::PlainText);
    EXPECT_EQ(labelText(QStringLiteral("contact-preview-empty")), QStringLiteral("No photos yet"));
    EXPECT_FALSE(find<ContactCoverBand>(QStringLiteral("contact-preview-cover"))->showsPicture());
    EXPECT_LE(find(QStringLiteral("contact-preview-cover"))->height(), 200);

    click(QStringLiteral("cancel-contact-preview"));
    settle();
    EXPECT_EQ(sheet()->view(), ::kavo::AddContactSheet::View::search);
    // Trimming applies to the request alone: the field still holds the spaces just as they were
    // typed.
    EXPECT_EQ(field()->text(), QStringLiteral("  ana "));
    EXPECT_FALSE(closed->done);
}

TEST_F(AddContactSheet, ThumbnailsAndTheCoverShowAndABadThumbnailFailsTheLookup)
{
    Json answer = previewOf(QStringLiteral("u7"), QStringLiteral("ana"));
    // A cover picture and two items, one of them a video, cover the counterpart of the bare
    // preview with its "No photos yet" text.
    answer["profile"]["cover_image"] = pictureBase64(0xFF884422, {60, 30});
    answer["items"].push_back(showcaseItem(QStringLiteral("p1")));
    answer["items"].push_back(showcaseItem(QStringLiteral("v1"), QStringLiteral("video")));
    routes.previewAnswer = answer;
    auto closed = open();
    type(QStringLiteral("ana"));
    click(QStringLiteral("preview-contact"));
    // The wait also ends on an error, so a failed lookup stops at once and the next check prints
    // the sheet's own message.
    ASSERT_TRUE(settleUntil([&] { return sheet()->preview().has_value() || sheet()->errorText(); }));
    ASSERT_TRUE(sheet()->preview().has_value()) << sheet()->errorText().value_or(QString()).toStdString();
    EXPECT_TRUE(find<ContactCoverBand>(QStringLiteral("contact-preview-cover"))->showsPicture());
    ASSERT_NE(find<ShowcaseThumb>(QStringLiteral("contact-preview-item-p1")), nullptr);
    EXPECT_TRUE(find<ShowcaseThumb>(QStringLiteral("contact-preview-item-v1"))->decoded());
    EXPECT_LE(find(QStringLiteral("contact-preview-item-p1"))->width(), 112);

    // Only the second item, v1, is spoiled, in a copy of the good answer. The first thumbnail
    // still decodes, yet the whole preview is refused rather than shown with a gap.
    Json bad = answer;
    bad["items"][1]["thumbnail"] = "not base64!";
    routes.previewAnswer = bad;
    // Cancel returns to the search with "ana" still in the field, so the second lookup needs no
    // typing.
    click(QStringLiteral("cancel-contact-preview"));
    click(QStringLiteral("preview-contact"));
    ASSERT_TRUE(settleUntil([&] { return !sheet()->loading(); }));
    EXPECT_FALSE(sheet()->preview().has_value());
    EXPECT_EQ(labelText(QStringLiteral("add-contact-error")), QStringLiteral("Couldn't load this profile. Try again."));
}

TEST_F(AddContactSheet, TypingDuringAHeldLookupHidesTheIndicatorAndTheLateAnswerChangesNothing)
{
    routes.previewAnswer = previewOf(QStringLiteral("u7"), QStringLiteral("ana"));
    auto closed = open();
    // The hold is placed before the click, so the answer stays back while the test goes on typing.
    server.hold("POST", kPreview);
    type(QStringLiteral("ana"));
    click(QStringLiteral("preview-contact"));
    ASSERT_TRUE(settleUntil([&] { return server.openHeld() == 1; }));
    EXPECT_TRUE(sheet()->loading());
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("preview-contact"))->isEnabled());
    // One more key turns "ana" into "anax". The pending lookup no longer matches the field, so the
    // sheet stops loading and allows a new one without waiting for the old answer.
    QTest::keyClicks(field(), QStringLiteral("x"));
    EXPECT_FALSE(sheet()->loading());
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("preview-contact"))->isEnabled());
    server.releaseHeld();
    ASSERT_TRUE(settleUntil([&] { return server.openHeld() == 0; }));
    // The released answer still has to travel through the event loop. Without this step the checks
    // that nothing changed could pass before the sheet had seen it.
    settle();
    EXPECT_FALSE(sheet()->preview().has_value());
    EXPECT_FALSE(sheet()->errorText().has_value());
    EXPECT_EQ(sheet()->view(), ::kavo::AddContactSheet::View::search);
}

TEST_F(AddContactSheet, AnotherAccountsAnswerForATargetSaysTheProfileDidNotLoadWithCancelAndRetry)
{
    // The server answers with u9 although the sheet asks for u7. The sheet must compare the ids
    // and treat the mismatch as a failed load, or the user could add the wrong person.
    routes.previewAnswer = previewOf(QStringLiteral("u9"), QStringLiteral("bo"));
    auto closed = open(QStringLiteral("u7"));
    // Not loading is also true before a lookup starts, so the request count is part of the
    // condition.
    ASSERT_TRUE(settleUntil([&] { return requests("POST", kPreview) == 1 && !sheet()->loading(); }));
    EXPECT_EQ(routes.lastBody("POST", kPreview), parseJson(QByteArrayLiteral(R"({"target_id":"u7"})")));
    EXPECT_EQ(sheet()->view(), ::kavo::AddContactSheet::View::target);
    EXPECT_EQ(labelText(QStringLiteral("add-contact-target-error")), QStringLiteral("Couldn't load this profile. Try again."));
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("retry-contact-preview"))->text(), QStringLiteral("Retry"));
    // The matching answer is in place before Retry is pressed; the second lookup then succeeds,
    // which makes two requests in all.
    routes.previewAnswer = previewOf(QStringLiteral("u7"), QStringLiteral("ana"));
    click(QStringLiteral("retry-contact-preview"));
    ASSERT_TRUE(settleUntil([&] { return sheet()->preview().has_value(); }));
    EXPECT_EQ(requests("POST", kPreview), 2);
    // Cancel in a targeted preview closes the sheet, and no dialog follows.
    click(QStringLiteral("cancel-contact-preview"));
    ASSERT_TRUE(settleUntil([&] { return closed->done; }));
    EXPECT_EQ(find(QStringLiteral("contact-request-result")), nullptr);
    EXPECT_EQ(requests("POST", kRequest), 0);
}

TEST_F(AddContactSheet, ARequestClosesTheSheetAndTheDialogNamesTheRequestedUsername)
{
    routes.previewAnswer = previewOf(QStringLiteral("u7"), QStringLiteral("ana"), QStringLiteral("Ana"));
    auto closed = open(QStringLiteral("u7"));
    ASSERT_TRUE(settleUntil([&] { return sheet() && sheet()->preview().has_value(); }));
    click(QStringLiteral("send-contact-request"));
    ASSERT_TRUE(settleUntil([&] { return find(QStringLiteral("contact-request-result")) != nullptr; }));
    // The request carries the username from the preview next to the target id, although the sheet
    // was opened with the id alone.
    EXPECT_EQ(routes.lastBody("POST", kRequest), parseJson(QByteArrayLiteral(R"({"username":"ana","target_id":"u7"})")));
    EXPECT_EQ(find<QLabel>(QStringLiteral("contact-request-result-username"))->text(), QStringLiteral("ana"));
    EXPECT_EQ(std::count(haptics.begin(), haptics.end(), HapticKind::success), 1);
    // The coroutine behind open() also waits for the result dialog, so the flag stays false until
    // that dialog is confirmed.
    EXPECT_FALSE(closed->done);
    click(QStringLiteral("contact-request-result-confirm"));
    ASSERT_TRUE(settleUntil([&] { return closed->done; }));
}

TEST_F(AddContactSheet, ARefusedRequestStaysOpenWithTheReason)
{
    routes.previewAnswer = previewOf(QStringLiteral("u7"), QStringLiteral("ana"));
    // The refusal is set for the request route alone, so the preview still loads and the sheet
    // gets as far as sending.
    routes.refuse("POST", kRequest, 409, QStringLiteral("Contact limit reached"));
    auto closed = open(QStringLiteral("u7"));
    ASSERT_TRUE(settleUntil([&] { return sheet()->preview().has_value(); }));
    click(QStringLiteral("send-contact-request"));
    ASSERT_TRUE(settleUntil([&] { return !sheet()->sending() && requests("POST", kRequest) == 1; }));
    EXPECT_TRUE(sheet()->errorText().has_value());
    // The label in the preview must show the very text the sheet holds as its error, whatever its
    // wording.
    EXPECT_EQ(labelText(QStringLiteral("contact-preview-error")), *sheet()->errorText());
    EXPECT_EQ(std::count(haptics.begin(), haptics.end(), HapticKind::error), 1);
    EXPECT_FALSE(closed->done);
}

TEST_F(AddContactSheet, ASessionChangeDuringAHeldRequestDropsItsOutcome)
{
    routes.previewAnswer = previewOf(QStringLiteral("u7"), QStringLiteral("ana"));
    auto closed = open(QStringLiteral("u7"));
    ASSERT_TRUE(settleUntil([&] { return sheet()->preview().has_value(); }));
    server.hold("POST", kRequest);
    click(QStringLiteral("send-contact-request"));
    ASSERT_TRUE(settleUntil([&] { return server.openHeld() == 1; }));
    EXPECT_TRUE(sheet()->sending());
    // The token is swapped while the request is held, with no change notice sent. The sheet
    // therefore has to notice, when the answer lands, that it belongs to an earlier session, and
    // then show neither error nor dialog.
    state_->session().token = QStringLiteral("tok-2");
    server.releaseHeld();
    ASSERT_TRUE(settleUntil([&] { return !sheet()->sending(); }));
    EXPECT_FALSE(sheet()->errorText().has_value());
    EXPECT_FALSE(closed->done);
    EXPECT_EQ(find(QStringLiteral("contact-request-result")), nullptr);
}

TEST_F(AddContactSheet, ARequestThatLandsWhileLockedLeavesTheSheetOpenWithoutDialog)
{
    routes.previewAnswer = previewOf(QStringLiteral("u7"), QStringLiteral("ana"));
    auto closed = open(QStringLiteral("u7"));
    ASSERT_TRUE(settleUntil([&] { return sheet()->preview().has_value(); }));
    server.hold("POST", kRequest);
    click(QStringLiteral("send-contact-request"));
    ASSERT_TRUE(settleUntil([&] { return server.openHeld() == 1; }));
    // Both flags are set before the release, so the answer arrives with the app already locked.
    // The request did reach the server once, but its success must cause no dialog and no haptic
    // until someone is there to see it.
    state_->lock().appLockEnabled = true;
    state_->lock().unlocked = false;
    server.releaseHeld();
    ASSERT_TRUE(settleUntil([&] { return !sheet()->sending(); }));
    EXPECT_EQ(requests("POST", kRequest), 1);
    EXPECT_FALSE(closed->done);
    EXPECT_EQ(find(QStringLiteral("contact-request-result")), nullptr);
    EXPECT_TRUE(haptics.empty()) << int(haptics.empty() ? -1 : int(haptics.front()));
}

} // namespace
} // namespace kavo::test
