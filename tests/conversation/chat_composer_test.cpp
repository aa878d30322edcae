// The composer bar: Enter and its exceptions, the formatter on user edits only, the round button's
// states, the growth of the text area, the tab order and the names.
#include "conversation/chat_composer.h"
#include "conversation/chat_text_limit.h"
#include "conversation/composer_send_request.h"

#include "tests/verad/verad_widget_fixture.h"
#include "verad/verad_buttons.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>

namespace kavo::test {
namespace {

// Drives a real composer with key clicks, input method events, the clipboard and the mouse, and
// counts what its callbacks report. A user's edit goes from the field through the formatter, which
// raises limits when it has to cut; Enter and the round button end in the send or voice callback.
// The callbacks only count, so the text stays in the field after a send. A test calls make first,
// which shows the composer and focuses its field; a second make replaces the composer but leaves
// the counters as they are.
class ComposerTest : public VeradWidgetTest {
protected:
    void make(bool withVoice = true, bool large = false)
    {
        VeradComposerOptions options;
        options.barKey = "chat-composer-bar";
        options.fieldKey = "chat-message-input";
        options.attachKey = "chat-attach-button";
        options.sendKey = "chat-send-voice-button";
        options.hint = "Message";
        options.attachTooltip = "Attach media";
        options.attach = [this] { ++attaches; };
        options.sendTooltip = "Send";
        options.send = [this] { ++sends; };
        options.voiceTooltip = "Record voice";
        // Without this callback the round button has nothing to do while there is no text, which
        // gives the disabled mode.
        if (withVoice) options.voice = [this] { ++voices; };
        // The lambda below holds the formatter by shared pointer, so it lives as long as any copy
        // of that lambda.
        const auto formatter = std::make_shared<ChatTextLimitFormatter>(false, [this] { ++limits; });
        options.formatters = {[formatter](const ChatEditValue& a, const ChatEditValue& b) { return formatter->formatEditUpdate(a, b); }};
        options.largeControls = large;
        composer = std::make_unique<VeradComposer>(std::move(options));
        composer->resize(420, composer->sizeHint().height());
        showExposed(*composer);
        // A widget has the keyboard focus only in the active window, so the window is activated
        // before the field asks for it.
        composer->activateWindow();
        field()->setFocus();
    }
    ChatComposerField* field() const { return composer->field(); }
    void type(const QString& text) { QTest::keyClicks(field(), text); }

    std::unique_ptr<VeradComposer> composer;
    int sends = 0;
    int voices = 0;
    int attaches = 0;
    int limits = 0;
};

// Enter reports a send and puts no line break into the text, while Shift+Enter does the reverse.
// Numpad Enter arrives with the keypad modifier, so the check for modifiers has to let that one
// through.
TEST_F(ComposerTest, EnterSendsAndShiftEnterBreaksTheLine)
{
    make();
    type("hi");
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(field()->text(), "hi") << "the screen clears the field when it sends";
    QTest::keyClick(field(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(sends, 2) << "numpad Enter sends like Enter";
    QTest::keyClick(field(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(sends, 2);
    EXPECT_EQ(field()->text(), "hi\n");
    QTest::keyClick(field(), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(field(), Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(sends, 2) << "Enter with a modifier does not send";
}

// A text that is taken comes back trimmed and empties the field. A refused one comes back empty
// and leaves the field exactly as it was, outer spaces included, so the user loses nothing.
TEST_F(ComposerTest, TheSendTakesATrimmedTextThatFitsAndLeavesARefusedOneInTheField)
{
    using Refusal = ComposerSendRequest::Refusal;
    // Longer than a group envelope holds, shorter than a one-to-one one.
    const QString between(int(kChatGroupEnvelopeBound), QLatin1Char('x'));
    // The same text of kChatGroupEnvelopeBound characters stands in two rows, so the group flag
    // alone decides whether it is taken.
    const struct {
        const char* name;
        QString text;
        bool group;
        Refusal refusal;
        QString sent;
    } cases[] = {
        {"trimmed", QStringLiteral("  hi there \n"), false, Refusal::none, QStringLiteral("hi there")},
        {"blank", QStringLiteral(" \n\t "), false, Refusal::empty, QString()},
        {"blank in a group", QStringLiteral("   "), true, Refusal::empty, QString()},
        {"fits one-to-one", between, false, Refusal::none, between},
        {"too long for a group", between, true, Refusal::tooLong, QString()},
    };
    ChatComposerField field;
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        // Set as program text, so it replaces what a refused case left behind and does not pass
        // the edit formatter.
        field.setProgramText(item.text);
        const ComposerSendRequest request = takeComposerText(field, item.group);
        EXPECT_EQ(request.refusal, item.refusal);
        EXPECT_EQ(request.text, item.sent);
        EXPECT_EQ(field.text(), item.refusal == Refusal::none ? QString() : item.text);
    }
}

// While an input method composes, Enter belongs to it and must not send. The uncommitted "ni" is
// no part of the text yet; the commit event ends the composition and brings the character, and the
// next Enter sends it.
TEST_F(ComposerTest, EnterOnBlankTextOrDuringACompositionDoesNothing)
{
    make();
    type("   ");
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(sends, 0);
    EXPECT_EQ(field()->text(), "   ");

    field()->clear();
    QInputMethodEvent preedit(QStringLiteral("ni"), {});
    QCoreApplication::sendEvent(field(), &preedit);
    ASSERT_TRUE(field()->isComposing());
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(sends, 0);
    // A default event has an empty preedit, so sending it with a commit string also ends the
    // composition.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("你"));
    QCoreApplication::sendEvent(field(), &commit);
    EXPECT_FALSE(field()->isComposing());
    EXPECT_EQ(field()->text(), "你");
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(sends, 1);
}

// The cap for a user's edit is 24075 characters here. Each edit that is cut or refused adds one to
// limits; program text and deletions add none.
TEST_F(ComposerTest, UserEditsPassTheFormatterAndProgramTextDoesNot)
{
    make();
    field()->setProgramText(QString(24073, QLatin1Char('a')));
    EXPECT_EQ(limits, 0);
    QApplication::clipboard()->setText(QStringLiteral("bcdef"));
    field()->paste();
    // Room is left for 24075 - 24073 = 2 characters, so of "bcdef" only "bc" goes in and the cut
    // is reported once.
    EXPECT_EQ(field()->text(), QString(24073, QLatin1Char('a')) + "bc");
    EXPECT_EQ(field()->textCursor().position(), 24075);
    EXPECT_EQ(limits, 1);
    // The field is full now, so the key adds nothing but is still reported.
    type("x");
    EXPECT_EQ(field()->text().size(), 24075);
    EXPECT_EQ(limits, 2);

    field()->setProgramText(QString(30000, QLatin1Char('a')));
    EXPECT_EQ(field()->text().size(), 30000) << "text the program sets is not cut";
    // The text stays far over the cap after this key, so the formatter must compare with the old
    // text and not just with the cap.
    QTest::keyClick(field(), Qt::Key_Backspace);
    EXPECT_EQ(field()->text().size(), 29999) << "deleting is always allowed";
    EXPECT_EQ(limits, 2);

    field()->setProgramText(QString(24075, QLatin1Char('a')));
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("日本"));
    QCoreApplication::sendEvent(field(), &commit);
    EXPECT_EQ(field()->text().size(), 24075) << "an input method's commit is an edit of the user";
    EXPECT_EQ(limits, 3);
}

// With text the round button sends, without it it records, and with neither text nor a voice
// callback it is disabled. Glyph and tooltip change together with the mode.
TEST_F(ComposerTest, TheRoundButtonFollowsTheText)
{
    make();
    VeradRoundButton* button = composer->sendButton();
    EXPECT_EQ(composer->mode(), VeradComposer::Mode::voice);
    EXPECT_EQ(button->glyph(), VeradGlyph::mic);
    EXPECT_EQ(button->toolTip(), "Record voice");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(voices, 1);
    type("  ");
    EXPECT_EQ(composer->mode(), VeradComposer::Mode::voice) << "spaces alone are no text";
    type("ok");
    EXPECT_EQ(composer->mode(), VeradComposer::Mode::send);
    EXPECT_EQ(button->glyph(), VeradGlyph::send);
    EXPECT_EQ(button->toolTip(), "Send");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(sends, 1);

    // This destroys the first composer, and the button pointer from above goes with it; from here
    // on the button is asked for anew.
    make(false);
    EXPECT_EQ(composer->mode(), VeradComposer::Mode::disabled);
    EXPECT_FALSE(composer->sendButton()->isEnabled());
    // An empty action disables the attach button.
    composer->setAttachAction({});
    EXPECT_FALSE(composer->attachButton()->isEnabled());
}

// The touch margin counts twice in the area's height: 44 + 2 * 2 = 48 for one line and 140 + 2 * 2
// = 144 at most. With large controls the margin is 0 and the same limits are 48 and 140.
TEST_F(ComposerTest, TheTextAreaGrowsToItsMaximumAndThenScrolls)
{
    make();
    EXPECT_DOUBLE_EQ(VeradComposer::touchMargin(false), 2);
    EXPECT_DOUBLE_EQ(VeradComposer::touchMargin(true), 0);
    EXPECT_DOUBLE_EQ(composer->areaHeight(), 48) << "one line: c + 2m";
    field()->setProgramText("one\ntwo\nthree");
    const double three = composer->areaHeight();
    EXPECT_GT(three, 48);
    EXPECT_LT(three, composer->maxAreaHeight());
    // Forty line ends make 41 lines, far more than the maximum holds.
    field()->setProgramText(QString("line\n").repeated(40));
    EXPECT_DOUBLE_EQ(composer->areaHeight(), 144);
    EXPECT_EQ(field()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

    make(true, true);
    EXPECT_DOUBLE_EQ(composer->areaHeight(), 48);
    EXPECT_DOUBLE_EQ(composer->maxAreaHeight(), 140);
}

// Counts the paints of the widgets it watches.
class ComposerPaintCount final : public QObject {
public:
    explicit ComposerPaintCount(std::initializer_list<QWidget*> widgets)
    {
        // The filter takes no ownership, and Qt drops it when this object is destroyed.
        for (QWidget* widget : widgets) widget->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        // False lets the paint go on to the widget; true would swallow it and change what is
        // measured.
        return false;
    }
};

TEST_F(ComposerTest, AComposerAtRestPaintsNoMore)
{
    // The bar measures the text while it paints; the measure must not repaint the field.
    for (const QString& text : {QString(), QStringLiteral("hi there"), QStringLiteral("one\ntwo\nthree")}) {
        SCOPED_TRACE(text.toStdString());
        make();
        field()->setProgramText(text);
        // The paints that follow showing the window and setting the text are let through first, so
        // that the counter sees the composer at rest.
        for (int round = 0; round < 20; ++round) QCoreApplication::processEvents();
        // The viewport is watched as well, because a scroll area's content is painted there and
        // not on the field itself.
        ComposerPaintCount count{composer.get(), field(), field()->viewport()};
        for (int round = 0; round < 20; ++round) QCoreApplication::processEvents();
        EXPECT_EQ(count.paints, 0);
    }
}

// The object names are the keys given in the options. Each tooltip doubles as the accessible name,
// and the field takes its name from the hint.
TEST_F(ComposerTest, TabOrderKeysAndNames)
{
    make();
    EXPECT_EQ(composer->objectName(), "chat-composer-bar");
    EXPECT_EQ(field()->objectName(), "chat-message-input");
    EXPECT_EQ(composer->attachButton()->objectName(), "chat-attach-button");
    EXPECT_EQ(composer->sendButton()->objectName(), "chat-send-voice-button");
    composer->attachButton()->setFocus(Qt::TabFocusReason);
    // The key goes to whichever widget has the focus, so each step starts where the last one
    // ended.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), field());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), composer->sendButton());
    for (QWidget* button : {static_cast<QWidget*>(composer->attachButton()), static_cast<QWidget*>(composer->sendButton())})
        EXPECT_EQ(button->toolTip(), button->accessibleName());
    EXPECT_EQ(field()->accessibleName(), "Message");
    QTest::mouseClick(composer->attachButton(), Qt::LeftButton);
    EXPECT_EQ(attaches, 1);
}

TEST_F(ComposerTest, FocusingTheComposer)
{
    make();
    composer->attachButton()->setFocus();
    ASSERT_FALSE(field()->hasFocus());
    // The first call moves the focus to the field; a call when the field already has it must leave
    // it there.
    veradFocusComposer(field());
    EXPECT_TRUE(field()->hasFocus());
    veradFocusComposer(field()); // asks for the on-screen keyboard; the desktop has none
    EXPECT_TRUE(field()->hasFocus());
}

} // namespace
} // namespace kavo::test
