// The home's own chats header and conversation list, used until the conversation screen puts its own in
// HomeViews: a search field under the title, and one row per item with its shown name, a placeholder
// avatar and the unread badge. Rows open through openHomeConversation and are keyed as the conversation
// list keys them ("conversation-row-", "group-conversation-", badges "avatar-unread-").
#pragma once

#include "home/home_conversations.h"
#include "session/screen_context.h"

#include <QAbstractButton>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace kavo {

class HomeSearch;
class VeradTextField;

class HomeChatsHeader final : public QWidget {
    Q_OBJECT
public:
    HomeChatsHeader(const ScreenContext& context, HomeSearch& search, QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void retext();

    ScreenContext context_;
    VeradTextField* field_;
};

// The unread count of one conversation, announced with the hints' label.
class HomeUnreadBadge final : public QWidget {
    Q_OBJECT
public:
    HomeUnreadBadge(const QString& peer, int count, const QString& label, QWidget* parent = nullptr);
    [[nodiscard]] int count() const { return count_; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int count_;
};

class HomeConversationRow final : public QAbstractButton {
    Q_OBJECT
public:
    HomeConversationRow(const ScreenContext& context, HomeItem item, QString name, int unread, QWidget* parent = nullptr);

    [[nodiscard]] const HomeItem& item() const { return item_; }
    void setSelected(bool selected);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ScreenContext context_;
    HomeItem item_;
    QString name_;
    HomeUnreadBadge* badge_ = nullptr;
    bool selected_ = false;
};

class HomeConversationList final : public QWidget {
    Q_OBJECT
public:
    HomeConversationList(const ScreenContext& context, HomeSearch& search, QWidget* parent = nullptr);

    [[nodiscard]] QList<HomeConversationRow*> rows() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Reads the inputs from the state again and prepares their order.
    void reload();
    // Shows the order's answer for the search.
    void rebuild();
    void highlight();

    ScreenContext context_;
    HomeSearch& search_;
    // Read on every change of the state, searched again on every change of the search.
    HomeListInputs inputs_;
    std::unique_ptr<HomeConversationOrder> order_;
    QScrollArea* scroll_;
    QWidget* content_;
    QVBoxLayout* column_;
    QWidget* empty_ = nullptr;
};

} // namespace kavo
