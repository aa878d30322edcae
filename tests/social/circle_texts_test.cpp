// The circle texts and the small elements every circle screen shares.
#include "base/timestamp.h"
#include "social/social_edited_marker.h"
#include "social/social_pages.h"
#include "social/social_texts.h"
#include "tests/social/circle_widget_fixture.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Compares the lookup and formatting functions with fixed expected strings, and builds the small
// shared widgets directly on a hub to read their text, size and buttons. The text lookup works in
// steps: the circle table first, then the social texts, then the key itself. The confirmation test
// differs from the others in that it starts a coroutine, closes the dialog in one of three ways
// and waits for the answer.
class CircleTexts : public CircleWidgetFixture {};

TEST_F(CircleTexts, TheTableAnswersItsKeysPerLanguageAndPassesTheRestToTheSocialTexts)
{
    // The number of the table's own entries; adding or removing a text means changing it here too.
    EXPECT_EQ(circleTextCount(), 36);
    struct Case {
        AppLanguage language;
        const char* key;
        QString expected;
    };
    // "retry" is answered by the social texts because the circle table lacks it. The Russian
    // caption comes out in English, and "days_7", known to neither table, comes back as the key.
    const std::vector<Case> cases{
        {AppLanguage::en, "days_30", QStringLiteral("Last month")},
        {AppLanguage::ko, "select_required", QStringLiteral("Select at least one friend")},
        {AppLanguage::ru, "caption", QStringLiteral("Share a moment…")},
        {AppLanguage::zh, "friends", QStringLiteral("好友")},
        {AppLanguage::ja, "only_me", QStringLiteral("自分のみ")},
        {AppLanguage::en, "retry", socialText(AppLanguage::en, QStringLiteral("retry"))},
        {AppLanguage::zh, "retry", socialText(AppLanguage::zh, QStringLiteral("retry"))},
        {AppLanguage::en, "days_7", QStringLiteral("days_7")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(circleText(c.language, QString::fromLatin1(c.key)), c.expected);
    }
    // Without this check, the two "retry" cases would also pass if both lookups just returned the
    // key.
    EXPECT_NE(socialText(AppLanguage::en, QStringLiteral("retry")), QStringLiteral("retry"));
}

TEST_F(CircleTexts, TheShortDateIsTheLocalMinuteOrNothing)
{
    // A fixed offset of 28800 seconds keeps the result independent of the machine's zone: 01:05
    // UTC becomes 09:05.
    const QTimeZone east(8 * 3600);
    EXPECT_EQ(socialDate(QStringLiteral("2025-03-07T01:05:00Z"), east), QStringLiteral("2025-03-07 09:05"));
    // At an offset of -01:00, 23:59:59.999999 is 00:59:59.999999 UTC on the next day. The seconds
    // are cut and not rounded, so it reads 00:59 and not 01:00.
    EXPECT_EQ(socialDate(QStringLiteral("2025-03-06T23:59:59.999999-01:00"), QTimeZone::utc()),
              QStringLiteral("2025-03-07 00:59"));
    for (const char* bad : {"", "yesterday", "2025-13-07T01:05:00Z"}) EXPECT_EQ(socialDate(QString::fromLatin1(bad), east), QString()) << bad;
}

TEST_F(CircleTexts, TheEditedMarkerShowsTheWordAndTheTimeOrTakesNoSpace)
{
    const QTimeZone east(8 * 3600);
    const Timestamp when = Timestamp::parse(u"2025-03-07T01:05:03.250Z");
    EXPECT_EQ(socialEditedTime(when, east), QStringLiteral("2025-03-07 09:05:03.250"));
    // Milliseconds take three digits; microseconds below them extend the fraction to six, so .250
    // plus 123 microseconds is .250123.
    EXPECT_EQ(socialEditedTime(when.plusMicros(123), east), QStringLiteral("2025-03-07 09:05:03.250123"));

    kavo::SocialController& h = makeHub();
    SocialEditedMarker edited(h, parseJson(QStringLiteral(R"({"id":"p1","edited_at":"2025-03-07T01:05:03.250Z"})")));
    EXPECT_EQ(edited.objectName(), QStringLiteral("social-edited-p1"));
    // No zone is passed on this side, so the expected text follows the machine's zone as the
    // marker does.
    EXPECT_EQ(edited.tooltipText(), QStringLiteral("Edited · ") + socialEditedTime(when));
    EXPECT_EQ(edited.toolTip(), edited.tooltipText());

    for (const char* item : {R"({"id":"p2","edited_at":null})", R"({"id":"p3"})", R"({"id":"p4","edited_at":"soon"})"}) {
        SocialEditedMarker none(h, parseJson(QString::fromLatin1(item)));
        EXPECT_TRUE(none.tooltipText().isEmpty()) << item;
        // isHidden() tells that the marker was hidden on purpose; isVisible() would be false for
        // any window that was never shown.
        EXPECT_TRUE(none.isHidden());
        EXPECT_EQ(none.sizeHint().width() * none.sizeHint().height(), 0);
        // The maximum size of zero also keeps a layout from giving the empty marker space.
        EXPECT_EQ(none.maximumSize(), QSize(0, 0));
    }
}

TEST_F(CircleTexts, TheEmptyPlaceholderHasARetryButtonOnlyWithARetryAction)
{
    kavo::SocialController& h = makeHub();
    SocialEmpty plain(h, QStringLiteral("No moments yet"));
    EXPECT_EQ(plain.findChildren<QAbstractButton*>().size(), 0);
    int retries = 0;
    SocialEmpty failed(h, QStringLiteral("Retry"), [&] { ++retries; });
    auto* retry = failed.findChild<QPushButton*>(QStringLiteral("social-empty-retry"));
    ASSERT_NE(retry, nullptr);
    // The button takes its label from the hub's texts, not from the message passed to the
    // constructor.
    EXPECT_EQ(retry->text(), h.text(QStringLiteral("retry")));
    retry->click();
    EXPECT_EQ(retries, 1);
    EXPECT_FALSE(failed.findChild<QLabel*>(QStringLiteral("social-empty-mascot"))->pixmap().isNull());
}

TEST_F(CircleTexts, TheConfirmationIsFalseWhenClosedByTheVeilOrEscAndTrueOnlyByConfirm)
{
    kavo::SocialController& h = makeHub();
    struct Case {
        const char* name;
        std::function<void()> close;
        bool expected;
    };
    // The closures run once the dialog is open. Esc goes to whichever widget has the focus, and
    // the click at (4, 4) lands in the corner of the top overlay, outside the dialog.
    const std::vector<Case> cases{
        {"Esc", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }, false},
        {"the veil", [this] { QTest::mouseClick(host->top(), Qt::LeftButton, {}, QPoint(4, 4)); }, false},
        {"confirm", [this] { host->top()->findChild<QAbstractButton*>(QStringLiteral("verad-dialog-confirm"))->click(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from the opposite value means an answer that was never written cannot pass for
        // the right one.
        bool answer = !c.expected;
        bool done = false;
        // The lambda captures nothing, because its temporary object is gone after this statement
        // while the coroutine is still waiting. What it needs goes in as parameters, and the
        // referenced variables must outlive the wait, which is why the loop waits for `done`.
        [](QWidget* context, kavo::SocialController& hub, bool& out, bool& finished) -> QCoro::Task<void> {
            auto asking = socialConfirm(context, hub, QStringLiteral("Delete this moment?"));
            out = co_await std::move(asking);
            // A separate flag is needed because false is a valid answer and cannot also mean
            // "still waiting".
            finished = true;
        }(navigator, h, answer, done);
        settle();
        ASSERT_NE(find<QWidget>(QStringLiteral("social-confirm-dialog")), nullptr);
        c.close();
        settle();
        ASSERT_TRUE(pumpUntil([&] { return done; }));
        EXPECT_EQ(answer, c.expected);
    }
}

} // namespace
} // namespace kavo::test
