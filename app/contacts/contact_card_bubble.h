// A contact card inside a conversation: who the card introduces (cover, avatar, name, signature and the
// first showcase thumbnails, from the account's public preview), the sender's note and the invitation to
// view and add the contact. Any failure of the preview leaves the placeholder look.
#pragma once

#include "contacts/contact_card.h"
#include "contacts/contact_preview.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>

class QVBoxLayout;

namespace kavo {

class AppState;

class ContactCardBubble final : public QWidget {
    Q_OBJECT
public:
    ContactCardBubble(AppState& state, ContactCardLink card, QWidget* parent = nullptr);

    [[nodiscard]] const ContactCardLink& card() const { return card_; }
    [[nodiscard]] const std::optional<ContactPreview>& preview() const { return preview_; }
    [[nodiscard]] bool loading() const { return loading_; }

    [[nodiscard]] QSize sizeHint() const override;
    // Opens the add-contact sheet for the card's account.
    void open();

signals:
    // The preview's request ended (with or without a preview).
    void loaded();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static QCoro::Task<void> load(QPointer<ContactCardBubble> self);
    void sessionChanged();
    void rebuild();
    [[nodiscard]] int columnWidth() const;

    AppState& state_;
    const ContactCardLink card_;
    std::optional<QString> token_;
    std::uint64_t generation_ = 0;
    std::optional<ContactPreview> preview_;
    bool loading_ = false;
    int builtWidth_ = 0;
    QVBoxLayout* column_;
};

} // namespace kavo
