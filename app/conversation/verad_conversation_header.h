// The top bar of a conversation page: an optional back button, the avatar with the title and an optional
// subtitle (one tappable area), and a row of round action buttons; the header-size avatar of a contact
// or a group; and the rule that tells a page when its window is too narrow for the call buttons.
#pragma once

#include "model/contact.h"
#include "texts/app_language.h"
#include "verad/verad_glyphs.h"
#include "verad/verad_page_header.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace kavo {

class VeradRoundButton;

struct VeradConversationHeaderOptions {
    QString title;
    double titleLeastSize = 0; // a title too long draws smaller, down to this size, before it is cut (0: never)
    QWidget* leading = nullptr; // as a rule a VeradConversationAvatar; the header takes it
    QString subtitle;
    std::function<void()> back;
    QString backKey;
    std::function<void()> titleAction;
    QString titleKey;
    std::vector<VeradHeaderAction> actions;
    std::vector<QWidget*> trailing;
    double extraInset = 0;
    bool pane = false;
    AppLanguage language = AppLanguage::en;
};

// The avatar of a contact (its UserAvatar, clipped round) or, without one, of a group (a rounded square
// in the soft accent with the community illustration), 40 px across.
class VeradConversationAvatar final : public QWidget {
public:
    explicit VeradConversationAvatar(std::optional<Contact> contact, QWidget* parent = nullptr);
    [[nodiscard]] bool isGroup() const { return !contact_.has_value(); }
    [[nodiscard]] QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<Contact> contact_;
    QWidget* avatar_ = nullptr; // the contact's UserAvatar, painted through a round clip
};

class VeradConversationHeader final : public QWidget {
    Q_OBJECT
public:
    explicit VeradConversationHeader(VeradConversationHeaderOptions options, QWidget* parent = nullptr);

    // Unbounded width; 76 px high in a pane, else 64.
    [[nodiscard]] static QSize preferredSize(bool pane);

    [[nodiscard]] VeradRoundButton* backButton() const { return back_; }
    [[nodiscard]] QWidget* titleArea() const { return titleArea_; }
    [[nodiscard]] const std::vector<VeradRoundButton*>& actionButtons() const { return actions_; }
    [[nodiscard]] const VeradConversationHeaderOptions& options() const { return options_; }
    void setSubtitle(const QString& subtitle);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    void syncLooks();

    VeradConversationHeaderOptions options_;
    VeradRoundButton* back_ = nullptr;
    QWidget* titleArea_ = nullptr;
    std::vector<VeradRoundButton*> actions_;
};

// Compact below 360 px, never from 430 px; between, when the text scale makes 17 px text more than 22 px.
[[nodiscard]] bool veradCompactConversationHeader(double windowWidth, double textScale);
// The same for the window and the text scale of the context.
[[nodiscard]] bool veradCompactConversationHeader(const QWidget* context);

} // namespace kavo
