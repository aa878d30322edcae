// The road of a voice message between two roots against the development server run as a program: ana's
// microphone says a recording of pocketsphinx-testdata (2.99 s of read speech) into the program's own
// recorder and encoder, and she stops the take a few seconds after it ended; the message arrives at ben
// with the length of the audio it holds, in his bubble, hers and both lists' previews. Each converts it to
// text from the bubble's menu through the program's speech engine (ben's window loses the focus meanwhile)
// and closes the conversation; the transcript is there again when they open it (transcripts are kept for
// the run, in memory).
#include "conversation/conversation_neighbours.h"
#include "conversation/message_bubble.h"
#include "platform/speech/speech_engine.h"
#include "tests/e2e/devserver_roots_fixture.h"
#include "tests/voice/recording_capture.h"
#include "tests/voice/speech_recordings.h"
#include "voice/voice_message_bar.h"
#include "voice/voice_transcription_ui.h"

#include <QContextMenuEvent>
#include <QLabel>

namespace kavo::test {
namespace {

const QString kRecording = QStringLiteral("sense_and_sensibility_01_austen_64kb-0880");

class DevServerRootsVoice : public DevServerRootsRoad {
protected:
    void SetUp() override
    {
        DevServerRootsRoad::SetUp();
        if (!speechEngineLinked()) GTEST_SKIP() << "this build links no speech engine";
        ana.voiceDevices.recorders = recordingRecorders(speechRecording(kRecording));
    }

    // The sent voice message of the conversation's rows; none while it is still pending.
    static std::optional<ChatMessage> voiceMessage(ConversationPage* chat)
    {
        for (const store::MessageRecord& message : chat->rows())
            if (isVoiceMessage(*message) && !message->id.startsWith(QStringLiteral("pending-"))) return *message;
        return std::nullopt;
    }
    static QString shownLength(const Person& person, const ChatMessage& message)
    {
        auto* bar = person.shown<VoiceMessageBar>(QStringLiteral("voice-bar-") + message.id);
        auto* length = bar ? bar->findChild<QLabel*>(QStringLiteral("voice-bar-duration")) : nullptr;
        return length ? length->text() : QString();
    }
    // The bubble's menu opened by a right click, and "Convert to text".
    void convertToText(const Person& person, const ChatMessage& message)
    {
        auto* bar = person.shown<VoiceMessageBar>(QStringLiteral("voice-bar-") + message.id);
        MessageBubble* bubble = nullptr;
        for (QWidget* up = bar; up && !bubble; up = up->parentWidget()) bubble = qobject_cast<MessageBubble*>(up);
        ASSERT_NE(bubble, nullptr);
        QWidget* surface = bubble->surface();
        const QPoint middle = surface->rect().center();
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, middle, surface->mapToGlobal(middle));
        QCoreApplication::sendEvent(surface, &rightClick);
        ASSERT_NO_FATAL_FAILURE(tap(person, QStringLiteral("voice-transcribe")));
    }
    // The transcript the message's line shows; empty while it shows none.
    static QString shownTranscript(const Person& person, const ChatMessage& message)
    {
        auto* line = person.shown<VoiceTranscriptText>(QStringLiteral("voice-transcript-") + message.id);
        if (!line || line->shown() != VoiceTranscriptText::Shown::text) return {};
        auto* body = line->findChild<QLabel*>(QStringLiteral("voice-transcript-body"));
        return body ? body->accessibleName() : QString();
    }
};

TEST_F(DevServerRootsVoice, AVoiceMessageArrivesWithItsLengthAndKeepsItsTranscriptWhenReopened)
{
    ASSERT_NO_FATAL_FAILURE(installBoth());
    ConversationPage* anaChat = openConversation(ana, ben);
    ASSERT_NE(anaChat, nullptr);

    // Ana: the composer's microphone, the recorder's record button; the take outlasts its audio.
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("chat-send-voice-button")));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("voice-recorder-record")));
    QLabel* clock = nullptr;
    ASSERT_TRUE(later([&] {
        clock = ana.shown<QLabel>(QStringLiteral("voice-recorder-clock"));
        return clock && clock->text() == QStringLiteral("0:01");
    }, 5)) << (clock ? clock->text().toStdString() : "no clock");
    (void)later([] { return false; }, 4);
    ASSERT_EQ(clock->text(), QStringLiteral("0:05"));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("voice-recorder-record")));
    // Stopped, the clock shows what the file holds.
    EXPECT_TRUE(later([&] { return clock->text() == QStringLiteral("0:02"); }, 5)) << clock->text().toStdString();
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("voice-recorder-send")));

    ASSERT_TRUE(later([&] { return ben.shown<VeradConversationRow>(QStringLiteral("conversation-row-") + ana.id) != nullptr; }));
    ConversationPage* benChat = openConversation(ben, ana);
    ASSERT_NE(benChat, nullptr);
    std::optional<ChatMessage> received;
    ASSERT_TRUE(later([&] { return (received = voiceMessage(benChat)) && !shownLength(ben, *received).isEmpty(); }))
        << printed.toStdString();
    ASSERT_TRUE(received->media && received->media->durationMs);
    EXPECT_NEAR(double(*received->media->durationMs), 2990.0, 50.0);
    EXPECT_EQ(shownLength(ben, *received).toStdString(), "3″");
    std::optional<ChatMessage> sent;
    ASSERT_TRUE(later([&] { return (sent = voiceMessage(anaChat)) && !shownLength(ana, *sent).isEmpty(); }));
    EXPECT_EQ(shownLength(ana, *sent).toStdString(), "3″");

    // Each converts it to text from the bubble's menu, closes the conversation and opens it again.
    for (Person* person : {&ben, &ana}) {
        Person& reader = *person;
        const Person& peer = person == &ben ? ana : ben;
        const ChatMessage& message = person == &ben ? *received : *sent;
        SCOPED_TRACE(reader.name.toStdString());
        ASSERT_NO_FATAL_FAILURE(convertToText(reader, message));
        if (person == &ben) {
            // Ben looks at ana's window while the engine listens: his, still on screen, goes on converting.
            ana.root->activateWindow();
            emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        }
        // The engine works in real time, a fifth of a second for each second of the clock: room for a loaded machine.
        QString transcript;
        ASSERT_TRUE(later([&] { return !(transcript = shownTranscript(reader, message)).isEmpty(); }, 150)) << printed.toStdString();
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        EXPECT_LE(wordErrorRate(speechTranscript(kRecording), transcript), kSpeechWordErrorBound) << transcript.toStdString();

        // The list's preview gives the length; the line shows the same transcript once the chat is back.
        ASSERT_TRUE(reader.root->navigator()->pop());
        QWidget* preview = nullptr;
        EXPECT_TRUE(later([&] {
            preview = reader.shown(QStringLiteral("conversation-preview-") + peer.id);
            return preview && preview->accessibleName() == QStringLiteral("Voice message 0:03");
        })) << (preview ? preview->accessibleName().toStdString() : "no preview");
        ConversationPage* chat = openConversation(reader, peer);
        ASSERT_NE(chat, nullptr);
        std::optional<ChatMessage> shown;
        EXPECT_TRUE(later([&] { return (shown = voiceMessage(chat)) && shownTranscript(reader, *shown) == transcript; }, 10))
            << "shown: " << (shown ? shownTranscript(reader, *shown).toStdString() : "no voice message");
    }
}

} // namespace
} // namespace kavo::test
