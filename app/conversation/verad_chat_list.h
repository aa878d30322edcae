// The conversation list of the chats tab: one row per contact and per listed group, newest activity
// first, narrowed by the search text the chats header shares; the skeleton while the first contact
// refresh runs; the empty states; a pull or F5 refreshes everything. Rows are found again by their keys
// when the order changes, so each keeps its state; outbox changes refill rows without sorting again.
#pragma once

#include "conversation/verad_conversation_preview.h"
#include "home/home_conversations.h"
#include "session/screen_context.h"
#include "verad/verad_painted_button.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace kavo {

class ChatOutbox;
class HomeSearch;
class UserAvatar;
class VeradEnterTransition;
class VeradGlyphIcon;
class VeradUnreadBadge;

class VeradConversationRow final : public VeradPaintedButton {
    Q_OBJECT
public:
    VeradConversationRow(const ScreenContext& context, HomeItem item, bool selected, QWidget* parent = nullptr);

    // The contact's id, or "group:" and the group's id.
    [[nodiscard]] QString peer() const { return homeConversationPeer(item_); }
    [[nodiscard]] const HomeItem& item() const { return item_; }
    [[nodiscard]] const VeradConversationRowValues& values() const { return values_; }
    [[nodiscard]] const QString& title() const { return title_; }
    // Takes the item and reads its values from the state again.
    void refill(HomeItem item);

    [[nodiscard]] QSize sizeHint() const override;
    // A row never shrinks: the list scrolls instead.
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintButton(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();
    void restyle();

    ScreenContext context_;
    HomeItem item_;
    QString title_;
    VeradConversationRowValues values_;
    UserAvatar* avatar_ = nullptr;
    QWidget* time_;
    QWidget* preview_;
    VeradGlyphIcon* failed_;
    VeradGlyphIcon* sending_;
    VeradGlyphIcon* flame_;
    VeradUnreadBadge* badge_;
    // The new-showcase tag of a contact with a notice.
    VeradPaintedButton* showcaseTag_ = nullptr;
};

class VeradConversationList final : public QWidget {
    Q_OBJECT
public:
    // The storage key its scroll position is kept under, on the navigator it lives on.
    static constexpr const char* kScrollKey = "v2-chat-list";

    VeradConversationList(const ScreenContext& context, HomeSearch& search, QWidget* parent = nullptr);
    ~VeradConversationList() override;

    // The rows in the order shown.
    [[nodiscard]] QList<VeradConversationRow*> rows() const;
    [[nodiscard]] VeradConversationRow* row(const QString& key) const;
    [[nodiscard]] bool entrancePlayed() const { return entrancePlayed_; }
    [[nodiscard]] bool refreshing() const { return refreshing_; }
    [[nodiscard]] QScrollArea* scrollArea() const { return scroll_; }
    // The pull's refresh: everything the account shows, once at a time.
    void refresh();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] bool handleKey(QKeyEvent* event);
    // The inputs from the state again, then the rows.
    void reload();
    // The rows for the search text, in the order's answer.
    void rebuild();
    // The values of the rows on show, in their places (outbox changes).
    void refill();
    void highlight();
    void watchOutbox();
    [[nodiscard]] bool loading() const;
    static QCoro::Task<void> runRefresh(QPointer<VeradConversationList> self);

    ScreenContext context_;
    HomeSearch& search_;
    HomeListInputs inputs_;
    std::unique_ptr<HomeConversationOrder> order_;
    QScrollArea* scroll_;
    QWidget* content_;
    QVBoxLayout* column_;
    QWidget* status_;
    QWidget* skeleton_ = nullptr;
    QWidget* empty_ = nullptr;
    bool emptySearching_ = false;
    // Row key to its entrance wrapper; the wrapper holds the row.
    std::map<QString, VeradEnterTransition*> shown_;
    QPointer<ChatOutbox> outbox_;
    QMetaObject::Connection outboxChanged_;
    bool entrancePlayed_ = false;
    bool refreshing_ = false;
    std::optional<int> pullFrom_;
    std::optional<int> pendingScroll_;
    bool restoringScroll_ = false;
};

// Six placeholder rows while the first refresh runs; hidden from accessibility (the list names it).
class VeradListSkeleton final : public QWidget {
    Q_OBJECT
public:
    explicit VeradListSkeleton(QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Nothing to show: no match for the search, or no contacts yet with the add-contact action.
class VeradChatsEmpty final : public QWidget {
    Q_OBJECT
public:
    VeradChatsEmpty(const ScreenContext& context, bool searching, QWidget* parent = nullptr);
    [[nodiscard]] bool searching() const { return searching_; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The tile, the texts and the button as one block, centred.
    [[nodiscard]] int blockHeight() const;
    [[nodiscard]] int blockTop() const;

    ScreenContext context_;
    bool searching_;
    QString title_;
    QString body_;
    QAbstractButton* add_ = nullptr;
};

// Opens the add-contact sheet the registry provides (the header's and the empty state's action).
void showAddContactSheet(QWidget* from, const ScreenContext& context);

} // namespace kavo
