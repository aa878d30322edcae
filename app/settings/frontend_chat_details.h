// The details page of a one-to-one conversation: the contact's note, the safety code, the history search,
// the jump to the first message, the background, bubbles and font of the conversation, clearing the
// history and blocking the contact. It closes with the action the conversation screen is to take.
#pragma once

#include "model/contact.h"
#include "session/screen_context.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace kavo {

class VeradSettingsRow;

// The conversation's editors the details page opens in place, each a page of its own over the view the
// personalisation registers: the contact note and the chat background.
enum class ChatDetailEditor { note, background };

// The jump card's title, its own in each language.
[[nodiscard]] QString chatHistoryFirstTitle(AppLanguage language);

class FrontendChatDetails final : public QWidget {
    Q_OBJECT
public:
    FrontendChatDetails(const ScreenContext& context, Contact contact, QWidget* parent = nullptr);

    // The entry of the state's contacts with the page's id (it carries the latest note and key), else the
    // page's own.
    [[nodiscard]] Contact shownContact() const;

private:
    void refresh();
    void choose(const QString& result);
    void openEditor(ChatDetailEditor editor);
    QCoro::Task<void> editThenRefresh(ChatDetailEditor editor);
    void openFonts();
    void openBubbles();

    ScreenContext context_;
    Contact contact_;
    VeradSettingsRow* note_ = nullptr;
    VeradSettingsRow* safety_ = nullptr;
    VeradSettingsRow* first_ = nullptr;
    VeradSettingsRow* background_ = nullptr;
    VeradSettingsRow* bubbles_ = nullptr;
    VeradSettingsRow* block_ = nullptr;
};

// Pushes the editor on the navigator of `from` (the context's when it has none) and completes when it is
// closed.
QCoro::Task<void> openChatDetailEditor(QWidget* from, ScreenContext context, Contact contact, ChatDetailEditor editor);

// Pushes the details of the conversation with the contact on the navigator of `from` (the context's when
// it has none) and answers what the user chose: "safety", "search", "first", "clear" or "block"; none when
// the page was closed otherwise. "block" never comes on a linked computer.
QCoro::Task<std::optional<QString>> openFrontendChatDetails(QWidget* from, ScreenContext context, Contact contact);

} // namespace kavo
