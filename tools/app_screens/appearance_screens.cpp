// The appearance pickers, pages and sheets as the real root shows them: the settings' appearance pages,
// the chat details' bubbles, fonts and background, and the composer's quick emoji.
#include "app_screens_fixture.h"

#include "appearance/views/conversation_background_sheet.h"
#include "base/async.h"
#include "conversation/conversation_page.h"
#include "conversation/direct_conversation.h"
#include "entry/kavo_private_chat_app.h"
#include "session/chat_backgrounds.h"
#include "session/screen_context.h"
#include "settings/verad_settings_destinations.h"
#include "verad/verad_filter_bar.h"
#include "verad/verad_navigator.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QStandardPaths>
#include <QVBoxLayout>

using namespace kavo;

namespace app_screens {
namespace {

// Ends the transitions of every navigator under the root, not just the root's own, since a pane or
// tab may have one too. The first settling lets pages that are still being opened appear, so that
// there is something to finish; the last one lays out the result.
void settleAppearance(KavoPrivateChatApp& root)
{
    settle();
    for (VeradNavigator* navigator : root.findChildren<VeradNavigator*>()) navigator->finishTransition();
    finishScreenAnimations(root);
    settle();
}

// Without a row the picture is of the appearance page itself; with one it is of whatever that row
// opens.
void openAppearance(KavoPrivateChatApp& root, const char* row)
{
    openSettingsDestination(root, VeradSettingsDestination::appearance);
    if (row) tapSettingsRow(root, QString::fromLatin1(row));
}

// Takes the way through the chat details, as the primary account, so the pickers appear for Noor's
// conversation and not for the whole app.
void openDetailsEntry(KavoPrivateChatApp& root, const char* row)
{
    openChatDetails(root, false);
    tapSettingsRow(root, QString::fromLatin1(row));
}

// Switches a picker that is already open to another of its tabs. If there is no button with the
// key, nothing is clicked and the picker is only settled.
void clickTab(KavoPrivateChatApp& root, const char* key)
{
    if (auto* tab = root.findChild<QAbstractButton*>(QString::fromLatin1(key))) tab->click();
    settleAppearance(root);
}

// A sunset picture stored as Noor's chat background.
void storeBackground(KavoPrivateChatApp& root)
{
    // A fixed name in the temporary folder: each run writes over the last one's picture instead of
    // leaving more files behind.
    const QString file = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).filePath(QStringLiteral("kavo-screens-background.png"));
    QImage picture(1200, 800, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, 800);
    sky.setColorAt(0, QColor(0xFF8A5B));
    sky.setColorAt(0.6, QColor(0xFFC97A));
    sky.setColorAt(1, QColor(0x3B4A7A));
    // A new QImage has undefined pixels, so the gradient has to cover the whole picture.
    painter.fillRect(picture.rect(), sky);
    painter.setBrush(QColor(0xFFF1C1));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(600, 520), 140, 140);
    // The painter lets go of the image before it is saved.
    painter.end();
    picture.save(file);
    AppState& state = root.state();
    ChatBackgroundFiles* files = state.features().chatBackgroundFiles;
    // Without the feature or without contacts there is nobody to store a background for, so signIn
    // has to come first.
    if (!files || state.contacts().contacts.isEmpty()) return;
    const QString peerId = state.contacts().contacts.front().id;
    fireAndForget(setChatBackgroundFor(state, *files, peerId, file), "the screens' background");
    // The picture is prepared on a worker.
    for (int i = 0; i < 250 && !chatBackgroundPathFor(state, peerId); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    settle();
}

// The background is stored before the conversation opens, so the page behind the sheet already has
// it. The sheet is shown here directly from the root, unlike the inline one, which is reached
// through the chat details.
void showModalBackgroundSheet(KavoPrivateChatApp& root)
{
    signIn(root, false);
    receive(root, {});
    storeBackground(root);
    openContact(root, 0);
    settleAppearance(root);
    VeradNavigator* navigator = root.navigator();
    if (!navigator || root.state().contacts().contacts.isEmpty()) return;
    const ScreenContext context{root.state(), root.state().clock(), *navigator, {}};
    // The coroutine takes everything as parameters and captures nothing. Parameters are copied
    // into its frame, while captures would live in the lambda object, which is gone at the end of
    // this statement although the sheet stays open.
    fireAndForget([](QWidget* from, ScreenContext c, Contact contact) -> QCoro::Task<void> {
        auto showing = showConversationBackgroundSheet(from, c, std::move(contact), {});
        (void)co_await std::move(showing);
    }(&root, context, root.state().contacts().contacts.front()), "the background sheet");
    settleAppearance(root);
}

void showEmojiPanel(KavoPrivateChatApp& root)
{
    signIn(root, false);
    receive(root, {});
    openContact(root, 0);
    settleAppearance(root);
    // Toggling opens the panel because the conversation was only just opened; a second toggle
    // would close it again.
    if (ConversationPage* chat = chatOf(root)) chat->toggleEmojiPanel();
    settleAppearance(root);
}

} // namespace

// The names here are the ones --only takes and the files carry. Heights differ so that the longer
// lists, such as the themes at 1400, get more of their rows into the picture.
void addAppearanceScreens(std::map<QString, Fixture>& fixtures)
{
    const QSize wide{1100, 820};
    fixtures[QStringLiteral("appearance-preview")] = {wide, [](KavoPrivateChatApp& r) { openAppearance(r, nullptr); }};
    fixtures[QStringLiteral("theme-picker")] = {{1100, 1400}, [](KavoPrivateChatApp& r) { openAppearance(r, "preference-theme"); }};
    fixtures[QStringLiteral("mode-picker")] = {wide, [](KavoPrivateChatApp& r) { openAppearance(r, "preference-mode"); }};
    fixtures[QStringLiteral("font-preferences-interface")] = {{1100, 1100}, [](KavoPrivateChatApp& r) {
        openAppearance(r, "preference-interface-fonts");
    }};
    fixtures[QStringLiteral("bubble-picker-own")] = {{900, 1200}, [](KavoPrivateChatApp& r) { openDetailsEntry(r, "chat-detail-bubbles"); }};
    fixtures[QStringLiteral("bubble-picker-received")] = {{900, 1200}, [](KavoPrivateChatApp& r) {
        openDetailsEntry(r, "chat-detail-bubbles");
        // The picker is opened first and its tab changed afterwards, which is the only difference
        // from the screen of the own bubbles.
        clickTab(r, "style-incoming");
    }};
    fixtures[QStringLiteral("font-targets")] = {{900, 720}, [](KavoPrivateChatApp& r) { openDetailsEntry(r, "chat-detail-fonts"); }};
    fixtures[QStringLiteral("font-preferences")] = {{900, 1100}, [](KavoPrivateChatApp& r) {
        openDetailsEntry(r, "chat-detail-fonts");
        // One level deeper than font-targets: the row tapped here is on the page that the first
        // tap opened.
        tapSettingsRow(r, QStringLiteral("font-target-both"));
    }};
    fixtures[QStringLiteral("background-sheet-inline")] = {{900, 720}, [](KavoPrivateChatApp& r) {
        openDetailsEntry(r, "chat-detail-background");
    }};
    fixtures[QStringLiteral("background-sheet")] = {{900, 1000}, [](KavoPrivateChatApp& r) { showModalBackgroundSheet(r); }};
    fixtures[QStringLiteral("emoji-panel")] = {{900, 720}, [](KavoPrivateChatApp& r) { showEmojiPanel(r); }};
}

} // namespace app_screens
