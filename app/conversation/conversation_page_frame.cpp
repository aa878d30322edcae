/*
 * Builds the widget stack of a conversation page and keeps its message list in step with the rows
 * handed in. The constructor fills a backdrop widget from top to bottom, but that body joins the
 * page's own column only when placeViewport() wraps it. Each resize of the transcript area runs
 * placeOverlays(), which ends in the page's callback. showRows() remembers the messages and the
 * day it last showed, and compares against them to decide which built row widgets survive.
 */
#include "conversation/conversation_page_frame.h"

#include "base/clock.h"
#include "conversation/chat_history_window.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/transcript_latest_end.h"
#include "conversation/transcript_standing_rows.h"
#include "conversation/verad_conversation.h"
#include "home/v2_empty.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// The body of the page: the canvas, and over it the conversation's picture scaled to cover with its light veil.
class ConversationBackdrop final : public QWidget {
public:
    ConversationBackdrop() { veradWatchScopes(this); }

    [[nodiscard]] const QString& picture() const { return path_; }
    void setPicture(const QString& path)
    {
        // The file is read only when the path changes; a later resize scales the pixmap already
        // held while painting.
        if (path == path_) return;
        path_ = path;
        // Dropped before reading, so a file that cannot be decoded does not leave the previous
        // conversation's picture standing.
        picture_ = QPixmap();
        if (!path_.isEmpty()) {
            QImageReader reader(path_);
            reader.setAutoTransform(true);
            const QSize size = reader.size();
            // Decoded at the window's pixel width, at most 1440 pixels.
            const int wanted = std::min(1440, int(std::lround(std::max(1, width()) * devicePixelRatioF())));
            // Pictures are only ever reduced: 4000x3000 with 1200 wanted is decoded at 1200x900,
            // while a narrower one, or one whose size the reader cannot tell, is read as it is.
            // The height stays at least 1 for very flat pictures.
            if (size.isValid() && size.width() > wanted)
                reader.setScaledSize(QSize(wanted, std::max(1, size.height() * wanted / size.width())));
            const QImage image = reader.read();
            if (!image.isNull()) picture_ = QPixmap::fromImage(image);
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
        if (path_.isEmpty()) return;
        if (!picture_.isNull()) {
            // Expanding fills both directions and lets the excess hang over evenly. A 1200x900
            // picture on a 400x800 body becomes about 1067x800, placed at x = -333, so its left
            // and right edges are cut off.
            const QSizeF scaled = QSizeF(picture_.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
            const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                                scaled.height());
            painter.drawPixmap(target, picture_, QRectF(picture_.rect()));
        }
        // Reached whenever a path is set, so a picture that failed to decode still gets the veil
        // over the plain canvas.
        QColor veil(Qt::white);
        veil.setAlphaF(0.18);
        painter.fillRect(rect(), veil);
    }

private:
    QString path_;
    QPixmap picture_;
};

// The transcript's area: its overlays take their place on each resize; a tap on it may take the keyboard
// away from the composer.
class TranscriptArea final : public QWidget {
public:
    TranscriptArea(std::function<void()> placed, std::function<void()> tapped)
        : placed_(std::move(placed)), tapped_(std::move(tapped))
    {
    }

protected:
    void resizeEvent(QResizeEvent*) override { placed_(); }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Without a handler the base class ignores the press and it travels on to the parent
        // widget; with one, the press is accepted and ends here.
        if (!tapped_) {
            QWidget::mousePressEvent(event);
            return;
        }
        tapped_();
    }

private:
    std::function<void()> placed_;
    std::function<void()> tapped_;
};

} // namespace

ConversationFrameKeys ConversationFrameKeys::named(const QString& prefix)
{
    // emptyState stays empty, so a frame built from these keys has no empty state and showEmpty()
    // does nothing on it.
    ConversationFrameKeys keys;
    keys.taskPin = prefix + QStringLiteral("-task-pin");
    keys.transcript = prefix + QStringLiteral("-transcript");
    keys.latest = prefix + QStringLiteral("-history-latest");
    keys.newer = prefix + QStringLiteral("-history-newer");
    keys.replyHolder = prefix + QStringLiteral("-reply");
    return keys;
}

ConversationPageFrame::ConversationPageFrame(Clock& clock, AppLanguage language, ConversationFrameKeys keys, ConversationFramePage page)
    : clock_(clock), page_(std::move(page))
{
    column_ = new QVBoxLayout(page_.widget);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    body_ = new ConversationBackdrop;
    if (!keys.body.isEmpty()) body_->setObjectName(keys.body);
    bodyColumn_ = new QVBoxLayout(body_);
    bodyColumn_->setContentsMargins(0, 0, 0, 0);
    bodyColumn_->setSpacing(0);
    for (QWidget* row : page_.rowsAbove) bodyColumn_->addWidget(row);
    taskPinHolder_ = new QWidget;
    taskPinHolder_->setObjectName(keys.taskPin);
    auto* taskPinColumn = new QVBoxLayout(taskPinHolder_);
    taskPinColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn_->addWidget(taskPinHolder_);

    // The callback needs jump_, which is created further down, so nothing in between may resize
    // the area. It also captures this, so the frame must live as long as the area can be resized.
    transcriptArea_ = new TranscriptArea([this] { placeOverlays(); }, page_.tapDismissesKeyboard ? page_.dismissKeyboard : nullptr);
    transcriptArea_->setObjectName(keys.transcriptArea);
    transcript_ = new ChatTranscriptView(clock, page_.buildRow, transcriptArea_);
    transcript_->setObjectName(keys.transcript);
    if (page_.dismissKeyboard) QObject::connect(transcript_, &ChatTranscriptView::dragStarted, transcript_, page_.dismissKeyboard);
    if (!keys.emptyState.isEmpty()) {
        emptyState_ = new V2Empty(page_.emptyTitle, transcriptArea_);
        emptyState_->setObjectName(keys.emptyState);
    }
    TranscriptLatestEnd* latest = page_.latest;
    jump_ = new VeradJumpToLatest(VeradJumpToLatest::labelFor(language), [latest] { latest->jumpToLatest(); }, transcriptArea_);
    jump_->setObjectName(keys.latest);
    // The stretch of 1 gives the area all the height the other rows leave over.
    bodyColumn_->addWidget(transcriptArea_, 1);

    const ConversationLowerRows lower = addConversationLowerRows(bodyColumn_, language, page_.loadNewer, keys.newer, keys.replyHolder);
    newer_ = lower.newer;
    replyHolder_ = lower.replyHolder;
}

void ConversationPageFrame::placeViewport(ChatWindowMetrics& metrics)
{
    auto* safeArea = new ChatViewportSafeArea(metrics, body_);
    column_->addWidget(new ConstrainedChatViewport(safeArea), 1);
}

void ConversationPageFrame::setPicture(const QString& path)
{
    // The cast holds because the constructor always makes body_ a ConversationBackdrop, a type
    // known only in this file.
    static_cast<ConversationBackdrop*>(body_)->setPicture(path);
}

QString ConversationPageFrame::picture() const
{
    return static_cast<const ConversationBackdrop*>(body_)->picture();
}

void ConversationPageFrame::placeTranscript(double inset)
{
    // The width is judged after the inset is taken off both sides: 700 with an inset of 20 leaves
    // 660, so each side gets 28 + 20 = 48; 500 with no inset gets 14.
    const int side = int(std::lround((transcriptArea_->width() - 2 * inset >= 600 ? 28 : 14) + inset));
    const int margin = page_.transcriptMargin;
    const QRect list = transcriptArea_->rect().adjusted(side, margin, -side, -margin);
    if (transcript_->geometry() != list) transcript_->setGeometry(list);
}

void ConversationPageFrame::showRows(const store::MessageList& rows, const std::function<QString(const ChatMessage&)>& rowId,
                                     const QString& earlierKey, bool force)
{
    QStringList keys;
    keys.reserve(qsizetype(rows.size()) + 1);
    // The list takes its keys newest first, the reverse of the rows: m1, m2, m3 with an earlier
    // key e become m3, m2, m1, e.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) keys << rowId(**it);
    if (!earlierKey.isEmpty()) keys << earlierKey;
    // Unless forced or on another day, the rows that stand as they were keep their built widgets (and the
    // earlier-history row its own).
    const auto standing = [&] {
        const QDate today = clock_.now().toDateTime().toLocalTime().date();
        QSet<QString> ids = force || today != shownDay_ ? QSet<QString>() : standingRowIds(shownRows_, rows, rowId);
        // Added only when some row stands, so a forced pass or a new day builds the
        // earlier-history row again too.
        if (!ids.isEmpty() && !earlierKey.isEmpty()) ids.insert(earlierKey);
        // Must follow the comparison above, which still needs the previously shown rows and day.
        shownRows_ = rows;
        shownDay_ = today;
        return ids;
    };
    // Differing keys mean rows were added, removed, reordered or renamed. With equal keys the list
    // keeps its order, and the branch below handles messages that changed under the same id.
    if (keys != transcript_->keys()) {
        const QSet<QString> kept = standing();
        transcript_->setRows(std::move(keys), kept);
    } else if (force || shownRows_ != rows) {
        transcript_->refreshRows(standing());
    }
}

void ConversationPageFrame::showEmpty(bool empty)
{
    if (!emptyState_) return;
    emptyState_->setVisible(empty);
    transcript_->setVisible(!empty);
}

void ConversationPageFrame::placeOverlays()
{
    const QRect area = transcriptArea_->rect();
    if (emptyState_) emptyState_->setGeometry(area);
    // readableInset is called without a check, so the page has to supply it; placed may be left
    // empty.
    placeVeradJumpToLatest(*jump_, area, page_.readableInset(), page_.widget->layoutDirection());
    if (page_.placed) page_.placed();
}

void ConversationPageFrame::chainFocus(const QList<QWidget*>& header, const QList<QWidget*>& composer)
{
    QList<QWidget*> chain = header;
    chain << transcript_ << composer;
    // setTabOrder() links just two widgets, so the chain is made pair by pair: back, title,
    // transcript, field takes three calls.
    for (qsizetype i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void ConversationPageFrame::paintCanvas()
{
    QPainter painter(page_.widget);
    painter.fillRect(page_.widget->rect(), QColor::fromRgba(VeradThemeScope::tokensOf(page_.widget).canvas));
}

} // namespace kavo
