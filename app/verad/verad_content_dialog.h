// A dialog whose content is more than a message: a title, a scrolling column that the owner fills (and
// may replace while it is open) and a row of actions at its end, on the dialog card of the theme, which
// it follows while it is open.
#pragma once

#include "verad/verad_overlay_host.h"

#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;

namespace kavo {

class VeradDialogPanel;

class VeradContentDialog : public VeradOverlay {
    Q_OBJECT
public:
    // The dialog's object name is the key; the panel is announced by the title.
    VeradContentDialog(QWidget* context, const QString& title, const QString& key);
    ~VeradContentDialog() override;

    // Replaces the content; the dialog takes it. The focus stays where it was when it was outside it.
    void setContent(QWidget* content);
    [[nodiscard]] QWidget* content() const { return content_; }
    // A filled button is the main action, which Enter presses unless an action has the focus; others are
    // text buttons.
    // Actions line up at the end in the order they were added.
    QPushButton* addAction(const QString& label, const QString& key, bool filled);

    [[nodiscard]] QRect panelRect() const override;
    void layoutPanel() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The theme above the dialog changed; the card and title follow by themselves, content built from
    // the theme is built again here.
    virtual void themeChanged() {}

private:
    void applyTheme();

    VeradDialogPanel* panel_ = nullptr;
    QLabel* title_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QHBoxLayout* actions_ = nullptr;
    QPushButton* mainAction_ = nullptr;
    double minWidth_ = 280;
    double maxWidth_ = 560;
};

} // namespace kavo
