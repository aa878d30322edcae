// The quoted block of an answered message: above the composer while a reply is written and at the top of
// every reply bubble. It shows the message only while it may be shown (in front, unlocked, the same
// session, not recalled or withdrawn, before its read-once deadline), summarises it in one line by kind,
// loads a thumbnail for pictures and videos only while its list rests, and reads "Original message
// unavailable" otherwise.
#pragma once

#include "base/clock.h"
#include "base/life_guard.h"
#include "base/timestamp.h"
#include "model/chat_message.h"

#include <QCoro/QCoroTask>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRgb>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace kavo {

class AppState;
class ChatTranscriptView;
class VeradRoundButton;

// What the preview asks of the messaging engine; empty members: no deadline cached, nothing withdrawn,
// no media to be had.
struct ReplyPreviewSources {
    std::function<std::optional<Timestamp>(const QString& messageId)> readDeleteDeadline;
    std::function<bool(const QString& messageId)> mediaInvalidated;
    // The decrypted local copy's path; fails when the media cannot be had.
    std::function<QCoro::Task<QString>(ChatMessage)> ensureMediaAvailable;
};

struct ReplyPreviewOptions {
    std::optional<ChatMessage> source;
    std::function<void()> onCancel; // the composer's reply bar only
    std::optional<QRgb> textColor;  // the holding bubble's text colour
    QString author;
    bool onAccent = false;     // the holding bubble's style is "accent"
    bool customColors = false; // the holding bubble's style is neither "adaptive" nor "accent"
};

// The source's deadline: the cached read-delete deadline, else 24 hours after creation for read-once.
[[nodiscard]] std::optional<Timestamp> replyPreviewDeadline(const ChatMessage& source, const ReplyPreviewSources& sources);
// The one-line summary of an available source, by kind.
[[nodiscard]] QString replyPreviewSummary(const AppState& state, const ChatMessage& source);

class ReplyPreview final : public QWidget {
    Q_OBJECT
public:
    static constexpr double thumbnailSize = 44;
    static constexpr int thumbnailMaximumPixels = 192;

    ReplyPreview(AppState& state, ReplyPreviewSources sources, ReplyPreviewOptions options, QWidget* parent = nullptr);
    ~ReplyPreview() override;

    // New parameters: a source that differs in what it shows clears the loaded thumbnail.
    void setOptions(ReplyPreviewOptions options);
    // Shows the quote of another reply (a recycled bubble) as a preview made now would: new sources, the
    // session of now.
    void refill(ReplyPreviewSources sources, ReplyPreviewOptions options);
    // Listens to that list's scrolling flag instead of the nearest one around the preview.
    void setScrollView(ChatTranscriptView* view);

    [[nodiscard]] bool isAvailable() const;
    // Whether the host found the answered message at all.
    [[nodiscard]] bool hasSource() const { return options_.source.has_value(); }
    // The summary, or "Original message unavailable".
    [[nodiscard]] QString summaryText() const;
    [[nodiscard]] const QString& author() const { return options_.author; }
    [[nodiscard]] bool loadStarted() const { return loadStarted_; }
    [[nodiscard]] bool loadFailed() const { return loadFailed_; }
    [[nodiscard]] const QImage& thumbnail() const { return thumbnail_; }
    [[nodiscard]] bool showsThumbnail() const;
    [[nodiscard]] QRectF thumbnailRect() const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void bind();
    void stateChanged();
    void clear();
    void armExpiry();
    void tryLoad();
    QCoro::Task<void> load();
    void watchScrolling(ChatTranscriptView* view);
    [[nodiscard]] bool scrolling() const;
    [[nodiscard]] QRectF textRect(double width) const;
    [[nodiscard]] int textHeight(double width) const;
    // The summary's lines in the text area's width, kept for the latest widths: the measures at each
    // width and every paint ask for them.
    [[nodiscard]] QStringList summaryLinesAt(double width) const;

    AppState& state_;
    ReplyPreviewSources sources_;
    ReplyPreviewOptions options_;
    std::uint64_t sessionGeneration_ = 0;
    std::optional<QString> sessionToken_;
    Generation loads_;
    bool loadStarted_ = false;
    bool loadFailed_ = false;
    std::optional<QString> path_;
    QImage thumbnail_;
    ClockTimer expiry_;
    QPointer<ChatTranscriptView> scroll_;
    QMetaObject::Connection scrollConnection_;
    VeradRoundButton* close_ = nullptr;
    struct SummaryLines {
        QString text;
        QFont font;
        double width = -1;
        QStringList lines;
    };
    // The latest widths' lines: the layouts around ask at their own widths, and the bubble's at its.
    mutable std::vector<SummaryLines> summaryLines_;
    struct Natural {
        QString summary;
        QString author;
        int width = 0;
    };
    mutable std::optional<Natural> natural_; // the unwrapped width of the summary and the author
    LifeGuard life_;
};

} // namespace kavo
