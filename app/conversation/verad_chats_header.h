// The chats header above the conversation list: the large "Chats" title, the "More" button with its menu
// (contact requests with their count, help and support), the add-contact button, the group chat button on
// a primary session, and the search field whose text the list follows. Ctrl+F puts the keyboard in the
// search field.
#pragma once

#include "session/screen_context.h"
#include "verad/verad_overlay_host.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLineEdit;

namespace kavo {

class HomeSearch;
class VeradCircleButton;
class VeradGlyphIcon;
class VeradRoundButton;

// The search field: a raised rounded box with the search glyph before the text and, while there is text,
// the clear button.
class VeradSearchField final : public QWidget {
    Q_OBJECT
public:
    VeradSearchField(const ScreenContext& context, HomeSearch& search, QWidget* parent = nullptr);

    [[nodiscard]] QLineEdit* field() const { return field_; }
    [[nodiscard]] VeradRoundButton* clearButton() const { return clear_; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    ScreenContext context_;
    HomeSearch& search_;
    QLineEdit* field_;
    VeradGlyphIcon* glyph_;
    VeradRoundButton* clear_;
};

class VeradChatsHeader final : public QWidget {
    Q_OBJECT
public:
    VeradChatsHeader(const ScreenContext& context, HomeSearch& search, QWidget* parent = nullptr);

    [[nodiscard]] QWidget* title() const;
    [[nodiscard]] VeradCircleButton* moreButton() const { return more_; }
    [[nodiscard]] VeradCircleButton* addContactButton() const { return add_; }
    // None on a linked computer.
    [[nodiscard]] VeradCircleButton* groupButton() const { return group_; }
    [[nodiscard]] VeradSearchField* searchField() const { return search_; }
    // The title's pixel size: 34 on windows at least 480 px high, else 22; times the text scale up to 1.3,
    // then down to fit beside the buttons.
    [[nodiscard]] double titleSize() const;

    // Opens the "More" menu under the button and acts on the choice; completes when the menu closed.
    QCoro::Task<void> showMore(QWidget* button);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Title;
    void follow();
    void arrange();
    [[nodiscard]] int requestCount() const;
    static QCoro::Task<void> runMore(QPointer<VeradChatsHeader> self, QPointer<QWidget> button);

    ScreenContext context_;
    Title* title_;
    VeradCircleButton* more_;
    VeradCircleButton* add_;
    VeradCircleButton* group_ = nullptr;
    VeradSearchField* search_;
};

// The "More" menu: two entries of 48 px under the button it was opened from; its result is the value of
// the chosen entry ("requests" or "help").
class VeradChatsMoreMenu final : public VeradOverlay {
    Q_OBJECT
public:
    VeradChatsMoreMenu(const ScreenContext& context, QRect under, int requestCount);

    [[nodiscard]] QRect panelRect() const override;
    [[nodiscard]] QRect placement(QSize host) const override;
    void layoutPanel() override;

protected:
    void paintVeil(QPainter& painter) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QRect under_;
    QList<QAbstractButton*> entries_;
};

} // namespace kavo
