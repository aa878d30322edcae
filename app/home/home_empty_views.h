// The home's plain views for what no screen folder has put in HomeViews yet: a conversation that shows its name (with the back control an
// embedded one shows), and a tab that shows its title over the empty state.
#pragma once

#include "home/home_views.h"
#include "session/screen_context.h"

#include <QWidget>

class QAbstractButton;

namespace kavo {

class HomeConversationStandIn final : public QWidget {
    Q_OBJECT
public:
    HomeConversationStandIn(const ScreenContext& context, HomeConversationTarget target, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();

    ScreenContext context_;
    HomeConversationTarget target_;
    QAbstractButton* back_;
};

class HomeEmptyTab final : public QWidget {
    Q_OBJECT
public:
    // The title's text key and the tab's stable key.
    HomeEmptyTab(const ScreenContext& context, QString titleKey, const QString& key, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ScreenContext context_;
    QString titleKey_;
};

} // namespace kavo
