// The header of a conversation page: the thread's two lines, the back its place offers, and what the kind
// of conversation puts beside them (the avatar, the buttons, the controls at the end), remade only when
// something it shows changed. The one-to-one and the group conversation each give their own face.
#pragma once

#include "conversation/conversation_page_place.h"
#include "conversation/conversation_thread.h"
#include "texts/app_language.h"

#include <QString>
#include <QStringList>

class QVBoxLayout;
class QWidget;

namespace kavo {

class VeradConversationHeader;
struct VeradConversationHeaderOptions;

class ConversationHeaderFace {
public:
    ConversationHeaderFace() = default;
    ConversationHeaderFace(const ConversationHeaderFace&) = delete;
    ConversationHeaderFace& operator=(const ConversationHeaderFace&) = delete;
    virtual ~ConversationHeaderFace() = default;

    // The header's key, its back's key on a pushed page and what that back's pop is called in the log.
    [[nodiscard]] virtual QString headerKey() const = 0;
    [[nodiscard]] virtual QString backKey() const = 0;
    [[nodiscard]] virtual const char* backName() const = 0;
    // What else the header's look depends on: when it changes, the header is remade.
    [[nodiscard]] virtual QStringList looks() const = 0;
    // The avatar, the title's action, the buttons and the trailing controls.
    virtual void fill(VeradConversationHeaderOptions& options) = 0;
    // The header was made: what its buttons allow now.
    virtual void made(VeradConversationHeader& header) {}
};

class ConversationHeaderSlot {
public:
    ConversationHeaderSlot(QWidget* page, ConversationHeaderFace& face) : page_(page), face_(face) {}

    // Puts a new header at the top of `column` when what it shows changed, or always with `force`; true
    // when it made one.
    bool refresh(QVBoxLayout* column, const ThreadHeading& heading, const ConversationHeaderPlace& place, bool pane,
                 AppLanguage language, bool force = false);
    [[nodiscard]] VeradConversationHeader* header() const { return header_; }

private:
    QWidget* page_;
    ConversationHeaderFace& face_;
    QString signature_;
    VeradConversationHeader* header_ = nullptr;
};

} // namespace kavo
