// Every load captures its load number and the sheet's life before it waits and drops its result when
// either changed; pictures decode on a media worker, so the interface thread only waits.
#include "media/attachments/chat_media_preview_sheet.h"
#include "verad/verad_focus_ring.h"

#include "base/async.h"
#include "base/workers.h"
#include "conversation/conversation_text_table.h"
#include "conversation/document_tile.h"
#include "media/chat_picture_decode.h"
#include "media/media_caches.h"
#include "media/video_preview_cache.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_buttons.h"
#include "verad/verad_glyph_button_icon.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_scroll_content.h"
#include "verad/verad_sheet_card.h"
#include "verad/verad_style.h"
#include "verad/verad_theme_scope.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

constexpr int kGap = 2;

// The one test for showing, loading and sending drafts: the app must be in the foreground and
// unlocked.
bool stateUsable(const AppState& state)
{
    return state.lock().foreground && !state.locked();
}

QRgb softAccent(const QWidget* widget)
{
    return VeradThemeScope::of(widget).tokens.accentSoft;
}

// Paints the image covering the rectangle, centred.
void paintCover(QPainter& painter, const QImage& image, const QRectF& area)
{
    if (image.isNull() || area.isEmpty()) return;
    // The larger of the two ratios fills both sides, and the overhang is clipped. A 400 × 300
    // picture in a 100 × 100 cell takes 1/3 rather than 1/4, becomes about 133 × 100 and loses
    // some 17 px left and right.
    const double scale = std::max(area.width() / image.width(), area.height() / image.height());
    const QSizeF shown(image.width() * scale, image.height() * scale);
    const QRectF target(area.center().x() - shown.width() / 2, area.center().y() - shown.height() / 2, shown.width(),
                        shown.height());
    painter.save();
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}

void paintGlyphCentred(QPainter& painter, VeradGlyph glyph, const QRectF& area, double size, QRgb color, double ratio)
{
    painter.save();
    painter.translate(area.center().x() - size / 2, area.center().y() - size / 2);
    paintVeradGlyph(painter, glyph, QSizeF(size, size), color, ratio);
    painter.restore();
}

QString composerText(const AppState& state, const char* key)
{
    return ChatComposerText(state.config().language()).call(QString::fromLatin1(key));
}

} // namespace

int chatMediaPreviewSheetHeight(int windowHeight)
{
    // A window 901 px high gives floor(792.88) = 792; taller windows soon reach the cap.
    return std::min(int(std::floor(windowHeight * 0.88)), ChatMediaPreviewSheet::kMaxHeight);
}

int chatMediaPreviewColumns(double gridWidth)
{
    // Whole cells that fit the width, held between three and six: a very narrow grid still gets
    // three columns with smaller cells, a very wide one six with larger cells.
    return std::clamp(int(std::floor(gridWidth / ChatMediaPreviewSheet::kCell)), 3, 6);
}

QString chatMediaPreviewSendText(const QString& label, int count)
{
    return label + QStringLiteral(" (") + QString::number(count) + u')';
}

QString chatMediaPreviewDuration(std::optional<std::chrono::microseconds> duration)
{
    // Fractions of a second are cut off, and an unknown or negative length counts as zero. So 65.9
    // s reads 1:05, an unknown length 0:00, and a full hour 60:00, as there is no hour field.
    const std::int64_t seconds = duration ? std::max<std::int64_t>(0, duration->count() / 1'000'000) : 0;
    return QString::number(seconds / 60) + u':' + QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// One draft's thumbnail: a picture decoded at 240 px, a video's first frame (or its glyph) with its length,
// or a document's compact tile.
class ChatMediaPreviewSheet::Thumbnail final : public QWidget {
public:
    Thumbnail(AppState& state, const ChatMediaDraft& draft, const ChatMediaPreviewServices& services, QWidget* parent)
        : QWidget(parent), state_(state), draft_(draft), services_(services)
    {
        setObjectName(QStringLiteral("media-preview-thumbnail"));
        // Clicks pass through the thumbnail, and through the document tile inside it, to the cell
        // beneath, which is the button that opens the draft.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        if (draft.kind == MessageKind::file) {
            auto* tile = new DocumentTile(draft.name, draft.sizeBytes, true, this);
            auto* layout = new QVBoxLayout(this);
            layout->setContentsMargins(6, 6, 6, 6);
            layout->addWidget(tile, 0, Qt::AlignCenter);
        }
        load();
    }
    // A QPointer still sees the widget while this destructor runs; the raised number already marks
    // a load in flight as stale.
    ~Thumbnail() override { ++loadNumber_; }

    [[nodiscard]] bool hasPicture() const { return !image_.isNull(); }
    [[nodiscard]] bool broken() const { return broken_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradAppTheme& theme = VeradThemeScope::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area(rect());
        painter.fillRect(area, QColor::fromRgba(softAccent(this)));
        if (draft_.kind == MessageKind::file) return;
        const double ratio = devicePixelRatioF();
        // A decoded image wins for both kinds. Without one, a video shows its glyph at once, but a
        // picture shows only the background until its decoding has failed, so the glyph does not
        // flash up during a normal load.
        if (!image_.isNull()) {
            paintCover(painter, image_, area);
        } else if (draft_.kind == MessageKind::video) {
            paintGlyphCentred(painter, VeradGlyph::video, area, 32, theme.tokens.inkMuted, ratio);
        } else if (broken_) {
            paintGlyphCentred(painter, VeradGlyph::image, area, 32, theme.tokens.inkMuted, ratio);
        }
        if (draft_.kind != MessageKind::video) return;
        // The length badge: black at 54 %, corners of 3 px, a white play glyph and the length.
        QFont font = theme.textTheme[VeradTextRole::labelMedium].font();
        font.setPixelSize(12);
        const QFontMetrics metrics(font);
        const QString text = chatMediaPreviewDuration(draft_.knownDuration);
        // Left margin 4, play glyph 14, gap 2, the text and right margin 4. The text below
        // therefore starts at 4 + 14 + 2 = 20 px from the badge's left edge.
        const double w = 4 + 14 + 2 + metrics.horizontalAdvance(text) + 4;
        const double h = std::max(14.0, double(metrics.height())) + 4;
        const QRectF badge(6, height() - 6 - h, w, h);
        QPainterPath path;
        path.addRoundedRect(badge, 3, 3);
        painter.fillPath(path, QColor(0, 0, 0, int(255 * 0.54)));
        painter.save();
        painter.translate(badge.left() + 4, badge.center().y() - 7);
        paintVeradGlyph(painter, VeradGlyph::play, QSizeF(14, 14), 0xFFFFFFFF, ratio);
        painter.restore();
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(badge.left() + 20, badge.top(), w - 20, h), Qt::AlignVCenter | Qt::AlignLeft, text);
    }

private:
    void load()
    {
        const std::uint64_t number = ++loadNumber_;
        if (draft_.kind == MessageKind::image) fireAndForget(loadPicture(QPointer(this), number), "a draft thumbnail");
        if (draft_.kind == MessageKind::video)
            fireAndForget(loadFrame(QPointer(this), number), "a draft video frame");
    }
    // Static, with the widget held by a QPointer: after the wait the widget may be gone, and a
    // member coroutine would then go on with a dangling this. Members are read freely only before
    // the wait; after it, the pointer and the number are checked first.
    static QCoro::Task<void> loadPicture(QPointer<Thumbnail> self, std::uint64_t number)
    {
        const QString path = self->draft_.file;
        auto decoding = media::decodeChatPictureOffThread(self->state_.workers().pool("media"), path, kThumbnailWidth);
        const media::PictureRead read = co_await std::move(decoding);
        if (!self || self->loadNumber_ != number) co_return;
        self->image_ = read.image;
        // An empty image means the file could not be decoded, and paintEvent then shows the
        // picture glyph.
        self->broken_ = read.image.isNull();
        self->update();
    }
    static QCoro::Task<void> loadFrame(QPointer<Thumbnail> self, std::uint64_t number)
    {
        AppState* state = &self->state_;
        const QPointer<AppState> alive(state);
        // Passed to the cache as well as tested after the wait. It turns false when the thumbnail
        // is gone, a newer load has begun, the state is gone, or the app is locked or in the
        // background, so a frame finished after locking is dropped.
        const auto wanted = [self, number, alive] {
            return self && self->loadNumber_ == number && alive && stateUsable(*alive);
        };
        try {
            auto loading = media::MediaCaches::of(*alive).videos().load(self->draft_.file, wanted, QString());
            const std::optional<media::VideoPreview> preview = co_await std::move(loading);
            if (!wanted() || !preview) co_return;
            const QImage frame = QImage::fromData(preview->bytes);
            // Bytes that do not decode are treated like a missing preview: the image stays empty
            // and the video glyph remains.
            if (frame.isNull()) co_return;
            self->image_ = frame;
            self->update();
        } catch (...) {
            // Without the native frame reader the video glyph stays.
        }
    }

    AppState& state_;
    ChatMediaDraft draft_;
    ChatMediaPreviewServices services_;
    QImage image_;
    bool broken_ = false;
    std::uint64_t loadNumber_ = 0;
};

// One grid cell: the thumbnail, a tap that opens the draft, its number and its remove button.
class ChatMediaPreviewSheet::Cell final : public QAbstractButton {
public:
    Cell(ChatMediaPreviewSheet* sheet, int index, const ChatMediaDraft& draft) : QAbstractButton(sheet->grid_)
    {
        AppState& state = sheet->state_;
        setObjectName(QStringLiteral("media-preview-item-") + QString::number(index));
        setAccessibleName(draft.name);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        thumbnail_ = new Thumbnail(state, draft, sheet->setup_.services, this);
        // People count from one, the drafts from zero: the cell with index 2 shows 3, while its
        // object names keep the 2.
        order_ = new QLabel(QString::number(index + 1), this);
        order_->setObjectName(QStringLiteral("media-preview-order-") + QString::number(index));
        order_->setAlignment(Qt::AlignCenter);
        order_->setFixedSize(24, 24);
        const VeradAppTheme& theme = VeradThemeScope::of(sheet);
        QFont font = theme.textTheme[VeradTextRole::labelMedium].font();
        font.setPixelSize(12);
        order_->setFont(font);
        order_->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 12px;")
                                  .arg(QColor::fromRgba(theme.tokens.accent).name(), QColor::fromRgba(theme.tokens.onAccent).name()));
        const QString removeLabel = composerText(state, "remove");
        VeradRoundLook look;
        look.diameter = 32;
        look.glyphSize = 16;
        look.fill = 0x8A000000;
        look.glyphColor = 0xFFFFFFFF;
        remove_ = new VeradRoundButton(VeradGlyph::close, removeLabel, look, this);
        remove_->setObjectName(QStringLiteral("media-preview-remove-") + QString::number(index));
        remove_->setToolTip(removeLabel);
        remove_->setFixedSize(32, 32);
        // The index is fixed when the cell is made, so the cells must be rebuilt after each
        // removal. If the first of three drafts went and the old cells stayed, the last cell would
        // still ask for index 2 in a list that ends at 1.
        connect(remove_, &QAbstractButton::clicked, sheet, [sheet, index] { sheet->remove(index); });
        connect(this, &QAbstractButton::clicked, sheet, [sheet, index] { sheet->open(index); });
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // The thumbnail fills the cell and was created first, so the number and the remove button
        // made after it lie on top. The remove button is 32 px wide, so this position puts it
        // flush in the top right corner.
        thumbnail_->setGeometry(rect());
        order_->move(6, 6);
        remove_->move(width() - 32, 0);
    }
    void paintEvent(QPaintEvent*) override
    {
        if (!veradShowsFocusRing(this)) return;
        QPainter painter(this);
        QPen pen(QColor::fromRgba(VeradThemeScope::of(this).tokens.accent), 2);
        painter.setPen(pen);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    Thumbnail* thumbnail_;
    QLabel* order_;
    VeradRoundButton* remove_;
};

namespace {

// A picture fitted inside, zoomed with the wheel and panned by dragging.
class DraftZoomView final : public QWidget {
public:
    explicit DraftZoomView(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("media-preview-zoom")); }
    // A new picture starts fitted and centred, without the zoom and offset of the one before.
    void setImage(QImage image)
    {
        image_ = std::move(image);
        zoom_ = 1;
        offset_ = {};
        update();
    }
    void setBroken() { broken_ = true; update(); }
    [[nodiscard]] bool broken() const { return broken_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (broken_) {
            paintGlyphCentred(painter, VeradGlyph::image, QRectF(rect()), 48, VeradThemeScope::of(this).tokens.inkMuted,
                              devicePixelRatioF());
            return;
        }
        if (image_.isNull()) return;
        // The smaller ratio keeps the whole picture visible at zoom 1: an 800 × 400 picture in a
        // 400 × 400 view gets 0.5 and shows as 400 × 200. The zoom multiplies this fit, so
        // resizing the view keeps the zoom level.
        const double fit = std::min(double(width()) / image_.width(), double(height()) / image_.height());
        const double scale = fit * zoom_;
        const QSizeF shown(image_.width() * scale, image_.height() * scale);
        const QRectF target(width() / 2.0 - shown.width() / 2 + offset_.x(), height() / 2.0 - shown.height() / 2 + offset_.y(),
                            shown.width(), shown.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image_);
    }
    void wheelEvent(QWheelEvent* event) override
    {
        // One step in and one step out cancel each other, as 1.25 × 0.8 is 1. The clamp matters on
        // the way down from the limit: 5, 4, 3.2 and so on reach about 1.05, and the next step
        // would give 0.84 but is held at exactly 1.0.
        zoom_ = std::clamp(zoom_ * (event->angleDelta().y() > 0 ? 1.25 : 0.8), 1.0, 5.0);
        // A fitted picture cannot be dragged, so an offset left from the zoomed state would leave
        // it off centre with no way to move it back. The exact comparison works because the clamp
        // returns 1.0 itself.
        if (zoom_ == 1.0) offset_ = {};
        update();
    }
    void mousePressEvent(QMouseEvent* event) override { dragFrom_ = event->position(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Without mouse tracking, move events arrive only while a button is held, so no separate
        // dragging flag is needed.
        if (zoom_ <= 1.0) return;
        offset_ += event->position() - dragFrom_;
        // Moving the start point along makes each event add only its own step; otherwise the
        // distance already covered would be added again each time.
        dragFrom_ = event->position();
        update();
    }

private:
    QImage image_;
    bool broken_ = false;
    double zoom_ = 1;
    QPointF offset_;
    QPointF dragFrom_;
};

} // namespace

// The open draft: a document's full tile, a picture at 1400 px to pan and zoom, or a video in a player.
class ChatMediaPreviewSheet::LargePreview final : public QWidget {
public:
    LargePreview(AppState& state, const ChatMediaDraft& draft, const ChatMediaPreviewServices& services, QWidget* parent)
        : QWidget(parent), state_(state), draft_(draft), services_(services)
    {
        setObjectName(QStringLiteral("media-preview-large"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 8, 16, 8);
        // A document has nothing to load, so the large preview ends with its tile, and the zoom
        // view, both buttons and the player stay null.
        if (draft.kind == MessageKind::file) {
            layout->addWidget(new DocumentTile(draft.name, draft.sizeBytes, false, this), 0, Qt::AlignCenter);
            return;
        }
        if (draft.kind == MessageKind::image) {
            zoom_ = new DraftZoomView(this);
            layout->addWidget(zoom_, 1);
            // Raises the number before the task starts, so the task carries the current one and
            // the destructor's later increment makes it stale.
            fireAndForget(loadPicture(QPointer(this), ++loadNumber_), "a draft picture");
            return;
        }
        const LocalText t = state.t();
        retry_ = new VeradCircleButton(VeradGlyph::refresh, t.call(QStringLiteral("tapToRetryMedia")),
                                       VeradCircleButton::Kind::plain, this);
        retry_->setObjectName(QStringLiteral("media-preview-retry"));
        retry_->setToolTip(t.call(QStringLiteral("tapToRetryMedia")));
        connect(retry_, &QAbstractButton::clicked, this, [this] { prepare(); });
        toggle_ = new VeradCircleButton(VeradGlyph::play, t.call(QStringLiteral("play")), VeradCircleButton::Kind::filled, this);
        toggle_->setObjectName(QStringLiteral("media-preview-play"));
        connect(toggle_, &QAbstractButton::clicked, this, [this] { togglePlayback(); });
        layout->addStretch(1);
        layout->addWidget(retry_, 0, Qt::AlignCenter);
        layout->addWidget(toggle_, 0, Qt::AlignCenter);
        layout->addStretch(1);
        // Must come after both buttons exist, because showControls, which prepare calls on each of
        // its ways out, uses them without a null check.
        prepare();
    }
    ~LargePreview() override
    {
        // Raised before the player is released, so that an opening still in flight finds its
        // number stale should it resume during the tear-down.
        ++loadNumber_;
        player_.reset();
    }

    // Asks whether the button itself was hidden, so the answer holds even while the sheet around
    // it is not on screen. Pictures and documents have no such button and answer false.
    [[nodiscard]] bool offersRetry() const { return retry_ && !retry_->isHidden(); }
    [[nodiscard]] VideoPlayer* player() const { return player_.get(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Pictures and documents are drawn by their child widgets.
        if (draft_.kind != MessageKind::video) return;
        QPainter painter(this);
        const QRectF area = videoArea();
        if (player_ && player_->isInitialized()) {
            // Black stands in until the opened player delivers its first frame.
            painter.fillRect(area, Qt::black);
            const QImage frame = player_->frame();
            if (!frame.isNull()) painter.drawImage(area, frame);
        } else if (!failure_) {
            // Initialising: a quiet progress mark in the centre.
            QPen pen(QColor::fromRgba(VeradThemeScope::of(this).tokens.accent), 3);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(pen);
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock:
            // the arc starts at the top and runs 270 degrees, leaving the upper right quarter
            // open.
            painter.drawArc(QRectF(area.center().x() - 16, area.center().y() - 16, 32, 32), 90 * 16, 270 * 16);
        }
    }

private:
    // The largest rectangle of the video's shape inside the layout's margins. In an 832 × 216
    // widget the box is 800 × 200; at 16:9 the full width would need 450 px of height, so the
    // height is set to 200 and the width becomes about 356.
    [[nodiscard]] QRectF videoArea() const
    {
        double aspect = player_ ? player_->aspectRatio() : 0;
        // Written as a negated test so that a ratio that is not a number falls back to 16:9 too,
        // not just zero and negative ones.
        if (!(aspect > 0)) aspect = 16.0 / 9.0;
        const QRectF box = QRectF(rect()).adjusted(16, 8, -16, -8);
        double w = box.width();
        double h = w / aspect;
        if (h > box.height()) {
            h = box.height();
            w = h * aspect;
        }
        return QRectF(box.center().x() - w / 2, box.center().y() - h / 2, w, h);
    }
    // Derives both buttons from the player and the failure flag: retry only after a failure, play
    // only with an opened player, and neither while one is opening, when paintEvent draws the
    // progress mark.
    void showControls()
    {
        const LocalText t = state_.t();
        const bool ready = player_ && player_->isInitialized();
        retry_->setVisible(failure_);
        toggle_->setVisible(ready);
        if (ready) {
            const bool playing = player_->isPlaying();
            toggle_->setGlyph(playing ? VeradGlyph::close : VeradGlyph::play);
            const QString label = t.call(playing ? QStringLiteral("pause") : QStringLiteral("play"));
            toggle_->setToolTip(label);
            toggle_->setAccessibleName(label);
        }
        update();
    }
    // Starts the video from nothing, both at first and on a retry. The raised number makes an
    // earlier opening stale, and the old player goes before a new one is asked for. No player
    // factory, or one that returns null, counts as a failure and offers the retry button.
    void prepare()
    {
        const std::uint64_t number = ++loadNumber_;
        player_.reset();
        failure_ = false;
        if (!services_.players) {
            failure_ = true;
            showControls();
            return;
        }
        std::unique_ptr<VideoPlayer> player = services_.players(draft_.file);
        if (!player) {
            failure_ = true;
            showControls();
            return;
        }
        VideoPlayer* raw = player.get();
        // Each change the player reports, such as a new frame, only asks for a repaint; paintEvent
        // then fetches the frame itself.
        connect(raw, &VideoPlayer::changed, this, [this] { update(); });
        // The opening player is owned here and not in player_, so it lives through the wait while
        // the rest of the widget still sees no player. The raw pointer taken before the move is
        // what the task opens.
        pendingPlayer_ = std::move(player);
        showControls();
        fireAndForget(initialise(QPointer(this), number, raw), "a draft video");
    }
    // Opens the player, then moves it from pending to current. A failed opening is caught and
    // remembered, because the result may be acted on only after the check that this widget and
    // this preparation still count.
    static QCoro::Task<void> initialise(QPointer<LargePreview> self, std::uint64_t number, VideoPlayer* raw)
    {
        bool ok = true;
        try {
            auto opening = raw->initialize();
            co_await std::move(opening);
        } catch (...) {
            ok = false;
        }
        if (!self || self->loadNumber_ != number) co_return; // the newer preparation released it
        // Only the current preparation may get here: a stale one would take the player that a
        // newer one is still opening.
        self->player_ = std::move(self->pendingPlayer_);
        if (!ok) {
            self->player_.reset();
            self->failure_ = true;
        }
        self->showControls();
    }
    void togglePlayback()
    {
        // Before the opening has ended, or after it failed, there is nothing to play or pause.
        if (!player_ || !player_->isInitialized()) return;
        fireAndForget(player_->isPlaying() ? player_->pause() : player_->play(), "draft playback");
        showControls();
    }
    static QCoro::Task<void> loadPicture(QPointer<LargePreview> self, std::uint64_t number)
    {
        const QString path = self->draft_.file;
        auto decoding = media::decodeChatPictureOffThread(self->state_.workers().pool("media"), path, kLargeWidth);
        const media::PictureRead read = co_await std::move(decoding);
        if (!self || self->loadNumber_ != number) co_return;
        // Exactly one of the two is called, so the view leaves its blank loading state either with
        // the picture or with the broken glyph.
        if (read.image.isNull())
            self->zoom_->setBroken();
        else
            self->zoom_->setImage(read.image);
    }

    AppState& state_;
    ChatMediaDraft draft_;
    ChatMediaPreviewServices services_;
    DraftZoomView* zoom_ = nullptr;
    VeradCircleButton* retry_ = nullptr;
    VeradCircleButton* toggle_ = nullptr;
    std::unique_ptr<VideoPlayer> pendingPlayer_;
    std::unique_ptr<VideoPlayer> player_;
    bool failure_ = false;
    std::uint64_t loadNumber_ = 0;
};

// drafts_ is the sheet's working copy: removing a draft changes that list and leaves the one in
// the setup as it was given.
ChatMediaPreviewSheet::ChatMediaPreviewSheet(AppState& state, Setup setup, QWidget* parent)
    : QWidget(parent), state_(state), setup_(std::move(setup)), drafts_(setup_.drafts)
{
    setObjectName(QStringLiteral("media-preview-sheet"));
    // Only a first choice of theme for the title's ink and the send icon, as showEvent sets both
    // again.
    const VeradAppTheme& theme = VeradThemeScope::of(parent ? parent : this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 0, 16, 0);
    back_ = veradBackButton(this);
    back_->setObjectName(QStringLiteral("media-preview-back"));
    connect(back_, &QAbstractButton::clicked, this, [this] { showGrid(); });
    header->addWidget(back_);
    title_ = new QLabel(composerText(state, "preview"), this);
    title_->setObjectName(QStringLiteral("media-preview-title"));
    title_->setFont(theme.textTheme[VeradTextRole::titleMedium].font());
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(theme.tokens.ink));
    title_->setPalette(palette);
    header->addWidget(title_, 1);
    const QString cancel = state.t().call(QStringLiteral("cancel"));
    auto* close = new VeradCircleButton(VeradGlyph::close, cancel, VeradCircleButton::Kind::quiet, this);
    close->setObjectName(QStringLiteral("media-preview-close"));
    close->setToolTip(cancel);
    connect(close, &QAbstractButton::clicked, this, [this] {
        if (setup_.onClose) setup_.onClose();
    });
    header->addWidget(close);
    column->addLayout(header);

    body_ = new QStackedWidget(this);
    // The order in which pages are added is what rebuild and bodyShown rely on: 0 is this blank
    // page, 1 the grid, 2 the large preview.
    body_->addWidget(new QWidget);
    gridScroll_ = new QScrollArea;
    gridScroll_->setObjectName(QStringLiteral("media-preview-grid"));
    gridScroll_->setFrameShape(QFrame::NoFrame);
    gridScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid keeps the size that placeCells gives it; a resizable widget would be stretched by
    // the scroll area instead.
    gridScroll_->setWidgetResizable(false);
    gridScroll_->viewport()->setAutoFillBackground(false);
    grid_ = new QWidget;
    veradSetSeeThroughWidget(gridScroll_, grid_);
    body_->addWidget(gridScroll_);
    largeHolder_ = new QWidget;
    auto* largeLayout = new QVBoxLayout(largeHolder_);
    largeLayout->setContentsMargins(0, 0, 0, 0);
    body_->addWidget(largeHolder_);
    column->addWidget(body_, 1);

    send_ = new QPushButton(this);
    send_->setObjectName(QStringLiteral("media-preview-send"));
    VeradStyle::applyTo(send_);
    send_->setMinimumHeight(48);
    send_->setIcon(veradGlyphButtonIcon(VeradGlyph::send, 20, theme.tokens.ink, devicePixelRatioF()));
    connect(send_, &QPushButton::clicked, this, [this] { sendDrafts(); });
    auto* sendRow = new QHBoxLayout;
    sendRow->setContentsMargins(16, 6, 16, 12);
    sendRow->addWidget(send_);
    column->addLayout(sendRow);

    // Locking, unlocking and session changes go through the same rebuild as the sheet's own
    // actions, so private content is hidden and brought back in one place.
    state_.whenChanged(StateSlice::lock | StateSlice::session, this, [this] { rebuild(); });
    rebuildGrid();
    rebuild();
}

ChatMediaPreviewSheet::~ChatMediaPreviewSheet() = default;

bool ChatMediaPreviewSheet::usable() const
{
    return stateUsable(state_);
}

bool ChatMediaPreviewSheet::bodyShown() const
{
    return body_->currentIndex() != 0;
}

// Brings the page and the buttons in line with the state, the drafts and the open index. It may
// run at any time: an existing large preview is kept, so an unrelated change does not restart its
// video. open_ survives locking, so the same draft opens again afterwards with a fresh preview.
void ChatMediaPreviewSheet::rebuild()
{
    const bool show = usable() && !drafts_.isEmpty();
    if (!show) {
        // Nothing private stays on screen while locked or in the background.
        delete large_;
        body_->setCurrentIndex(0);
    } else if (open_) {
        // This test relies on large_ reading as null once its widget has been deleted, here or in
        // the methods that delete it before calling rebuild.
        if (!large_) {
            large_ = new LargePreview(state_, drafts_[*open_], setup_.services, largeHolder_);
            largeHolder_->layout()->addWidget(large_);
            large_->show();
        }
        body_->setCurrentIndex(2);
    } else {
        // The cells were dropped when the body was last hidden, so they have to be made anew on
        // return.
        if (cells_.isEmpty()) rebuildGrid();
        body_->setCurrentIndex(1);
    }
    if (!show) dropCells();
    back_->setVisible(open_.has_value());
    const QString label = setup_.selectionLabel.value_or(state_.t().call(QStringLiteral("send")));
    send_->setText(chatMediaPreviewSendText(label, int(drafts_.size())));
    // Stays disabled once the drafts have been handed over, even if a later state change rebuilds
    // the sheet.
    send_->setEnabled(usable() && !sent_ && !drafts_.isEmpty());
    update();
}

void ChatMediaPreviewSheet::dropCells()
{
    // A remove button may be the one that asked: the cells go once its click has ended.
    for (Cell* cell : cells_) {
        cell->hide();
        // Detached at once, because the deletion comes only later: the grid would otherwise hold
        // old and new cells side by side, with the same object names.
        cell->setParent(nullptr);
        cell->deleteLater();
    }
    cells_.clear();
}

void ChatMediaPreviewSheet::rebuildGrid()
{
    dropCells();
    // While locked or in the background no cells are made, so no thumbnail starts loading.
    if (!usable()) return;
    for (int i = 0; i < drafts_.size(); ++i) {
        auto* cell = new Cell(this, i, drafts_[i]);
        cell->show();
        cells_.push_back(cell);
    }
    placeCells();
}

// Sets the columns and cell sizes from the sheet's width, with a gap around the edge and between
// cells. At 500 px and four columns a cell is (500 − 4 − 6) / 4 = 122.5 px, and the columns start
// at 2, 127, 251 and 376.
void ChatMediaPreviewSheet::placeCells()
{
    const int available = std::max(1, width());
    columns_ = chatMediaPreviewColumns(available);
    const double cell = (available - 2.0 * kGap - (columns_ - 1) * kGap) / columns_;
    for (int i = 0; i < cells_.size(); ++i) {
        const int row = i / columns_;
        const int col = i % columns_;
        // The position is rounded from the exact cell size and not summed from whole cells, so
        // rounding errors do not pile up across a row. The size is cut down, which keeps
        // neighbours from overlapping.
        cells_[i]->setGeometry(int(std::round(kGap + col * (cell + kGap))), int(std::round(kGap + row * (cell + kGap))),
                               int(cell), int(cell));
    }
    // Rounds up to whole rows: five cells in four columns give (5 + 3) / 4 = 2. With no cells
    // there are no rows, and the max keeps the gap count from going negative.
    const int rows = (int(cells_.size()) + columns_ - 1) / columns_;
    grid_->setFixedSize(available, int(std::ceil(2 * kGap + rows * cell + std::max(0, rows - 1) * kGap)));
}

void ChatMediaPreviewSheet::open(int index)
{
    if (index < 0 || index >= drafts_.size()) return;
    // The old preview goes first, since rebuild would otherwise keep it and show the previous
    // draft under the new index.
    delete large_;
    open_ = index;
    rebuild();
}

void ChatMediaPreviewSheet::showGrid()
{
    // Deleting the preview also releases its video player, so a video does not go on behind the
    // grid.
    delete large_;
    open_.reset();
    rebuild();
}

// Drops one draft and returns to the grid, because an open index could point at another draft
// after the shift. Removing the last one leaves the blank page and a disabled send button; the
// sheet itself stays until it is closed.
void ChatMediaPreviewSheet::remove(int index)
{
    if (index < 0 || index >= drafts_.size()) return;
    drafts_.removeAt(index);
    delete large_;
    open_.reset();
    rebuildGrid();
    rebuild();
}

void ChatMediaPreviewSheet::sendDrafts()
{
    if (sent_ || !usable() || drafts_.isEmpty()) return;
    // Set before the rebuild and the callback, so the button is already disabled and a second
    // click cannot hand the drafts over twice.
    sent_ = true;
    QList<ChatMediaDraft> chosen;
    // The choice for originals is put on copies made for the receiver, in the order shown; the
    // sheet's own drafts stay as they are.
    for (const ChatMediaDraft& draft : drafts_) chosen.push_back(draft.withOriginal(originalChoice_));
    rebuild();
    // The callback comes last because it may close the sheet; no member is touched after it
    // returns.
    if (setup_.onSelected) setup_.onSelected(std::move(chosen));
}

void ChatMediaPreviewSheet::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The column count depends on the width, so the cells are laid out again, but neither they nor
    // their thumbnails are made anew.
    placeCells();
}

void ChatMediaPreviewSheet::paintEvent(QPaintEvent*)
{
}

void ChatMediaPreviewSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The theme of the scope the sheet is shown in, which it may not have been made in.
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(theme.tokens.ink));
    title_->setPalette(palette);
    send_->setIcon(veradGlyphButtonIcon(VeradGlyph::send, 20, theme.tokens.ink, devicePixelRatioF()));
}

namespace {

// The sheet in a modal overlay: the window height × 0.88 (at most 820) at the bottom.
class PreviewOverlay final : public VeradOverlay {
public:
    PreviewOverlay(QWidget* context, AppState& state, ChatMediaPreviewSheet::Setup setup)
    {
        setObjectName(QStringLiteral("media-preview-overlay"));
        const QPointer<PreviewOverlay> self(this);
        // Both callbacks of the setup are replaced here, so a caller's own would not be called.
        // They hold the overlay weakly, and do nothing once it is gone.
        setup.onSelected = [self](QList<ChatMediaDraft> drafts) {
            if (self) self->dismiss(QVariant::fromValue(drafts));
        };
        setup.onClose = [self] {
            if (self) self->dismiss();
        };
        card_ = new VeradSheetCard(this);
        sheet_ = new ChatMediaPreviewSheet(state, std::move(setup), card_);
        auto* layout = new QVBoxLayout(card_);
        layout->setContentsMargins(0, 12, 0, 0);
        layout->addWidget(sheet_);
        (void)context;
    }
    [[nodiscard]] QRect panelRect() const override { return card_->geometry(); }
    void layoutPanel() override
    {
        // At most 720 px wide, centred and resting on the bottom edge. A 1000 × 901 window gives a
        // card of 720 × 792 at x = 140, y = 109.
        const int w = std::min(width(), 720);
        const int h = std::min(chatMediaPreviewSheetHeight(height()), height());
        card_->setGeometry((width() - w) / 2, height() - h, w, h);
    }

private:
    VeradSheetCard* card_;
    ChatMediaPreviewSheet* sheet_;
};

} // namespace

// Opens the sheet over the context's window and waits for its end. The result is empty when it was
// closed without sending; a returned list is never empty, because sendDrafts refuses to send none.
QCoro::Task<std::optional<QList<ChatMediaDraft>>> showChatMediaPreviewSheet(QWidget* context, AppState& state,
                                                                           ChatMediaPreviewSheet::Setup setup)
{
    auto* overlay = new PreviewOverlay(context, state, std::move(setup));
    auto opened = VeradOverlayHost::of(context)->open(overlay);
    const VeradOverlay::Result result = co_await std::move(opened);
    // Closing dismisses the overlay without a value, so both a missing result and one of another
    // type count as cancelled.
    if (!result || !result->canConvert<QList<ChatMediaDraft>>()) co_return std::nullopt;
    co_return result->value<QList<ChatMediaDraft>>();
}

} // namespace kavo
