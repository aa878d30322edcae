// The full-screen viewer of a conversation's pictures, opened on a tapped picture. It reads the pictures
// around the current one 16 at a time and keeps a window of at most 64; each page decodes its picture
// within a pixel budget and zooms it; a read-once picture's countdown starts only once it was decoded and
// is shown in front. Pages turn with the arrow keys, the vertical wheel (not while zoomed), the previous
// and next buttons shown on hover, the accessible scroll actions and a touch drag; a mouse drag pans a
// zoomed picture and never turns a page. Esc and the close button close it, and so does any change of
// the session, the lock, the foreground or the account's private data. Pictures that expire, are
// recalled or withdrawn leave the window.
#pragma once

#include "base/clock.h"
#include "model/chat_message.h"
#include "store/history_query.h"
#include "store/message_window.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QPointer>
#include <QPointF>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kavo {

class AppState;
class GalleryImagePage;
namespace media {
class ChatGallerySources;
}
class VeradAnimation;
class VeradOverlayHost;
class VeradRoundButton;
struct ChatGalleryServices;

class ChatImageGallery final : public QWidget {
    Q_OBJECT
public:
    static constexpr int windowLimit = 64;
    static constexpr int pageSize = 16;
    static constexpr int turnMilliseconds = 180;
    // The route the gallery is pushed under: this and a serial, so that two galleries are told apart.
    static constexpr const char* routePrefix = "kavos-gallery:";

    struct Edges {
        bool left = true;
        bool right = true;
        friend bool operator==(const Edges&, const Edges&) = default;
    };

    ChatImageGallery(AppState& state, std::shared_ptr<const ChatGalleryServices> services, ChatMessage message,
                     QString path, double aspect, QWidget* parent = nullptr);
    ~ChatImageGallery() override;

    // The route name this gallery is to be pushed under.
    [[nodiscard]] const QString& routeName() const { return routeName_; }

    [[nodiscard]] const store::MessageList& window() const { return messages_; }
    [[nodiscard]] const QString& currentId() const { return currentId_; }
    [[nodiscard]] int currentIndex() const;
    [[nodiscard]] bool loading() const { return loading_; }
    [[nodiscard]] bool zoomed() const { return zoomed_; }
    [[nodiscard]] bool scrolling() const { return scrolling_; }
    [[nodiscard]] bool startReached() const { return startReached_; }
    [[nodiscard]] bool endReached() const { return endReached_; }
    [[nodiscard]] bool closing() const { return closing_; }
    [[nodiscard]] bool hasPendingWindow() const { return pendingWindow_.has_value(); }
    [[nodiscard]] std::uint64_t windowGeneration() const { return windowGeneration_; }
    [[nodiscard]] const QSet<QString>& readStartedIds() const { return readStarted_; }
    [[nodiscard]] QStringList presentationIds() const;
    [[nodiscard]] Edges currentEdges() const { return edges_; }
    // Paging exists: the window holds at least two pictures (the touch drag and the page-turn actions).
    [[nodiscard]] bool canTurnPages() const { return messages_.size() >= 2; }
    // The page position in pages (fractional while a turn runs).
    [[nodiscard]] double position() const { return position_; }

    [[nodiscard]] GalleryImagePage* page(const QString& messageId) const;
    [[nodiscard]] GalleryImagePage* currentPage() const { return page(currentId_); }
    [[nodiscard]] QWidget* closeButton() const;
    [[nodiscard]] QWidget* previousButton() const;
    [[nodiscard]] QWidget* nextButton() const;
    // Whether the previous and next buttons are drawn (the pointer is over the gallery or one has focus).
    [[nodiscard]] bool turnButtonsRevealed() const;

    // Whether the gallery may show anything: alive, in the foreground, unlocked, and the session, the lock
    // and the token it opened under unchanged.
    [[nodiscard]] bool available() const;
    // Its route is on top of its navigator and no dialog covers it.
    [[nodiscard]] bool routeCurrent() const;

    // Goes from the current page by delta, animated in 180 ms, when the target is in the window.
    void turnPage(int delta);
    // Ends a running page turn at its target.
    void settle();
    // The page-turn actions screen readers offer ("Scroll Left", "Scroll Right"); none without paging.
    [[nodiscard]] QStringList pageTurnActions() const;
    void doPageTurnAction(const QString& action);
    // The close button's and Esc's back.
    void dismiss();

signals:
    // The window, the current page or the paging state changed.
    void presentationChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Presentation {
        double aspect = 1;
        QString path;
    };
    struct ZoomState {
        Edges edges;
        bool zoomed = false;
    };
    struct TouchDrag {
        bool tracking = false;
        bool accepted = false;
        bool rejected = false;   // a second finger came first: the pinch is the picture's
        bool panning = false;    // the drag is the zoomed picture's pan
        QPointF start;
        QPointF last;
        double startPosition = 0;
        double pinchDistance = 0;
        std::vector<std::pair<qint64, double>> samples; // time (ms) and x
    };

    [[nodiscard]] bool visibleNow(const ChatMessage& message) const;
    [[nodiscard]] int indexOf(const QString& id) const;
    [[nodiscard]] int direction() const { return isRightToLeft() ? -1 : 1; }
    void stateChanged();
    void scheduleExpiry();
    void replaceWindow(store::MessageList list);
    void trimPresentations();
    void loadNeighbors();
    static QCoro::Task<void> runLoadNeighbors(QPointer<ChatImageGallery> gallery);
    static QCoro::Task<store::MessageList> readPage(QPointer<ChatImageGallery> gallery, store::MessageRecord anchor,
                                                    bool older);
    void close();
    void rebuildPages();
    void buildPages();
    void layoutPages();
    void setPosition(double position);
    void scrollStarted();
    void scrollEnded();
    void pageChanged(int index);
    void animateTo(int index);
    void turnFinished();
    void zoomReported(const QString& id, bool zoomed);
    void edgesReported(const QString& id, bool left, bool right);
    void routeMaybeChanged();
    void overlayDismissed();
    void updateButtons();
    void updateAccessibleName();
    void touch(QEvent* event);
    void releaseDrag();
    [[nodiscard]] bool dragAccepts(double dx) const;

    AppState& state_;
    std::shared_ptr<const ChatGalleryServices> services_;
    Clock& clock_;
    QString routeName_;
    QString peerId_;
    QString heldPath_;
    QPointer<media::ChatGallerySources> sources_;

    store::MessageList messages_;
    QString currentId_;
    std::uint64_t lockGeneration_ = 0;
    std::uint64_t sessionGeneration_ = 0;
    std::optional<QString> session_;
    bool loading_ = false;
    bool zoomed_ = false;
    bool scrolling_ = false;
    bool startReached_ = false;
    bool endReached_ = false;
    std::optional<store::MessageList> pendingWindow_;
    ClockTimer expiry_;
    bool closing_ = false;
    std::uint64_t windowGeneration_ = 0;
    std::map<QString, Presentation> presentations_;
    QSet<QString> readStarted_;
    Edges edges_;
    std::map<QString, ZoomState> zoomStates_;

    double position_ = 0;
    int turnTarget_ = -1;
    VeradAnimation* turn_ = nullptr;
    double turnFrom_ = 0;
    std::map<QString, GalleryImagePage*> pages_;
    TouchDrag drag_;
    QElapsedTimer lastTap_;
    QPointF lastTapAt_;
    int wheelTurn_ = 0;
    bool hovered_ = false;
    bool routeCurrentSeen_ = false;
    QPointer<VeradOverlayHost> overlayHost_;

    VeradRoundButton* close_ = nullptr;
    VeradRoundButton* previous_ = nullptr;
    VeradRoundButton* next_ = nullptr;
};

} // namespace kavo
