// The contact note form on its bottom sheet and embedded: what it stores, what it refuses, and that one
// save runs at a time.
#include "contacts/contact_note_sheet.h"
#include "session/contact_names.h"
#include "tests/contacts/contact_screen_fixture.h"
#include "verad/verad_text_field.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Drives the note form by its widgets in a window, with the contact book on the fake routes.
// SetUp() leaves one contact, u2; each test opens the form, types with key events and then reads
// the contact again to see what was stored. A save ends asynchronously, so the tests wait with
// settleUntil() before they look at the note, the sheet or the haptics.
class ContactNoteSheet : public ContactScreensTest {
protected:
    void SetUp() override
    {
        ContactScreensTest::SetUp();
        Json ana = FakeContactRoutes::contact(QStringLiteral("u2"), {}, QStringLiteral("ana"));
        ana["display_name"] = "Ana Lima";
        refreshWith({ana});
    }

    // Read anew from AppState at each call, so a wait on ana().note sees a save as soon as the
    // contact list carries it. The list must not be empty.
    [[nodiscard]] Contact ana() const { return state_->contacts().contacts.front(); }

    void openSheet()
    {
        showContactNoteSheet(&window, *state_, ana());
        settle();
    }

    VeradTextField* field() const { return find<VeradTextField>(QStringLiteral("contact-note-input")); }

    void type(const QString& text)
    {
        field()->setFocus();
        // Typing replaces the selection, so a note the field already shows does not stay in front
        // of the new text.
        field()->selectAll();
        QTest::keyClicks(field(), text);
    }

    bool sheetOpen() const { return find(QStringLiteral("contact-note-bottom-sheet")) != nullptr; }
};

TEST_F(ContactNoteSheet, APaddedNoteIsStoredTrimmedAndNamesTheContact)
{
    openSheet();
    ASSERT_NE(field(), nullptr);
    EXPECT_EQ(find<QPushButton>(QStringLiteral("contact-note-save"))->text(), QStringLiteral("Save"));
    EXPECT_NE(find(QStringLiteral("contact-note-hint")), nullptr);
    type(QStringLiteral("  Cousin  "));
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_TRUE(settleUntil([&] { return ana().note == QStringLiteral("Cousin") && !sheetOpen(); }));
    EXPECT_EQ(displayContactName(*state_, ana()), QStringLiteral("Cousin"));
    EXPECT_EQ(haptics, std::vector<HapticKind>{HapticKind::success});
}

TEST_F(ContactNoteSheet, AnEmptyOrBlankNoteClearsAndTheContactShowsByNameAgain)
{
    runSync(book->setContactNote(ana(), QStringLiteral("Cousin")));
    for (const QString& typed : {QString(), QStringLiteral("   ")}) {
        // Set again in each round, because the round before has cleared it.
        runSync(book->setContactNote(ana(), QStringLiteral("Cousin")));
        openSheet();
        EXPECT_EQ(field()->text(), QStringLiteral("Cousin"));
        field()->clear();
        if (!typed.isEmpty()) type(typed);
        click(QStringLiteral("contact-note-save"));
        ASSERT_TRUE(settleUntil([&] { return ana().note.isEmpty() && !sheetOpen(); }));
        EXPECT_EQ(displayContactName(*state_, ana()), QStringLiteral("Ana Lima"));
    }
}

TEST_F(ContactNoteSheet, TheFieldRefusesA41stCharacterAndClearSavesNothing)
{
    runSync(book->setContactNote(ana(), QStringLiteral("Cousin")));
    openSheet();
    type(QString(41, QLatin1Char('a')));
    // The 41 keys replaced the selected Cousin and the last one was dropped, so 40 stay.
    EXPECT_EQ(field()->text(), QString(40, QLatin1Char('a')));
    auto* clear = field()->findChild<QAction*>(QStringLiteral("contact-note-clear"));
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->toolTip(), QStringLiteral("Cancel"));
    clear->trigger();
    settle();
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_TRUE(sheetOpen());
    EXPECT_EQ(ana().note, QStringLiteral("Cousin"));
}

TEST_F(ContactNoteSheet, TwoQuickSavesStoreOnce)
{
    openSheet();
    type(QStringLiteral("Cousin"));
    // The leading :: reaches the form itself; inside this namespace the plain name means the
    // fixture.
    auto* form = find<::kavo::ContactNoteSheet>(QStringLiteral("contact-note-sheet"));
    form->submit();
    // No event loop runs between the two calls, so the second finds the first still saving and
    // must start nothing.
    form->submit();
    EXPECT_TRUE(form->saving());
    ASSERT_TRUE(settleUntil([&] { return !sheetOpen(); }));
    EXPECT_EQ(ana().note, QStringLiteral("Cousin"));
    EXPECT_EQ(std::count(haptics.begin(), haptics.end(), HapticKind::success), 1);
}

TEST_F(ContactNoteSheet, EmbeddedItConfirmsWithoutTitle)
{
    // With true as the third argument the form is embedded: the button reads Confirm, the hint is
    // left out, and onSaved reports the end, as there is no sheet to close.
    auto* form = new ::kavo::ContactNoteSheet(*state_, ana(), true, &window);
    bool saved = false;
    form->onSaved = [&saved] { saved = true; };
    form->show();
    settle();
    EXPECT_EQ(find<QPushButton>(QStringLiteral("contact-note-save"))->text(), QStringLiteral("Confirm"));
    EXPECT_EQ(find(QStringLiteral("contact-note-hint")), nullptr);
    type(QStringLiteral("Ana from work"));
    form->submit();
    ASSERT_TRUE(settleUntil([&] { return saved; }));
    EXPECT_EQ(ana().note, QStringLiteral("Ana from work"));
}

} // namespace
} // namespace kavo::test
