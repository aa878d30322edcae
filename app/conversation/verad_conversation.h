// The frame of a conversation page and its history controls: the safe area that knows whether an
// on-screen keyboard is open, the viewport that keeps very low windows usable, the readable column
// inset, the jump-to-latest button with its unseen count, the earlier and newer history buttons, and the
// highlight of the row a history jump brought into view.
#pragma once

#include "texts/app_language.h"
#include "verad/verad_buttons.h"

#include <QAbstractButton>
#include <QMargins>
#include <QObject>
#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace kavo {

class AppState;
class VeradAnimation;

// The window's metrics as a page sees them: the safe-area padding and the bottom view inset an on-screen
// keyboard takes. A desktop window has no on-screen keyboard, so the inset stays 0 unless a platform layer
// (or a test) sets it.
class ChatWindowMetrics final : public QObject {
    Q_OBJECT
public:
    ChatWindowMetrics() = default;
    // The state's metrics, made on first use.
    [[nodiscard]] static ChatWindowMetrics& of(AppState& state);

    [[nodiscard]] QMargins padding() const { return padding_; }
    [[nodiscard]] int bottomViewInset() const { return bottomViewInset_; }
    void setPadding(QMargins padding);
    void setBottomViewInset(int inset);

signals:
    void changed();

private:
    QMargins padding_;
    int bottomViewInset_ = 0;
};

// Pads its content by the safe area at the top and the sides always, and at the bottom only while the
// keyboard is closed (an open keyboard already lifts the content).
class ChatViewportSafeArea final : public QWidget {
    Q_OBJECT
public:
    ChatViewportSafeArea(ChatWindowMetrics& metrics, QWidget* content, QWidget* parent = nullptr);
    [[nodiscard]] bool keyboardOpen() const { return keyboardOpen_; }
    [[nodiscard]] QWidget* content() const { return content_; }

signals:
    void keyboardOpenChanged(bool open);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void metricsChanged();
    void relayout();

    ChatWindowMetrics& metrics_;
    QWidget* content_;
    bool keyboardOpen_ = false;
};

// Below 240 px of height the content keeps 240 px inside a view scrolled to its bottom (the composer
// shows first); otherwise it fills the viewport. The content always stands under "chat-viewport-content".
class ConstrainedChatViewport final : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumContentHeight = 240;

    explicit ConstrainedChatViewport(QWidget* content, QWidget* parent = nullptr);
    [[nodiscard]] QWidget* content() const { return content_; }
    [[nodiscard]] QScrollArea* scrollArea() const { return scroll_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QScrollArea* scroll_;
    QWidget* content_;
    bool pinned_ = true;
};

// 0 when embedded in the home's pane, and for compact and medium windows; else half the width beyond 720.
[[nodiscard]] double chatPageReadableInset(double windowWidth, bool embedded);
[[nodiscard]] double chatPageReadableInset(const QWidget* context, bool embedded);

// The floating button that returns to the newest message, with the count of unseen arrivals 6 px outside
// its top end corner. Showing and hiding fade and scale on the pop motion; hidden, it lets every pointer
// event through and is out of the tab order.
class VeradJumpToLatest final : public VeradRoundButton {
    Q_OBJECT
public:
    VeradJumpToLatest(QString label, std::function<void()> action, QWidget* parent = nullptr);

    // Fades in or out on the pop motion; not animated, it shows the end at once.
    void setShown(bool visible, bool animated = true);
    [[nodiscard]] bool isShown() const { return shown_; }
    // The count and, when there is one, the unseen label ("3 new messages") joined to the label.
    void setUnseen(int count, const QString& unseenLabel = {});
    [[nodiscard]] int unseen() const { return count_; }
    [[nodiscard]] double opacity() const;
    [[nodiscard]] double scale() const;
    // The badge's rectangle, or an empty one without a count.
    [[nodiscard]] QRectF badgeRect() const;

    // The label in the language: "Jump to latest message".
    [[nodiscard]] static QString labelFor(AppLanguage language);

protected:
    void paintButton(QPainter& painter) override;
    void themeChanged() override;

private:
    void syncLabel();

    QString label_;
    QString unseenLabel_;
    std::function<void()> action_;
    int count_ = 0;
    bool shown_ = false;
    VeradAnimation* opacity_;
    VeradAnimation* scale_;
};

// Puts the jump button in the end corner of the transcript's area: 14 px and the readable inset from the
// end side, 12 px above the bottom, over the list.
void placeVeradJumpToLatest(VeradJumpToLatest& jump, const QRect& area, double inset, Qt::LayoutDirection direction);

// The row that loads the next or the previous window of history: a progress circle while loading, else
// an icon button with its tooltip in the interface language.
class HistoryPageButton final : public QWidget {
    Q_OBJECT
public:
    HistoryPageButton(AppLanguage language, bool newer, std::function<void()> action, QWidget* parent = nullptr);

    void setLoading(bool loading);
    [[nodiscard]] bool isLoading() const { return loading_; }
    [[nodiscard]] QAbstractButton* button() const { return button_; }
    [[nodiscard]] static QString tooltipFor(AppLanguage language, bool newer);

    [[nodiscard]] QSize sizeHint() const override { return {200, 48}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool loading_ = false;
    QAbstractButton* button_;
};

// The rows a conversation page stacks under its transcript: the newer-history row, hidden while the
// window reaches the newest end, and the holder of the reply preview, hidden until a reply starts.
struct ConversationLowerRows {
    HistoryPageButton* newer = nullptr;
    QWidget* replyHolder = nullptr;
};
ConversationLowerRows addConversationLowerRows(QVBoxLayout* column, AppLanguage language, std::function<void()> loadNewer,
                                               const QString& newerKey, const QString& replyKey);

// Wraps a row; highlighted, the row stands in an 8 px rounded box of the soft accent and carries the page's
// one anchor key, so the page can find it and scroll to it.
class ChatHistoryAnchor final : public QWidget {
public:
    ChatHistoryAnchor(QWidget* row, QString anchorKey, QWidget* parent = nullptr);

    void setHighlighted(bool highlighted);
    [[nodiscard]] bool isHighlighted() const { return highlighted_; }
    [[nodiscard]] QWidget* row() const { return row_; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return row_->hasHeightForWidth(); }
    [[nodiscard]] int heightForWidth(int width) const override { return row_->heightForWidth(width); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* row_;
    QString anchorKey_;
    bool highlighted_ = false;
};

} // namespace kavo
