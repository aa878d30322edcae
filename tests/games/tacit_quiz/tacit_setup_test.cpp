// The quiz's room options and setup sheet: the options' one form with its clamps and optional keys, the
// custom questions' wire form, play again from a finished quiz; the sheet's defaults from the hall and a
// conversation, the guess note, the direct chat's fixed two seats, the keyboard in its segments, the cue
// of every tap, and the own question's box with its code-point limit and its caret kept across rebuilds.
#include "games/shell/game_feedback.h"
#include "games/tacit_quiz/tacit_quiz_kit.h"
#include "games/tacit_quiz/tacit_quiz_options.h"
#include "games/tacit_quiz/tacit_quiz_setup.h"
#include "games/tacit_quiz/tacit_quiz_strings.h"
#include "verad/verad_text_area.h"

#include "tacit_screens_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>

namespace kavo::test {
namespace {

using namespace kavo::tacit;

// Drives the setup sheet as a person would, by clicks, keys and pastes, and compares what it then
// holds or submits with the expected room options. Edits to the question rebuild the sheet's
// widgets, so a pointer to a box goes stale after an accepted edit; the tests look it up again by
// object name, while the drafts are read from the sheet itself. The cues the sheet plays end up in
// one list through an observed sound player. The last two tests open no sheet and check the option
// builders alone, with their clamps, trimming and play-again rules.
class TacitSetup : public TacitScreenTest {
protected:
    // Runs before each test, so the sheet opened later already has a feedback object whose cues
    // are recorded.
    TacitSetup()
    {
        auto player = std::make_shared<MethodChannelGameSoundPlayer>();
        // The observer's second callback gets the cue's name and volume; it writes into this
        // fixture, which therefore has to outlive the player's use.
        player->setObserver({{}, [this](const QString& name, double volume) { played.emplace_back(name, volume); }});
        feedback = std::make_unique<GameFeedback>(clock, player);
    }
    // Without arguments the sheet opens as from the hall; a chat object and a group size stand for
    // a conversation. The window owns the sheet through setParent, so callers delete it only when
    // they want it gone early.
    TacitQuizSetup* open(std::optional<Json> chat = std::nullopt, std::optional<int> groupSize = std::nullopt)
    {
        auto* sheet = new TacitQuizSetup(std::move(chat), groupSize, feedback.get());
        sheet->setParent(&window);
        sheet->setGeometry(window.rect());
        sheet->show();
        // The panel is laid out and the pending events run before returning, so callers find its
        // controls in place and can measure heights at once.
        sheet->layoutPanel();
        QCoreApplication::processEvents();
        return sheet;
    }
    // Searches the sheet as it is now and returns null when the control is not shown, which
    // several tests use as their check.
    static QAbstractButton* button(QWidget* sheet, const QString& key) { return sheet->findChild<QAbstractButton*>(key); }
    // The expected words come from the same text table as the sheet's, so a reworded text does not
    // break these tests.
    static QString word(const char* key, const GameTextArgs& args = {}) { return tacitTextFor(u"en", QString::fromLatin1(key), args); }

    std::unique_ptr<GameFeedback> feedback;
    std::vector<std::pair<QString, double>> played;
};

TEST_F(TacitSetup, ItsDefaultsComeFromWhereItOpens)
{
    struct Case {
        const char* name;
        std::optional<Json> chat;
        std::optional<int> groupSize;
        Json options;
        // True when the sheet should show the fixed pair of seats in place of the players buttons;
        // both halves are checked from this one flag.
        bool directTwo;
        QString go;
    };
    const Json group = Json{{"type", "group"}, {"group_id", "g1"}};
    const Json direct = Json{{"type", "direct"}, {"user_id", "u2"}};
    // The seats start from the group's size held within 2 to 6: nine members give 6 and one member
    // gives 2. The hall and the direct chat have no size and start at 2. Only the hall's options
    // lack the chat key, and only its button speaks of an invitation.
    for (const Case& c : std::vector<Case>{
             {"the hall", std::nullopt, std::nullopt, Json::parse(R"({"mode":"match","pace":"live","players":2,"theme":"couple","count":10})"),
              false, word("create_invite")},
             {"a group of nine", group, 9,
              Json::parse(R"({"mode":"match","pace":"live","players":6,"theme":"couple","count":10,"chat":{"type":"group","group_id":"g1"}})"),
              false, word("create_chat")},
             {"a group of one", group, 1,
              Json::parse(R"({"mode":"match","pace":"live","players":2,"theme":"couple","count":10,"chat":{"type":"group","group_id":"g1"}})"),
              false, word("create_chat")},
             {"a direct chat", direct, std::nullopt,
              Json::parse(R"({"mode":"match","pace":"live","players":2,"theme":"couple","count":10,"chat":{"type":"direct","user_id":"u2"}})"),
              true, word("create_chat")}}) {
        TacitQuizSetup* sheet = open(c.chat, c.groupSize);
        // Comparing dumps checks the order of the keys as well as their values. A refused submit
        // turns into "null" and fails with a readable message.
        EXPECT_EQ(sheet->submit().value_or(Json()).dump(), c.options.dump()) << c.name;
        EXPECT_EQ(sheet->findChild<QWidget*>(QStringLiteral("tacit-setup-direct-two")) != nullptr, c.directTwo) << c.name;
        EXPECT_EQ(button(sheet, QStringLiteral("tacit-players-2")) == nullptr, c.directTwo) << c.name;
        EXPECT_EQ(button(sheet, QStringLiteral("tacit-setup-go"))->text(), c.go) << c.name;
        // Takes the sheet out of the window before the next case opens its own, so they do not
        // pile up there.
        delete sheet;
    }
}

TEST_F(TacitSetup, EveryTapCuesAndTheGuessNoteFollowsThePace)
{
    TacitQuizSetup* sheet = open();
    EXPECT_EQ(sheet->findChild<QWidget*>(QStringLiteral("tacit-setup-note")), nullptr);
    button(sheet, QStringLiteral("tacit-mode-guess"))->click();
    QCoreApplication::processEvents();
    // Exactly one entry means that the tap cued once and that opening the sheet played nothing.
    ASSERT_EQ(played.size(), 1u);
    EXPECT_DOUBLE_EQ(played[0].second, 0.5);
    ASSERT_NE(sheet->findChild<QWidget*>(QStringLiteral("tacit-setup-note")), nullptr);
    // The note is drawn by a plain widget as far as this test knows, so its wording is read from
    // the accessible name.
    EXPECT_EQ(sheet->findChild<QWidget*>(QStringLiteral("tacit-setup-note"))->accessibleName(), word("note_guess_live"));
    button(sheet, QStringLiteral("tacit-pace-async"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->findChild<QWidget*>(QStringLiteral("tacit-setup-note"))->accessibleName(), word("note_guess_async"));
    button(sheet, QStringLiteral("tacit-theme-family"))->click();
    button(sheet, QStringLiteral("tacit-count-15"))->click();
    button(sheet, QStringLiteral("tacit-players-4"))->click();
    // All five choices were changed one after another, so this also shows that a later tap does
    // not reset an earlier one.
    EXPECT_EQ(sheet->submit().value_or(Json()).dump(), R"({"mode":"guess","pace":"async","players":4,"theme":"family","count":15})");
    button(sheet, QStringLiteral("tacit-mode-match"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->findChild<QWidget*>(QStringLiteral("tacit-setup-note")), nullptr);
}

TEST_F(TacitSetup, TheArrowKeysMoveInsideASegmentedControl)
{
    TacitQuizSetup* sheet = open();
    // 10 is the default count and the middle of the three segments, so there is room to move both
    // ways.
    QAbstractButton* ten = button(sheet, QStringLiteral("tacit-count-10"));
    ten->setFocus();
    QTest::keyClick(ten, Qt::Key_Right);
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->choices().count, 15);
    QAbstractButton* fifteen = button(sheet, QStringLiteral("tacit-count-15"));
    // The arrow both chooses the segment and moves the focus to it, so the next arrow goes on from
    // there.
    EXPECT_TRUE(fifteen->hasFocus());
    QTest::keyClick(fifteen, Qt::Key_Right);
    EXPECT_EQ(sheet->choices().count, 15) << "the last segment stays";
    QTest::keyClick(fifteen, Qt::Key_Left);
    // The first Left went from 15 to 10, so the second must be sent to the 10 button to reach 5.
    QTest::keyClick(button(sheet, QStringLiteral("tacit-count-10")), Qt::Key_Left);
    EXPECT_EQ(sheet->choices().count, 5);
    // Enter and Space choose a card.
    QAbstractButton* guess = button(sheet, QStringLiteral("tacit-mode-guess"));
    guess->setFocus();
    QTest::keyClick(guess, Qt::Key_Return);
    EXPECT_EQ(sheet->choices().mode, "guess");
    QAbstractButton* async = button(sheet, QStringLiteral("tacit-pace-async"));
    async->setFocus();
    QTest::keyClick(async, Qt::Key_Space);
    EXPECT_EQ(sheet->choices().pace, "async");
    EXPECT_EQ(async->accessibleName(), word("pace_async"));
}

// Builds one custom question in the form a quiz state carries it, with "Yes" and "No" unless other
// options are given. The number q is 0 in each, so only the id tells two of them apart.
Json customQuestionJson(const std::string& id, Json options = Json::array({Json{{"i", 0}, {"text", "Yes"}}, Json{{"i", 1}, {"text", "No"}}}))
{
    return Json{{"q", 0}, {"id", id}, {"custom", true}, {"text", "Q " + id}, {"options", std::move(options)}};
}

TEST_F(TacitSetup, TheOwnQuestionsAreCheckedBeforeTheRoomIsCreated)
{
    TacitQuizSetup* sheet = open();
    // Types one character at a time and finds the field anew for each, since the edit before may
    // have replaced it. A failed ASSERT leaves only this lambda, not the test.
    const auto type = [&](const QString& key, const QString& text) {
        for (const QChar c : text) {
            auto* field = sheet->findChild<QWidget*>(key);
            ASSERT_NE(field, nullptr) << key.toStdString();
            field->setFocus();
            QTest::keyClicks(field, QString(c));
            QCoreApplication::processEvents();
        }
    };
    const auto problemLine = [&](int draft) { return sheet->findChild<QWidget*>(QStringLiteral("tacit-draft-problem-%1").arg(draft)); };
    // Opening the empty section adds one draft; an untouched draft blocks creation and shows why.
    button(sheet, QStringLiteral("tacit-custom-toggle"))->click();
    ASSERT_EQ(sheet->drafts().size(), 1u);
    EXPECT_EQ(problemLine(0), nullptr) << "empty fields are not flagged before an attempt";
    // Forgets the cue of the toggle, so that what follows can only come from the refused submit.
    played.clear();
    EXPECT_FALSE(sheet->submit());
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back().first.startsWith(gameCueName(GameCue::illegal)), true) << played.back().first.toStdString();
    ASSERT_NE(problemLine(0), nullptr);
    // The line appears only after the attempt to create the room, and names the empty question
    // first although the options are empty too.
    EXPECT_EQ(static_cast<TacitFitText*>(problemLine(0))->text(), word("issue_q_empty"));
    // A link shows at once, then the fixed question and two options create the room with it.
    type(QStringLiteral("tacit-draft-q-0"), QStringLiteral("see x.com"));
    // An index of -1 points at the question itself; 0 and up point at an option. This problem is
    // there without another submit.
    EXPECT_EQ(sheet->problems()[0], (TacitCustomProblem{TacitCustomIssue::link, -1}));
    auto* question = sheet->findChild<QPlainTextEdit*>(QStringLiteral("tacit-draft-q-0"));
    ASSERT_NE(question, nullptr);
    // Clearing is an edit like any other, so the typing below looks the field up again and does
    // not go through this pointer.
    question->clear();
    type(QStringLiteral("tacit-draft-q-0"), QStringLiteral("Tea?"));
    type(QStringLiteral("tacit-draft-o-0-0"), QStringLiteral("Yes"));
    type(QStringLiteral("tacit-draft-o-0-1"), QStringLiteral(" yes"));
    // Options are compared trimmed and without regard to case: " yes" equals "Yes". The index 1
    // names the second of the pair as the one to change.
    EXPECT_EQ(sheet->problems()[0], (TacitCustomProblem{TacitCustomIssue::duplicateOption, 1}));
    // With the added mark the second option reads " yes!" and is no longer a duplicate. The
    // options below carry it trimmed, as "yes!".
    type(QStringLiteral("tacit-draft-o-0-1"), QStringLiteral("!"));
    const std::optional<Json> options = sheet->submit();
    ASSERT_TRUE(options);
    EXPECT_EQ((*options)["custom"], Json::parse(R"([{"q":"Tea?","options":["Yes","yes!"]}])"));
    // The question field takes no more than 80 code points.
    auto* field = sheet->findChild<QPlainTextEdit*>(QStringLiteral("tacit-draft-q-0"));
    field->setFocus();
    QTest::keyClicks(field, QString(100, QLatin1Char('a')));
    EXPECT_LE(tacitLength(QString::fromStdString(sheet->drafts()[0].text)), 80);
    // The removed draft leaves none; the add button stops at five.
    for (int n = 0; n < 6; ++n)
        if (auto* add = button(sheet, QStringLiteral("tacit-custom-add"))) add->click();
    // One draft was there already, so four of the six passes add one and the last two find no
    // button.
    EXPECT_EQ(sheet->drafts().size(), 5u);
    EXPECT_EQ(button(sheet, QStringLiteral("tacit-custom-add")), nullptr);
    button(sheet, QStringLiteral("tacit-draft-remove-0"))->click();
    EXPECT_EQ(sheet->drafts().size(), 4u);
    // The drafts behind the removed one move up, so number 0 exists again and its button now
    // belongs to what was the second draft.
    EXPECT_EQ(button(sheet, QStringLiteral("tacit-draft-remove-0"))->accessibleName(), word("custom_remove"));
}

// The question box of the first draft as the sheet shows it now (every edit rebuilds the sheet).
QPlainTextEdit* questionBox(QWidget* sheet) { return sheet->findChild<QPlainTextEdit*>(QStringLiteral("tacit-draft-q-0")); }
// Types one character at a time into the box shown then.
void typeQuestion(QWidget* sheet, const QString& text)
{
    // Each character goes to the box found at that moment, and the events run in between let the
    // rebuild finish before the next search.
    for (const QChar c : text) {
        QTest::keyClicks(questionBox(sheet), QString(c));
        QCoreApplication::processEvents();
    }
}

TEST_F(TacitSetup, TheQuestionIsABoxOfOneToThreeLinesWithItsHintCounterAndErrorLook)
{
    TacitQuizSetup* sheet = open();
    button(sheet, QStringLiteral("tacit-custom-toggle"))->click();
    QCoreApplication::processEvents();
    QPlainTextEdit* question = questionBox(sheet);
    ASSERT_NE(question, nullptr);
    // The named widget is the inner editor; its height and error look belong to the box around it.
    auto* box = qobject_cast<VeradTextArea*>(question->parentWidget());
    ASSERT_NE(box, nullptr) << "the design system's several-line box";
    EXPECT_EQ(question->placeholderText(), word("custom_q_hint"));
    EXPECT_EQ(question->accessibleName(), word("custom_q_hint"));
    EXPECT_EQ(question->toolTip(), QStringLiteral("0/80"));
    EXPECT_FALSE(box->hasError());
    // The question is written as the quiz shows it: 15, weight 700.
    EXPECT_EQ(question->font().pixelSize(), 15);
    EXPECT_EQ(question->font().weight(), QFont::Bold);
    // The height with one line is the measure for the later comparisons, so no pixel size is
    // written down here.
    const int one = box->height();
    // A typed line break is text: inside the question the check refuses it at once, at its end it is trimmed.
    question->setFocus();
    typeQuestion(sheet, QStringLiteral("Tea"));
    QTest::keyClick(questionBox(sheet), Qt::Key_Return);
    // The draft keeps the text as typed, line break included; trimming happens in the check and
    // when the options are built.
    EXPECT_EQ(sheet->drafts()[0].text, "Tea\n");
    // The draft may still have a problem with its empty options, so the test only rules out one at
    // the question, index -1.
    EXPECT_FALSE(sheet->problems()[0] && sheet->problems()[0]->index == -1) << "a line break at the end is trimmed away";
    typeQuestion(sheet, QStringLiteral("or coffee?"));
    question = questionBox(sheet);
    EXPECT_EQ(sheet->drafts()[0].text, "Tea\nor coffee?");
    EXPECT_EQ(sheet->problems()[0], (TacitCustomProblem{TacitCustomIssue::badCharacters, -1}));
    box = qobject_cast<VeradTextArea*>(question->parentWidget());
    EXPECT_TRUE(box->hasError());
    EXPECT_EQ(question->accessibleDescription(), word("issue_chars"));
    // "Tea" is 3, the line break 1 and "or coffee?" 10, which makes 14: the break counts against
    // the limit.
    EXPECT_EQ(question->toolTip(), QStringLiteral("14/80"));
    EXPECT_GT(box->height(), one) << "two lines";
    // Past three lines the box scrolls instead of growing.
    const int two = box->height();
    // Adds four more lines to the two, six in all, well past the three that the box may show.
    for (int n = 0; n < 4; ++n) {
        QTest::keyClick(questionBox(sheet), Qt::Key_Return);
        typeQuestion(sheet, QStringLiteral("x"));
    }
    box = qobject_cast<VeradTextArea*>(questionBox(sheet)->parentWidget());
    EXPECT_GT(box->height(), two);
    // One line adds two - one to the height, so three lines come to two + (two - one); the 2
    // leaves room for rounding.
    EXPECT_LT(box->height(), two + (two - one) + 2) << "three lines at most";
    // A line of plain text fills the box's width and wraps onto the next line.
    questionBox(sheet)->clear();
    // These 61 characters stay under the limit and hold no line break, so the added height can
    // come only from wrapping.
    typeQuestion(sheet, QStringLiteral("Which of these would you rather keep for a whole year at home"));
    box = qobject_cast<VeradTextArea*>(questionBox(sheet)->parentWidget());
    EXPECT_FALSE(box->hasError());
    EXPECT_GT(box->height(), one) << "a wrapped question shows its second line";
}

TEST_F(TacitSetup, TheQuestionBoxKeepsItsFocusAndCaretAcrossTheRebuildOfEveryEdit)
{
    TacitQuizSetup* sheet = open();
    button(sheet, QStringLiteral("tacit-custom-toggle"))->click();
    questionBox(sheet)->setFocus();
    typeQuestion(sheet, QStringLiteral("Tea coffee?"));
    QPlainTextEdit* question = questionBox(sheet);
    QTextCursor caret = question->textCursor();
    // Position 4 is just before "coffee", in the middle of the text: a rebuild that put the caret
    // at the end would scatter the next letters there.
    caret.setPosition(4);
    question->setTextCursor(caret);
    for (const QChar c : QStringLiteral("or ")) {
        QPlainTextEdit* before = questionBox(sheet);
        QTest::keyClicks(before, QString(c));
        QCoreApplication::processEvents();
        // Makes sure that the box really was replaced; otherwise the caret would be kept without
        // any restoring and the test would prove nothing.
        ASSERT_NE(questionBox(sheet), before) << "each edit rebuilds the sheet";
    }
    question = questionBox(sheet);
    EXPECT_EQ(sheet->drafts()[0].text, "Tea or coffee?");
    EXPECT_TRUE(question->hasFocus());
    // The caret started at 4 and three characters went in before it, so it stands at 7.
    EXPECT_EQ(question->textCursor().position(), 7);
    // A selection made on the rebuilt box is replaced by the next key, the caret after the new text.
    caret = question->textCursor();
    caret.setPosition(0);
    // The anchor at 0 and the position at 3 select "Tea", which Delete removes as a whole.
    caret.setPosition(3, QTextCursor::KeepAnchor);
    question->setTextCursor(caret);
    QTest::keyClick(question, Qt::Key_Delete);
    question = questionBox(sheet);
    EXPECT_EQ(sheet->drafts()[0].text, " or coffee?");
    caret = question->textCursor();
    caret.setPosition(4);
    // In " or coffee?" the range 4 to 10 is "coffee". The x takes its place at 4, which leaves the
    // caret at 5 with nothing selected.
    caret.setPosition(10, QTextCursor::KeepAnchor);
    question->setTextCursor(caret);
    QTest::keyClicks(question, QStringLiteral("x"));
    question = questionBox(sheet);
    EXPECT_EQ(sheet->drafts()[0].text, " or x?");
    EXPECT_EQ(question->textCursor().position(), 5);
    EXPECT_FALSE(question->textCursor().hasSelection());
    // Two steps left from 5 select " x" backwards, with the anchor at 5 and the position at 3.
    QTest::keyClick(question, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(question, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(questionBox(sheet), question) << "moving the caret does not rebuild";
    // The T replaces " x" at position 3, which gives " orT?" and the caret at 4, so a backward
    // selection ends like a forward one.
    QTest::keyClicks(question, QStringLiteral("T"));
    EXPECT_EQ(sheet->drafts()[0].text, " orT?");
    EXPECT_EQ(questionBox(sheet)->textCursor().position(), 4);
}

TEST_F(TacitSetup, TheQuestionBoxKeepsItsCaretWhileAnotherWindowIsActive)
{
    TacitQuizSetup* sheet = open();
    button(sheet, QStringLiteral("tacit-custom-toggle"))->click();
    questionBox(sheet)->setFocus();
    typeQuestion(sheet, QStringLiteral("Tea"));
    // A second window (another person's, on the road tests) takes the keyboard; the sheet's window keeps
    // its own focus and is typed into all the same.
    QWidget other;
    other.setGeometry(0, 0, 100, 100);
    other.show();
    other.activateWindow();
    QCoreApplication::processEvents();
    // The rest only means something if the sheet's window has really lost activation, so the test
    // stops here if it has not.
    ASSERT_EQ(QApplication::activeWindow(), &other);
    QTextCursor caret = questionBox(sheet)->textCursor();
    caret.setPosition(1);
    questionBox(sheet)->setTextCursor(caret);
    // In an inactive window setFocus only marks the box as that window's focus widget, and
    // hasFocus() stays false. A rebuild that kept the caret only for a box with hasFocus() would
    // lose it here.
    questionBox(sheet)->setFocus();
    typeQuestion(sheet, QStringLiteral("xy"));
    EXPECT_EQ(sheet->drafts()[0].text, "Txyea");
    // From position 1 the two letters lead to 3. The z typed next shows that the restored caret is
    // also the one used for typing.
    EXPECT_EQ(questionBox(sheet)->textCursor().position(), 3);
    typeQuestion(sheet, QStringLiteral("z"));
    EXPECT_EQ(sheet->drafts()[0].text, "Txyzea");
}

TEST_F(TacitSetup, TheQuestionBoxRefusesAnEditPastEightyCodePointsWholeKeepingTextAndCaret)
{
    TacitQuizSetup* sheet = open();
    button(sheet, QStringLiteral("tacit-custom-toggle"))->click();
    questionBox(sheet)->setFocus();
    // 79 code points in 80 units: an emoji outside the basic plane counts once.
    const QString full = QString(78, QLatin1Char('a')) + QString::fromUtf8("\U0001F600");
    // Goes in as a single edit, so there is one rebuild and the box must be fetched again after
    // it.
    questionBox(sheet)->insertPlainText(full);
    QPlainTextEdit* question = questionBox(sheet);
    ASSERT_EQ(QString::fromStdString(sheet->drafts()[0].text), full);
    QTextCursor caret = question->textCursor();
    caret.setPosition(10);
    question->setTextCursor(caret);
    QTest::keyClicks(question, QStringLiteral("b"));
    question = questionBox(sheet);
    // 10 + 1 + 68 letters and the emoji are 80 code points but 81 units, so a limit counted by
    // QString's size() would have refused the b.
    const QString eighty = QString(10, QLatin1Char('a')) + QLatin1Char('b') + QString(68, QLatin1Char('a')) + QString::fromUtf8("\U0001F600");
    EXPECT_EQ(QString::fromStdString(sheet->drafts()[0].text), eighty) << "80 is allowed";
    EXPECT_EQ(question->toolTip(), QStringLiteral("80/80"));
    // One more key and a line break are refused: nothing changes, the caret stays where it was.
    for (const Qt::Key key : {Qt::Key_C, Qt::Key_Return}) {
        QTest::keyClick(question, key);
        QCoreApplication::processEvents();
        // The same pointer is good for the whole loop and the pastes below because a refused edit
        // leaves the widget in place.
        EXPECT_EQ(questionBox(sheet), question) << "a refused edit does not rebuild";
        EXPECT_EQ(question->toPlainText(), eighty);
        // The caret was set to 10 and moved to 11 with the b; the two refused keys must not move
        // it further.
        EXPECT_EQ(question->textCursor().position(), 11);
        EXPECT_EQ(QString::fromStdString(sheet->drafts()[0].text), eighty);
    }
    // A paste over the limit is refused whole, its selection kept; one that fits replaces the selection.
    caret = question->textCursor();
    caret.setPosition(2);
    // Selects three characters, so a paste may bring three at most: "wxyz" would give 80 - 3 + 4 =
    // 81, while "xyz" gives 80 again.
    caret.setPosition(5, QTextCursor::KeepAnchor);
    question->setTextCursor(caret);
    QApplication::clipboard()->setText(QStringLiteral("wxyz"));
    question->paste();
    EXPECT_EQ(question->toPlainText(), eighty);
    // Anchor and position are checked apart, since a caret at 5 alone would not show that the
    // selection survived.
    EXPECT_EQ(question->textCursor().anchor(), 2);
    EXPECT_EQ(question->textCursor().position(), 5);
    EXPECT_EQ(QString::fromStdString(sheet->drafts()[0].text), eighty);
    QApplication::clipboard()->setText(QStringLiteral("xyz"));
    question->paste();
    EXPECT_EQ(QString::fromStdString(sheet->drafts()[0].text), eighty.left(2) + QStringLiteral("xyz") + eighty.mid(5));
    // The pasted text starts at 2 and is three long, so the caret ends at 5, after it.
    EXPECT_EQ(questionBox(sheet)->textCursor().position(), 5);
    // Deleting is always taken.
    QTest::keyClick(questionBox(sheet), Qt::Key_Backspace);
    // The full box loses one character, from 80 to 79, so the limit does not get in the way of
    // making room.
    EXPECT_EQ(tacitLength(QString::fromStdString(sheet->drafts()[0].text)), 79);
}

TEST_F(TacitSetup, TabWalksTheControlsInReadingOrder)
{
    TacitQuizSetup* sheet = open();
    QStringList order;
    QWidget* start = button(sheet, QStringLiteral("tacit-setup-rules"));
    ASSERT_NE(start, nullptr);
    // The focus chain is a ring of all the window's widgets. The walk begins at the rules button
    // and stops when it is back there or has 22 names.
    for (QWidget* at = start; order.size() < 22; at = at->nextInFocusChain()) {
        // Keeps just the quiz's named controls that Tab can reach, each once; inner widgets and
        // those focused only by click are passed over.
        if (at->objectName().startsWith(QStringLiteral("tacit-")) && (at->focusPolicy() & Qt::TabFocus) && !order.contains(at->objectName()))
            order << at->objectName();
        if (at->nextInFocusChain() == start) break;
    }
    QStringList wanted{QStringLiteral("tacit-setup-rules"), QStringLiteral("tacit-mode-match"), QStringLiteral("tacit-mode-guess"),
                       QStringLiteral("tacit-pace-live"), QStringLiteral("tacit-pace-async")};
    for (const char* theme : tacitThemeIds) wanted << QStringLiteral("tacit-theme-") + QLatin1String(theme);
    for (const char* count : {"5", "10", "15"}) wanted << QStringLiteral("tacit-count-") + QLatin1String(count);
    for (int players = 2; players <= 6; ++players) wanted << QStringLiteral("tacit-players-%1").arg(players);
    wanted << QStringLiteral("tacit-custom-toggle");
    // Checked first, so that a list that came out too short stops the test before the two are
    // compared.
    ASSERT_GE(order.size(), wanted.size());
    // Only the beginning is compared: what follows the toggle for own questions is left open.
    EXPECT_EQ(order.mid(0, wanted.size()), wanted);
}

TEST_F(TacitSetup, RoomOptionsHaveOneFormWithOptionalCustomAndChat)
{
    TacitRoomChoices choices;
    // Without own questions and without a chat the two keys are left out altogether, not sent as
    // empty or null.
    EXPECT_EQ(tacitRoomOptions(choices).dump(), R"({"mode":"match","pace":"live","players":2,"theme":"couple","count":10})");
    choices.players = 9;
    // The wide space U+3000, the tab and the no-break space U+00A0 all count as space at the ends,
    // in the question as in its options.
    choices.custom = {TacitCustomQuestion{"\u3000 Tea?\t", {" Tea ", "Coffee\u00a0"}}};
    choices.chat = tacitGroupChat("g7");
    const Json options = tacitRoomOptions(choices);
    // 9 is brought down to 6 and, further below, 1 is raised to 2; the choices themselves are not
    // checked for this range beforehand.
    EXPECT_EQ(options["players"], 6);
    EXPECT_EQ(options["custom"], Json::parse(R"([{"q":"Tea?","options":["Tea","Coffee"]}])"));
    EXPECT_EQ(options["chat"].dump(), R"({"type":"group","group_id":"g7"})");
    choices.players = 1;
    EXPECT_EQ(tacitRoomOptions(choices)["players"], 2);
    EXPECT_EQ(tacitDirectChat("u2").dump(), R"({"type":"direct","user_id":"u2"})");
    // U+0085 is not trimmed; inner spaces stay.
    EXPECT_EQ(tacitTrim("\u0085 a  b \u2029"), "\u0085 a  b");
    EXPECT_EQ(tacitTrim(" \ufeff "), "");
}

TEST_F(TacitSetup, PlayingAgainCarriesTheQuizsOwnQuestionsChatCountThemeAndSeats)
{
    struct Case {
        const char* name;
        // The finished quiz in the form it arrives, before parsing; cases give only the keys that
        // matter to them, and the others take their defaults.
        Json state;
        Json wanted;
    };
    Json seven = Json::array();
    // Seven different ids, so that the limit of five is what shortens the list and not the removal
    // of repeated questions.
    for (int n = 0; n < 7; ++n) seven.push_back(customQuestionJson("c" + std::to_string(n)));
    // The options arrive as C, A, B with the indexes 2, 0, 1; the expected order A, B, C follows
    // the index, not the arrival.
    const Json shuffled = Json::array({Json{{"i", 2}, {"text", "C"}}, Json{{"i", 0}, {"text", "A"}}, Json{{"i", 1}, {"text", "B"}}});
    // The seats come from whichever list the state has: four in present give 4, three scores give
    // 3, seven rematch entries are held to 6, and none gives 2. A count of 7 becomes 10 and the
    // theme "space" becomes "general". The bank question is dropped, as it is not marked custom,
    // and c1 is taken once though two lists hold it. Ids given as numbers turn into strings, and a
    // direct chat without another user loses its chat key.
    for (const Case& c : std::vector<Case>{
             {"empty lists", Json::object(), Json::parse(R"({"mode":"match","pace":"live","players":2,"theme":"general","count":10})")},
             {"a question in the history and the questions once",
              Json{{"mode", "guess"}, {"pace", "async"}, {"theme", "bestie"}, {"count", 5}, {"present", {true, true, true, true}},
                   {"history", Json::array({customQuestionJson("c1")})},
                   {"questions", Json::array({customQuestionJson("c1"), Json{{"id", "bank"}, {"text", "Bank"}}})}},
              Json::parse(R"({"mode":"guess","pace":"async","players":4,"theme":"bestie","count":5,
                              "custom":[{"q":"Q c1","options":["Yes","No"]}]})")},
             {"five of seven", Json{{"history", seven}, {"count", 7}, {"theme", "space"}},
              Json{{"mode", "match"}, {"pace", "live"}, {"players", 2}, {"theme", "general"}, {"count", 10},
                   {"custom", Json::array({Json{{"q", "Q c0"}, {"options", {"Yes", "No"}}}, Json{{"q", "Q c1"}, {"options", {"Yes", "No"}}},
                                           Json{{"q", "Q c2"}, {"options", {"Yes", "No"}}}, Json{{"q", "Q c3"}, {"options", {"Yes", "No"}}},
                                           Json{{"q", "Q c4"}, {"options", {"Yes", "No"}}}})}}},
             {"options sorted by their index", Json{{"history", Json::array({customQuestionJson("s", shuffled)})}, {"count", 15}},
              Json::parse(R"({"mode":"match","pace":"live","players":2,"theme":"general","count":15,
                              "custom":[{"q":"Q s","options":["A","B","C"]}]})")},
             {"the direct chat's other user", Json{{"chat", Json{{"type", "direct"}, {"users", {"me", 42}}}}, {"scores", {1, 2, 3}}},
              Json::parse(R"({"mode":"match","pace":"live","players":3,"theme":"general","count":10,
                              "chat":{"type":"direct","user_id":"42"}})")},
             {"a direct chat with only oneself", Json{{"chat", Json{{"type", "direct"}, {"users", {"me", "me"}}}}},
              Json::parse(R"({"mode":"match","pace":"live","players":2,"theme":"general","count":10})")},
             {"a group chat", Json{{"chat", Json{{"type", "group"}, {"group_id", 9}}}, {"rematch", {false, false, false, false, false, false, false}}},
              Json::parse(R"({"mode":"match","pace":"live","players":6,"theme":"general","count":10,
                              "chat":{"type":"group","group_id":"9"}})")}}) {
        // "me" is the player's own user id; the direct chat's partner is the first thing in its
        // users that differs from it.
        EXPECT_EQ(tacitRepeatOptions(TacitView::parse(c.state), "me").dump(), c.wanted.dump()) << c.name;
    }
}

} // namespace
} // namespace kavo::test
