/*
 * Draws the quoted message of a reply as a coloured bar, an author line, up to two lines of
 * summary and, for a photo or video, a thumbnail. State changes, new options and the expiry timer
 * all lead to stateChanged(), which drops the picture when the source may no longer be shown, arms
 * the timer again and tries to load. load() is a coroutine that checks after each await whether
 * its result is still wanted. Measuring and painting share textRect(), textHeight() and
 * summaryLinesAt(), so the height asked for fits what is drawn.
 */
#include "conversation/reply_preview.h"

#include "appearance/verad_chat_text.h"
#include "base/async.h"
#include "base/errors.h"
#include "calls/call_record.h"
#include "conversation/chat_card_summary.h"
#include "conversation/chat_history_window.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/conversation_neighbours.h"
#include "conversation/conversation_text_table.h"
#include "media/image_decode_width.h"
#include "session/app_state.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"
#include "verad/verad_buttons.h"
#include "verad/verad_color.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// 24 hours in microseconds, counted from the creation of a read-once source that has no deadline
// of its own yet.
constexpr std::int64_t kReadOnceLifeMicros = 86'400'000'000;
constexpr double kPadding = 8;
constexpr double kBar = 3;
constexpr double kGap = 8;
constexpr double kCloseWidth = 40;
constexpr int kTextSize = 13;

QFont textFont(int weight)
{
    QFont font;
    font.setPixelSize(kTextSize);
    font.setWeight(QFont::Weight(weight));
    return font;
}

// The lines of the text within the width, at most two, the last cut with an ellipsis.
QStringList summaryLines(const QString& text, const QFont& font, double width)
{
    // The layout serves to find where the lines break; start is left at the beginning of the last
    // line taken.
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    int start = 0;
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(std::max(1.0, width));
        start = line.textStart();
        lines << text.mid(start, line.textLength());
    }
    layout.endLayout();
    if (!lines.isEmpty()) {
        // The last line is made anew from its start to the end of the whole text, not just its own
        // slice, so the ellipsis appears when more text follows. simplified() turns line breaks in
        // that rest into spaces.
        const QString rest = text.mid(start).simplified();
        lines.last() = QFontMetrics(font).elidedText(rest, Qt::ElideRight, int(width));
    }
    return lines;
}

// Decodes the picture at the thumbnail's pixel width, cropped to fill the square.
QImage decodeThumbnail(const QString& path, int side)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && !full.isEmpty()) {
        // Scales by the shorter side so that the square is covered: 4000 x 3000 at side 150 gives
        // 0.05 and is decoded at 200 x 150, of which the middle 150 x 150 is kept. Smaller
        // pictures are decoded whole and enlarged at the end.
        const double scale = double(side) / std::min(full.width(), full.height());
        if (scale < 1) reader.setScaledSize((QSizeF(full) * scale).toSize().expandedTo(QSize(side, side)));
    }
    QImage image = reader.read();
    // An unreadable picture comes back null, and the painter then shows a glyph in its place.
    if (image.isNull()) return image;
    const int cut = std::min(image.width(), image.height());
    return image.copy((image.width() - cut) / 2, (image.height() - cut) / 2, cut, cut)
        .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Compares what the thumbnail depends on. A source that differs only in other fields, such as its
// text, keeps the picture already loaded.
bool sameShownSource(const std::optional<ChatMessage>& a, const std::optional<ChatMessage>& b)
{
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    const auto mediaOf = [](const ChatMessage& m) {
        return m.media ? std::make_tuple(m.media->mediaId, m.media->encryptedSha256, m.media->encryptedLocalPath)
                       : std::make_tuple(QString(), QString(), std::optional<QString>());
    };
    return a->id == b->id && a->kind == b->kind && a->mediaPreviewPath == b->mediaPreviewPath && mediaOf(*a) == mediaOf(*b);
}

} // namespace

std::optional<Timestamp> replyPreviewDeadline(const ChatMessage& source, const ReplyPreviewSources& sources)
{
    // A deadline the page already knows wins over the one reckoned from the creation time.
    if (sources.readDeleteDeadline)
        if (const std::optional<Timestamp> cached = sources.readDeleteDeadline(source.id)) return cached;
    if (source.burnAfterRead) return source.createdAt.plusMicros(kReadOnceLifeMicros);
    return std::nullopt;
}

QString replyPreviewSummary(const AppState& state, const ChatMessage& source)
{
    const LocalText t = state.t();
    switch (source.kind) {
    // A text that is really a card gets the card's summary; other text is quoted as it is.
    case MessageKind::text: return chatCardSummary(state, source, source.body()).value_or(source.body());
    case MessageKind::image: return t.call(QStringLiteral("choosePhoto"));
    case MessageKind::video: return t.call(QStringLiteral("chooseVideo"));
    case MessageKind::call: {
        const std::optional<CallRecord> record = CallRecord::decode(source.body());
        // A record that can't be decoded is named as a voice call.
        return t.call(record && record->video ? QStringLiteral("videoCall") : QStringLiteral("voiceCall"));
    }
    case MessageKind::file:
        // Voice messages are files too, so they are tested before the file name is used.
        if (isVoiceMessage(source)) return v69Text(state, QStringLiteral("recordVoice"));
        if (source.media && !source.media->originalName.isEmpty()) return source.media->originalName;
        return ChatComposerText(state.config().language()).call(QStringLiteral("files"));
    }
    return source.body();
}

ReplyPreview::ReplyPreview(AppState& state, ReplyPreviewSources sources, ReplyPreviewOptions options, QWidget* parent)
    : QWidget(parent), state_(state), sources_(std::move(sources)), options_(std::move(options)), expiry_(state.clock())
{
    setObjectName(QStringLiteral("reply-preview"));
    setAccessibleName(v71Text(state_, QStringLiteral("reply")));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    veradWatchScopes(this);
    // Must come before the first stateChanged(), because isAvailable() compares the session with
    // the one remembered here.
    bind();
    state_.whenChanged(allStateSlices, this, [this] { stateChanged(); });
    // The button is created only here. Options set later can show or hide it, but a preview built
    // without onCancel doesn't gain one.
    if (options_.onCancel) {
        close_ = new VeradRoundButton(VeradGlyph::close, state_.t().call(QStringLiteral("cancel")), VeradRoundLook{}, this);
        close_->setObjectName(QStringLiteral("reply-preview-cancel"));
        close_->setToolTip(close_->accessibleName());
        // Styled now and again whenever the theme scope changes.
        const auto restyle = [button = close_] {
            VeradRoundLook look;
            look.diameter = 36;
            look.glyphSize = 20;
            look.glyphColor = VeradThemeScope::tokensOf(button).inkSecondary;
            button->setLook(look);
        };
        restyle();
        veradWatchScopes(close_, restyle);
        connect(close_, &QAbstractButton::clicked, this, [this] {
            // Reads the callback at the time of the click, so it follows later options, which may
            // have none.
            if (options_.onCancel) options_.onCancel();
        });
    }
    stateChanged();
}

ReplyPreview::~ReplyPreview()
{
    // A load still suspended sees the ended life when it resumes and leaves without touching the
    // preview.
    life_.end();
    loads_.advance();
    expiry_.stop();
}

void ReplyPreview::bind()
{
    // Ties the preview to the current session; after a change of generation or token it counts as
    // unavailable until it is bound again.
    sessionGeneration_ = state_.sessionGeneration().current();
    sessionToken_ = state_.session().token;
}

void ReplyPreview::setOptions(ReplyPreviewOptions options)
{
    // Both answers need the old options, so they are taken before the move below.
    const bool differs = !sameShownSource(options_.source, options.source);
    const bool hadCancel = bool(options_.onCancel);
    options_ = std::move(options);
    // Clearing also resets loadStarted_, without which stateChanged() would not load the new
    // source's picture.
    if (differs) clear();
    if (close_) close_->setVisible(bool(options_.onCancel) || hadCancel);
    stateChanged();
    updateGeometry();
}

// Reuses the preview with other sources. It clears even for an equal message, since the picture
// came through the old sources, and binds first because setOptions() asks whether the source is
// available.
void ReplyPreview::refill(ReplyPreviewSources sources, ReplyPreviewOptions options)
{
    sources_ = std::move(sources);
    bind();
    clear();
    setOptions(std::move(options));
}

void ReplyPreview::setScrollView(ChatTranscriptView* view) { watchScrolling(view); }

bool ReplyPreview::isAvailable() const
{
    // Nothing is quoted while the app is locked or in the background.
    if (state_.disposed() || !state_.lock().foreground || state_.locked()) return false;
    if (state_.sessionGeneration().current() != sessionGeneration_ || state_.session().token != sessionToken_) return false;
    if (!options_.source) return false;
    const ChatMessage& source = *options_.source;
    if (sources_.mediaInvalidated && sources_.mediaInvalidated(source.id)) return false;
    // historyMessageVisible() takes deadlines by message id, so the one known deadline is wrapped
    // in a map.
    QHash<QString, Timestamp> deadlines;
    if (sources_.readDeleteDeadline)
        if (const std::optional<Timestamp> cached = sources_.readDeleteDeadline(source.id)) deadlines.insert(source.id, *cached);
    return historyMessageVisible(source, state_.clock().now(), deadlines);
}

QString ReplyPreview::summaryText() const
{
    if (!isAvailable()) return v71Text(state_, QStringLiteral("replyUnavailable"));
    return replyPreviewSummary(state_, *options_.source);
}

bool ReplyPreview::showsThumbnail() const
{
    return isAvailable() && (options_.source->kind == MessageKind::image || options_.source->kind == MessageKind::video);
}

void ReplyPreview::stateChanged()
{
    // Clears first, so that no picture of an unavailable source stays in memory and a load under
    // way becomes stale; tryLoad() then starts one if the source is shown again.
    if (!isAvailable()) clear();
    armExpiry();
    tryLoad();
    setAccessibleDescription(summaryText());
    updateGeometry();
    update();
}

void ReplyPreview::clear()
{
    // Makes a running load stale, so its late result can't land on a preview that has been emptied
    // or given another source.
    loads_.advance();
    loadStarted_ = false;
    loadFailed_ = false;
    path_.reset();
    thumbnail_ = QImage();
    setToolTip(QString());
}

void ReplyPreview::armExpiry()
{
    expiry_.stop();
    if (!isAvailable()) return;
    const std::optional<Timestamp> deadline = replyPreviewDeadline(*options_.source, sources_);
    if (!deadline) return;
    // A deadline already past gives 0 rather than a negative wait. When the timer fires,
    // stateChanged() judges the source afresh.
    const std::int64_t left = std::max<std::int64_t>(0, deadline->microsSince(state_.clock().now()));
    expiry_.start(std::chrono::microseconds(left), [this] { stateChanged(); });
}

void ReplyPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The transcript is looked for on showing, when the preview has its place among the parents; a
    // view given earlier through setScrollView() is kept.
    if (!scroll_) {
        for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget())
            if (auto* view = qobject_cast<ChatTranscriptView*>(ancestor)) {
                watchScrolling(view);
                break;
            }
    }
    tryLoad();
}

void ReplyPreview::watchScrolling(ChatTranscriptView* view)
{
    if (scroll_ == view) return;
    disconnect(scrollConnection_);
    scroll_ = view;
    if (view) scrollConnection_ = connect(view, &ChatTranscriptView::scrollingChanged, this, [this](bool moving) {
        // Loads put off during scrolling are made up for once it stops.
        if (!moving) tryLoad();
    });
}

bool ReplyPreview::scrolling() const { return scroll_ && scroll_->isScrolling(); }

void ReplyPreview::tryLoad()
{
    // Only once shown: a preview built for a transcript row knows its list (and whether it scrolls) then.
    if (!isVisible() || !showsThumbnail() || loadStarted_ || scrolling()) return;
    // Stays set after a failure too, so repeated state changes don't start the load over; clear()
    // is what allows another try.
    loadStarted_ = true;
    fireAndForget(load(), "reply preview thumbnail");
}

QCoro::Task<void> ReplyPreview::load()
{
    // Takes a new number, which outdates earlier loads.
    const std::uint64_t generation = loads_.advance();
    const GenerationGuard lock(life_, state_.lockGeneration());
    const LifeGuard::Watch watch = life_.watch();
    // A copy, because options_ may be replaced while the coroutine is suspended.
    const ChatMessage source = *options_.source;
    const auto current = [this, &watch, &lock, generation] {
        // The life is tested first, since the later tests read members of a preview that may be
        // gone.
        return watch.alive() && lock.current() && loads_.is(generation) && isAvailable();
    };
    try {
        QString path;
        // A preview file already on disk spares asking for the media itself.
        if (source.mediaPreviewPath && QFileInfo::exists(*source.mediaPreviewPath)) {
            path = *source.mediaPreviewPath;
        } else {
            // Thrown into the handler below, so a missing source of media ends in the same retry
            // state as a failed fetch.
            if (!sources_.ensureMediaAvailable) throw StateError("Media is unavailable");
            QCoro::Task<QString> ensure = sources_.ensureMediaAvailable(source);
            path = co_await std::move(ensure);
            // Nothing of the preview may be touched after an await before this test has passed.
            if (!current()) co_return;
        }
        path_ = path;
        if (source.kind == MessageKind::video) {
            const std::shared_ptr<VideoPreviewSource> previews = conversationNeighbours(state_).videoPreviews;
            if (!previews) co_return; // the play glyph stands in
            QCoro::Task<QByteArray> frameLoad = previews->load(path, source.id);
            const QByteArray frame = co_await std::move(frameLoad);
            if (!current()) co_return;
            thumbnail_ = QImage::fromData(frame);
        } else {
            thumbnail_ = decodeThumbnail(path, imageDecodeWidth(this, thumbnailSize, thumbnailMaximumPixels));
        }
        update();
    } catch (const std::exception&) {
        // The failure of an outdated load must not mark the present source as failed.
        if (!current()) co_return;
        loadFailed_ = true;
        setToolTip(state_.t().call(QStringLiteral("tapToRetryMedia")));
        update();
    }
}

void ReplyPreview::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a click on the failed thumbnail is a retry; other clicks go on to QWidget. clear()
    // resets both load flags, which lets tryLoad() begin again.
    if (loadFailed_ && showsThumbnail() && thumbnailRect().contains(event->position())) {
        clear();
        tryLoad();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

QRectF ReplyPreview::thumbnailRect() const
{
    return QRectF(kPadding + kBar + kGap, (height() - thumbnailSize) / 2, thumbnailSize, thumbnailSize);
}

QRectF ReplyPreview::textRect(double width) const
{
    // Without a thumbnail the text starts at 8 + 3 + 8 = 19, so at a width of 300 it has 273 px,
    // or 233 beside the close button. The height is left at 0, as callers use the left edge and
    // the width.
    double left = kPadding + kBar + kGap + (showsThumbnail() ? thumbnailSize + kGap : 0);
    double right = width - kPadding - (close_ ? kCloseWidth : 0);
    return QRectF(left, kPadding, std::max(1.0, right - left), 0);
}

int ReplyPreview::textHeight(double width) const
{
    const QRectF area = textRect(width);
    const QFontMetricsF author(textFont(600));
    const QFontMetricsF body(textFont(400));
    // The author line brings 2 px of space below it, and paintEvent() has to add the same.
    const double authorHeight = options_.author.isEmpty() ? 0 : author.height() + 2;
    // An empty summary still takes one line, so the preview keeps its height.
    const int lines = std::max<int>(1, int(summaryLinesAt(area.width()).size()));
    return int(std::ceil(authorHeight + lines * body.lineSpacing()));
}

QStringList ReplyPreview::summaryLinesAt(double width) const
{
    const QString text = summaryText();
    const QFont font = textFont(400);
    // Size hints and painting ask for the same text at different widths in turn, so the last three
    // layouts are kept. The oldest goes first, however recently it was used.
    for (const SummaryLines& kept : summaryLines_)
        if (kept.width == width && kept.text == text && kept.font == font) return kept.lines;
    constexpr std::size_t kKept = 3;
    if (summaryLines_.size() == kKept) summaryLines_.erase(summaryLines_.begin());
    summaryLines_.push_back({text, font, width, summaryLines(text, font, width)});
    return summaryLines_.back().lines;
}

int ReplyPreview::heightForWidth(int width) const
{
    // The taller of text and thumbnail decides, with the padding above and below.
    const double content = std::max<double>(textHeight(width), showsThumbnail() ? thumbnailSize : 0);
    return int(std::ceil(content + 2 * kPadding));
}

QSize ReplyPreview::sizeHint() const
{
    const QString summary = summaryText();
    // The text is measured again only when the summary or the author changed; the thumbnail and
    // the close button are added outside the kept value, as they can change separately.
    if (!natural_ || natural_->summary != summary || natural_->author != options_.author)
        natural_ = Natural{summary, options_.author,
                           std::max(QFontMetrics(textFont(400)).horizontalAdvance(summary),
                                    QFontMetrics(textFont(600)).horizontalAdvance(options_.author))};
    // A summary of 100 px with neither thumbnail nor button gives 19 + 100 + 8 + 2 = 129. Beyond
    // 420 the text wraps or is cut instead.
    const int natural = int(textRect(0).left()) + natural_->width + int(kPadding) + (close_ ? int(kCloseWidth) : 0) + 2;
    const int width = std::min(natural, 420);
    return {width, heightForWidth(width)};
}

QSize ReplyPreview::minimumSizeHint() const { return {int(textRect(0).left() + 40), heightForWidth(120)}; }

void ReplyPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (close_) {
        const QSize hint(36, 36);
        // The 36 px button starts 40 px from the right edge, which leaves 4 px beside it and 8 px
        // to the text.
        close_->setGeometry(width() - int(kPadding) - hint.width() + 4, (height() - hint.height()) / 2, hint.width(), hint.height());
    }
}

void ReplyPreview::paintEvent(QPaintEvent*)
{
    const VeradTokens& t = VeradThemeScope::tokensOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A preview that can be cancelled is painted in the composer's colours, ahead of the accent
    // and custom ones.
    const bool composer = bool(options_.onCancel);
    QRgb fill = t.quoteFill(options_.onAccent);
    QRgb bar = options_.onAccent ? t.onAccent : t.accent;
    QRgb authorColor = bar;
    QRgb summaryColor = options_.textColor.value_or(options_.onAccent ? t.onAccent : t.ink);
    double summaryOpacity = 0.85;
    if (composer) {
        fill = t.surface;
        bar = authorColor = t.accent;
        summaryColor = t.ink;
        summaryOpacity = 1;
    } else if (options_.customColors && options_.textColor) {
        bar = authorColor = *options_.textColor;
        // With custom colours the fill is the text colour at 12 %, so the quote stays matched to
        // its bubble.
        fill = veradWithAlpha(*options_.textColor, 0.12);
        summaryOpacity = 1;
    }
    const QRectF box = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, 12, 12);
    painter.fillPath(shape, QColor::fromRgba(fill));
    painter.save();
    // The clip makes the straight bar follow the rounded corners.
    painter.setClipPath(shape);
    painter.fillRect(QRectF(box.left(), box.top(), kBar, box.height()), QColor::fromRgba(bar));
    painter.restore();

    if (showsThumbnail()) {
        const QRectF thumb = thumbnailRect();
        QPainterPath rounded;
        rounded.addRoundedRect(thumb, 4, 4);
        painter.fillPath(rounded, QColor::fromRgba(veradWithAlpha(summaryColor, 0.10)));
        if (!thumbnail_.isNull()) {
            painter.save();
            painter.setClipPath(rounded);
            painter.drawImage(thumb, thumbnail_);
            painter.restore();
        }
        const bool video = options_.source->kind == MessageKind::video;
        // A photo needs a glyph only until its picture is there, a video in both cases: the camera
        // without a frame, then a white play sign over the frame.
        if (thumbnail_.isNull() || video) {
            const double glyph = 22;
            painter.save();
            painter.translate(thumb.center() - QPointF(glyph / 2, glyph / 2));
            const QRgb glyphColor = thumbnail_.isNull() ? summaryColor : 0xFFFFFFFF;
            paintVeradGlyph(painter, thumbnail_.isNull() ? (video ? VeradGlyph::camera : VeradGlyph::image) : VeradGlyph::play,
                            QSizeF(glyph, glyph), glyphColor, devicePixelRatioF());
            painter.restore();
        }
    }

    const QRectF area = textRect(width());
    const double authorHeight = options_.author.isEmpty() ? 0 : QFontMetricsF(textFont(600)).height() + 2;
    // Centres the text block when the thumbnail makes the preview taller than its text.
    const double top = (height() - textHeight(width())) / 2.0;
    if (!options_.author.isEmpty()) {
        painter.setFont(textFont(600));
        painter.setPen(QColor::fromRgba(authorColor));
        const QString author = QFontMetrics(textFont(600)).elidedText(options_.author, Qt::ElideRight, int(area.width()));
        painter.drawText(QRectF(area.left(), top, area.width(), authorHeight), Qt::AlignLeft | Qt::AlignTop, author);
    }
    painter.setFont(textFont(400));
    painter.setPen(QColor::fromRgba(summaryColor));
    // Set after the author line, which is thus drawn at full strength.
    painter.setOpacity(summaryOpacity);
    const QFontMetricsF body(textFont(400));
    double y = top + authorHeight;
    for (const QString& line : summaryLinesAt(area.width())) {
        // A line broken at a space still ends with it, hence the trimming.
        painter.drawText(QRectF(area.left(), y, area.width(), body.lineSpacing()), Qt::AlignLeft | Qt::AlignTop, line.trimmed());
        y += body.lineSpacing();
    }
}

} // namespace kavo
