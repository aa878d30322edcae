// The preview of picked media before they are sent: a grid of numbered thumbnails with a remove button
// each, a large view of one draft (a picture to pan and zoom, a video to play), and a send button that
// counts the drafts and hands them over once. It shows nothing while the app is in the background or
// locked, and never deletes a file.
#pragma once

#include "media/chat_media_draft.h"
#include "platform/video_player.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace kavo {

class AppState;
class VeradRoundButton;

// The window height × 0.88, at most 820.
[[nodiscard]] int chatMediaPreviewSheetHeight(int windowHeight);
// The grid width ÷ 120 px, rounded down, within 3..6.
[[nodiscard]] int chatMediaPreviewColumns(double gridWidth);
// "Send (3)": the label and the count.
[[nodiscard]] QString chatMediaPreviewSendText(const QString& label, int count);
// Minutes, a colon and two-digit seconds; 0:00 without a length.
[[nodiscard]] QString chatMediaPreviewDuration(std::optional<std::chrono::microseconds> duration);

// Videos show their first frame from the state's video preview cache (none on the desktop: the glyph).
struct ChatMediaPreviewServices {
    // The players of the large view.
    VideoPlayerFactory players;
};

class ChatMediaPreviewSheet final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCell = 120;
    static constexpr int kThumbnailWidth = 240;
    static constexpr int kLargeWidth = 1400;
    static constexpr int kMaxHeight = 820;

    struct Setup {
        QList<ChatMediaDraft> drafts;
        std::optional<QString> selectionLabel;
        bool offerOriginal = false;
        // Receives the drafts to send; none: the sheet closes itself with them.
        std::function<void(QList<ChatMediaDraft>)> onSelected;
        // Closes the sheet, or the page that holds it, without a result.
        std::function<void()> onClose;
        ChatMediaPreviewServices services;
    };

    ChatMediaPreviewSheet(AppState& state, Setup setup, QWidget* parent = nullptr);
    ~ChatMediaPreviewSheet() override;

    [[nodiscard]] const QList<ChatMediaDraft>& drafts() const { return drafts_; }
    [[nodiscard]] std::optional<int> openIndex() const { return open_; }
    [[nodiscard]] bool usable() const;
    [[nodiscard]] bool sent() const { return sent_; }
    [[nodiscard]] int columns() const { return columns_; }
    [[nodiscard]] bool bodyShown() const;
    [[nodiscard]] QPushButton* sendButton() const { return send_; }

    void open(int index);
    void showGrid();
    // Removes the draft at the index and shows the grid.
    void remove(int index);
    void sendDrafts();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class Thumbnail;
    class Cell;
    class LargePreview;
    void rebuild();
    void rebuildGrid();
    void dropCells();
    void placeCells();

    AppState& state_;
    Setup setup_;
    QList<ChatMediaDraft> drafts_;
    std::optional<int> open_;
    bool sent_ = false;
    bool originalChoice_ = false;
    int columns_ = 3;
    VeradRoundButton* back_;
    QLabel* title_;
    QStackedWidget* body_;
    QScrollArea* gridScroll_;
    QWidget* grid_;
    QList<Cell*> cells_;
    QWidget* largeHolder_;
    QPointer<LargePreview> large_;
    QPushButton* send_;
};

// The sheet as a modal bottom sheet of the context's window: the drafts to send, or none when closed.
QCoro::Task<std::optional<QList<ChatMediaDraft>>> showChatMediaPreviewSheet(QWidget* context, AppState& state,
                                                                           ChatMediaPreviewSheet::Setup setup);

} // namespace kavo
