// The showcase picture cache, tile and viewer.
#include "social/showcase_presentation.h"
#include "verad/verad_focus_ring.h"

#include "base/async.h"
#include "base/errors.h"
#include "base/json.h"
#include "net/api_client.h"
#include "net/api_path.h"
#include "net/chat_offload.h"
#include "session/app_state.h"
#include "social/showcase_updates.h"
#include "texts/local_text.h"
#include "verad/delayed_spinner.h"
#include "verad/verad_buttons.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_navigator.h"
#include "verad/verad_page_header.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_tokens.h"

#include <QBuffer>
#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// The app counts as locked with a lock configured and not unlocked (or before the lock state is known).
bool appLocked(const AppState& state)
{
    return state.locked();
}

// The broken-picture mark: the image glyph crossed, centred.
void paintBroken(QPainter& painter, const QRectF& area, QRgb color)
{
    const QPointF centre = area.center();
    QPen pen(QColor::fromRgba(color), 2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A 36 by 28 frame around the centre, crossed by one diagonal that stops 4 short of both
    // corners.
    const QRectF frame(centre.x() - 18, centre.y() - 14, 36, 28);
    painter.drawRoundedRect(frame, 4, 4);
    painter.drawLine(frame.topLeft() + QPointF(4, 4), frame.bottomRight() - QPointF(4, 4));
}

} // namespace

QImage decodeShowcasePicture(const QByteArray& bytes, int maxWidth)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The size is set before the read, so the picture arrives already reduced: 4000×3000 with a
    // limit of 1600 comes out as 1600×1200. The lower bound of 1 keeps a very wide, flat picture
    // from being scaled to no height at all.
    if (size.isValid() && maxWidth > 0 && size.width() > maxWidth)
        reader.setScaledSize(QSize(maxWidth, std::max(1, int(std::lround(double(size.height()) * maxWidth / size.width())))));
    return reader.read();
}

// --- cache --------------------------------------------------------------------------------------------

std::optional<ShowcaseOriginal> ShowcaseOriginalCache::lookup(const std::optional<QString>& session, const QString& id)
{
    // The first test matters on an unbound cache: two empty optionals compare equal, so without it
    // a lookup with no session would pass.
    if (!session || session != session_) return std::nullopt;
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.id == id; });
    if (found == entries_.end()) return std::nullopt;
    // Moves the hit to the back without copying it. The front is therefore the entry unused for
    // longest, which is the one remember() evicts first.
    entries_.splice(entries_.end(), entries_, found);
    return entries_.back().original;
}

// Single entries are removed through here so that byteCount_ stays the sum of the held bytes. The
// size is subtracted first because the entry is gone after the erase.
void ShowcaseOriginalCache::drop(std::list<Entry>::iterator entry)
{
    byteCount_ -= entry->original.bytes.size();
    entries_.erase(entry);
}

void ShowcaseOriginalCache::remember(const std::optional<QString>& session, const QString& id, const QByteArray& bytes,
                                     qint64 encodedLength)
{
    if (!session) return;
    // Also taken on the first use and after clear(), when no session is bound yet; the clearing
    // then does nothing and the cache is bound to this session.
    if (session != session_) {
        clear();
        session_ = session;
    }
    const auto existing = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.id == id; });
    // The old copy goes before the budget is measured, so its bytes do not count against its own
    // replacement and an id is held at most once.
    if (existing != entries_.end()) drop(existing);
    // Has to come before the eviction loop: a picture larger than the whole budget would otherwise
    // push out every entry and still not fit.
    if (bytes.size() > kMaxBytes) return;
    // Evicts from the oldest end until both limits leave room. With six small pictures held, a
    // seventh drops one; with 11 MiB held, a 3 MiB picture drops as many as it takes to get the
    // total down to 12 MiB. The loop ends at the latest with an empty list, where the size check
    // above guarantees a fit.
    while (!entries_.empty() && (int(entries_.size()) >= kMaxEntries || byteCount_ + bytes.size() > kMaxBytes))
        drop(entries_.begin());
    entries_.push_back(Entry{id, ShowcaseOriginal{bytes, encodedLength}});
    byteCount_ += bytes.size();
}

void ShowcaseOriginalCache::clear()
{
    entries_.clear();
    byteCount_ = 0;
    // Unbinds the cache too, so lookups miss until the next remember() names a session.
    session_.reset();
}

QStringList ShowcaseOriginalCache::ids() const
{
    QStringList ids;
    for (const Entry& entry : entries_) ids << entry.id;
    return ids;
}

ShowcaseOriginalCache& showcaseOriginals(AppState& state)
{
    // A reference into the state's tables, so the cache made below is stored there and the tiles
    // and viewers of one state share it.
    std::shared_ptr<ShowcaseOriginalCache>& held = state.tables().showcaseOriginals;
    if (!held) held = std::make_shared<ShowcaseOriginalCache>();
    return *held;
}

void registerShowcaseCaches(AppState& state, const QObject* context)
{
    // The cache is the state's: the entry keeps it, whichever of the two goes first.
    (void)showcaseOriginals(state);
    const std::shared_ptr<ShowcaseOriginalCache> cache = state.tables().showcaseOriginals;
    state.clearableCaches().add(QStringLiteral("showcase originals"), [cache] { cache->clear(); });
    // The state after the change decides, not which slice changed, so an unlock leaves the
    // pictures in place. A direct change from one session to another is handled by remember(),
    // which empties the cache when the token differs.
    state.whenChanged(StateSlice::lock | StateSlice::session, context, [&state, cache] {
        if (state.locked() || !state.signedIn()) cache->clear();
    });
}

// --- tile ---------------------------------------------------------------------------------------------

ShowcaseFeedImage::ShowcaseFeedImage(AppState& state, std::optional<ShowcasePhoto> photo,
                                     std::optional<ShowcaseImage> draft, QWidget* parent)
    : QWidget(parent), state_(state), photo_(std::move(photo)), draft_(std::move(draft)), session_(state.session().token)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(photo_ && !photo_->caption.isEmpty() ? photo_->caption : QStringLiteral("Photo"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Makes layouts ask heightForWidth(), which keeps the tile at four to three.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A tile built while the app is locked neither reads the cache nor asks the server; it draws
    // from the draft or the thumbnail.
    if (photo_ && !appLocked(state)) {
        // The viewer fills the same cache without a length limit, so a hit has to pass the tile's
        // limit here as well.
        if (const std::optional<ShowcaseOriginal> hit = showcaseOriginals(state).lookup(state.session().token, photo_->id);
            hit && hit->encodedLength <= kTileTextLimit) {
            loaded_ = hit->bytes;
        } else {
            fireAndForget(fetch(this, photo_->id), "a showcase picture");
        }
    }
    // The widget may not have its final width yet; resizeEvent() decodes again when the layout
    // sets it.
    decode();
}

ShowcaseFeedImage::~ShowcaseFeedImage() = default;

// The photo's thumbnail ranks above the draft's, so a draft without a full picture lends its
// thumbnail only when the photo has none.
QByteArray ShowcaseFeedImage::shownBytes() const
{
    if (!loaded_.isEmpty()) return loaded_;
    if (draft_ && !draft_->full.isEmpty()) return draft_->full;
    if (photo_ && !photo_->thumbnail.isEmpty()) return photo_->thumbnail;
    if (draft_) return draft_->thumbnail;
    return {};
}

// Static, with a guarded pointer and its own copy of the id, because the tile can be destroyed
// while the request or the decoding is awaited. After each wait current() must hold before self is
// used again.
QCoro::Task<void> ShowcaseFeedImage::fetch(QPointer<ShowcaseFeedImage> self, QString id)
{
    AppState& state = self->state_;
    const ShowcaseUpdates* updates = ShowcaseUpdates::of(state);
    if (!updates) co_return;
    const QPointer<AppState> live(&state);
    const auto current = [&] {
        // The order matters: the pointers are tested before anything is read through them. A
        // result is dropped when the tile or state is gone, the token is no longer the one the
        // tile was built under, or the app has been locked meanwhile.
        return self && live && !live->disposed() && live->session().token == self->session_ && !appLocked(*live);
    };
    try {
        const ApiClient client = updates->sessionApi(self->session_);
        auto request = client.get(apiPath({u"showcase", u"photos", id}));
        const Json answer = co_await std::move(request);
        if (!current()) co_return;
        const Json* image = jsonMember(answer, "image");
        // An answer without a picture ends quietly here, whereas the viewer counts it as a failure
        // and offers a retry.
        if (!image || !image->is_string()) co_return;
        const QString text = QString::fromStdString(image->get<std::string>());
        // Tested on the text, so an oversized picture costs no decoding. The limit of 2,097,152
        // characters corresponds to about 1.5 MiB of picture bytes.
        if (text.size() > kTileTextLimit) co_return;
        auto decoding = decodeBase64OffMain(live->workers(), text);
        const QByteArray bytes = co_await std::move(decoding);
        if (!current()) co_return;
        // The text length is stored with the bytes because the constructor of a later tile
        // compares it with the limit.
        showcaseOriginals(self->state_).remember(self->session_, id, bytes, text.size());
        self->loaded_ = bytes;
        self->decode();
        self->update();
    } catch (const std::exception&) {
        // The thumbnail stays.
    }
}

void ShowcaseFeedImage::decode()
{
    const QByteArray bytes = shownBytes();
    // The width is in device pixels: a tile 720 wide at a ratio of 2 decodes to at most 1440, one
    // 900 wide would need 1800 and is held at 1600. A tile without a width yet counts as 1.
    const int width = std::clamp(int(std::ceil(std::max(1, this->width()) * devicePixelRatioF())), 1, kMaxDecodeWidth);
    const QImage image = bytes.isEmpty() ? QImage() : decodeShowcasePicture(bytes, width);
    // A failed decode keeps the picture already shown; the tile counts as broken only when it has
    // never had one. Having no bytes at all counts as a failed decode.
    if (!image.isNull()) {
        image_ = image;
        broken_ = false;
    } else if (image_.isNull()) {
        broken_ = true;
    }
}

void ShowcaseFeedImage::resizeEvent(QResizeEvent*)
{
    // Decodes from the original bytes again, since the image at hand was reduced to the former
    // width and would look coarse in a wider tile.
    decode();
}

void ShowcaseFeedImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 16, 16);
    painter.fillPath(shape, QColor::fromRgba(tokens.fillSubtle));
    painter.setClipPath(shape);
    if (!image_.isNull()) {
        // The whole picture is fitted and centred: a square one in a 720×540 tile is drawn
        // 540×540, starting 90 from the left, with the subtle fill showing on both sides.
        QSizeF fitted = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        painter.drawImage(target, image_);
    } else if (broken_) {
        paintBroken(painter, rect(), tokens.inkMuted);
    }
    // The clip ends before the focus ring, which follows the tile's edge and would otherwise be
    // cut by the rounded shape.
    painter.setClipping(false);
    if (veradShowsFocusRing(this)) {
        painter.setPen(QPen(QColor::fromRgba(tokens.accent), 2));
        // Inset by half the pen's width so that the ring lies inside the widget, with the radius
        // reduced to match.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 15, 15);
    }
}

void ShowcaseFeedImage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit activated();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ShowcaseFeedImage::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the tile and released outside does not activate it.
    if (rect().contains(event->position().toPoint())) emit activated();
}

// --- viewer -------------------------------------------------------------------------------------------

ShowcaseViewer::ShowcaseViewer(AppState& state, std::optional<ShowcasePhoto> photo,
                               std::optional<QByteArray> draftPicture, QWidget* parent)
    : QWidget(parent), state_(state), photo_(std::move(photo)), session_(state.session().token)
{
    setObjectName(QStringLiteral("showcase-viewer"));
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    header_ = new VeradPageHeader(QString(), {}, state.t().call(QStringLiteral("close")), this);
    column->addWidget(header_);
    column->addStretch(1);
    retry_ = new VeradRoundButton(VeradGlyph::refresh, state.t().call(QStringLiteral("retrySend")), VeradRoundLook{}, this);
    retry_->setObjectName(QStringLiteral("showcase-viewer-retry"));
    connect(retry_, &QAbstractButton::clicked, this, [this] { load(); });
    spinner_ = new DelayedSpinner(state.clock(), this);
    state.whenChanged(StateSlice::session | StateSlice::lock, this, [this] { refresh(); });
    // A draft's picture is shown directly and wins over the photo, with no cache or server
    // involved. Otherwise a cached original spares the request.
    if (draftPicture) {
        show(*draftPicture);
    } else if (photo_) {
        if (const std::optional<ShowcaseOriginal> hit = showcaseOriginals(state_).lookup(session_, photo_->id))
            show(hit->bytes);
        else
            load();
    }
    refresh();
}

ShowcaseViewer::~ShowcaseViewer() = default;

bool ShowcaseViewer::contentShown() const
{
    // Signing in again under another token keeps the picture hidden for good, while an unlock in
    // the same session shows it again without a new load, since picture_ is kept.
    return state_.signedIn() && state_.session().token == session_ && !appLocked(state_);
}

void ShowcaseViewer::load()
{
    // A viewer opened on a draft alone has nothing to fetch, and a second call during a running
    // load does not start another request.
    if (!photo_ || loading_) return;
    fireAndForget(fetch(this, photo_->id), "a showcase picture");
}

QCoro::Task<void> ShowcaseViewer::fetch(QPointer<ShowcaseViewer> self, QString id)
{
    AppState& state = self->state_;
    const QPointer<AppState> live(&state);
    const ShowcaseUpdates* updates = ShowcaseUpdates::of(state);
    // Raised before the first wait, so that load() sees it at once; the refresh then hides the
    // retry button.
    self->loading_ = true;
    self->refresh();
    const auto current = [&] { return self && live && !live->disposed() && live->session().token == self->session_; };
    bool failed = false;
    try {
        // Thrown rather than returned, so that a missing client ends in the same failed state as a
        // refused request.
        if (!updates) throw StateError("The showcase has no server client");
        const ApiClient client = updates->sessionApi(self->session_);
        auto request = client.get(apiPath({u"showcase", u"photos", id}));
        const Json answer = co_await std::move(request);
        if (!current()) co_return;
        const Json* image = jsonMember(answer, "image");
        if (!image || !image->is_string()) throw FormatError("Showcase photo without image");
        const QString text = QString::fromStdString(image->get<std::string>());
        auto decoding = decodeBase64OffMain(live->workers(), text);
        const QByteArray bytes = co_await std::move(decoding);
        if (!current()) co_return;
        showcaseOriginals(self->state_).remember(self->session_, id, bytes, text.size());
        self->show(bytes);
        // Bytes that arrived but are no picture leave picture_ null, which counts as a failure
        // like a lost request.
        if (self->picture_.isNull()) failed = true;
        else self->failed_ = false;
    } catch (const std::exception&) {
        failed = true;
    }
    // The catch can be reached after a wait during which the viewer was destroyed, so self is
    // tested again before its fields are written.
    if (!self) co_return;
    self->loading_ = false;
    if (failed) self->failed_ = true;
    self->refresh();
}

void ShowcaseViewer::show(const QByteArray& bytes)
{
    // Decoded at full size, unlike in the tile, so that zooming in has the real pixels to draw
    // from.
    picture_ = decodeShowcasePicture(bytes, 0);
    update();
}

void ShowcaseViewer::refresh()
{
    const bool shown = contentShown();
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    retry_->setLook(VeradRoundLook{tokens.fillSubtle, tokens.ink, 44, 22, {}, tokens.line});
    // The failure flag keeps the button and the spinner from showing together, and neither shows
    // while the content is hidden.
    retry_->setVisible(shown && failed_ && !loading_);
    spinner_->setVisible(shown && !failed_ && picture_.isNull());
    const QSize retrySize = retry_->sizeHint();
    // The button and the spinner are not in the layout; they are centred by hand, which is why
    // each resize comes through here.
    retry_->setGeometry(QRect(QPoint((width() - retrySize.width()) / 2, (height() - retrySize.height()) / 2), retrySize));
    const QSize spinnerSize = spinner_->sizeHint();
    spinner_->setGeometry(QRect(QPoint((width() - spinnerSize.width()) / 2, (height() - spinnerSize.height()) / 2), spinnerSize));
    update();
}

void ShowcaseViewer::resizeEvent(QResizeEvent*)
{
    // A new size changes how far the picture overflows, so the old pan may no longer be allowed.
    clampPan();
    refresh();
}

QRectF ShowcaseViewer::pictureRect() const
{
    if (picture_.isNull()) return {};
    const QRectF area(0, VeradPageHeader::kHeight, width(), std::max(1, height() - VeradPageHeader::kHeight));
    // Zoom multiplies the fitted size, so 1 always means the whole picture is visible below the
    // header, whatever its pixel size. The pan is the offset of the picture's centre from the
    // centre of that area.
    const QSizeF fitted = QSizeF(picture_.size()).scaled(area.size(), Qt::KeepAspectRatio) * zoom_;
    const QPointF centre = area.center() + pan_;
    return QRectF(centre - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

void ShowcaseViewer::setZoom(double zoom)
{
    zoom_ = std::clamp(zoom, 1.0, kMaxZoom);
    // Zooming out shrinks the overflow. In an area 1000 wide that the picture fills at zoom 1,
    // zoom 2 allows a pan of 500 each way but zoom 1.25 only 125, so a pan of 500 is pulled in.
    clampPan();
    update();
}

void ShowcaseViewer::panBy(QPointF delta)
{
    pan_ += delta;
    clampPan();
    update();
}

// The picture never leaves a gap on a side it overflows, and stays centred on a side it fits.
void ShowcaseViewer::clampPan()
{
    if (picture_.isNull()) {
        pan_ = {};
        return;
    }
    const QSizeF area(width(), std::max(1, height() - VeradPageHeader::kHeight));
    const QSizeF fitted = QSizeF(picture_.size()).scaled(area, Qt::KeepAspectRatio) * zoom_;
    // Half the overflow is the room on either side of the centre. A side that fits has none, so
    // its pan is forced to 0; at zoom 1 dragging therefore moves nothing.
    const double spareX = std::max(0.0, (fitted.width() - area.width()) / 2);
    const double spareY = std::max(0.0, (fitted.height() - area.height()) / 2);
    pan_ = QPointF(std::clamp(pan_.x(), -spareX, spareX), std::clamp(pan_.y(), -spareY, spareY));
}

void ShowcaseViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
    if (!contentShown() || picture_.isNull()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Keeps an enlarged picture from being drawn up into the header's strip.
    painter.setClipRect(QRect(0, VeradPageHeader::kHeight, width(), height() - VeradPageHeader::kHeight));
    painter.drawImage(pictureRect(), picture_);
}

void ShowcaseViewer::keyPressEvent(QKeyEvent* event)
{
    constexpr double step = 48;
    switch (event->key()) {
    case Qt::Key_Plus:
    // The equals key zooms in too, as it shares a key with plus on many keyboards and so needs no
    // Shift.
    case Qt::Key_Equal: setZoom(zoom_ * 1.25); return;
    case Qt::Key_Minus: setZoom(zoom_ / 1.25); return;
    // The arrows move the view, so the picture goes the opposite way: Left shifts it to the right
    // and uncovers its left part.
    case Qt::Key_Left: panBy({step, 0}); return;
    case Qt::Key_Right: panBy({-step, 0}); return;
    case Qt::Key_Up: panBy({0, step}); return;
    case Qt::Key_Down: panBy({0, -step}); return;
    default: QWidget::keyPressEvent(event);
    }
}

void ShowcaseViewer::wheelEvent(QWheelEvent* event)
{
    // One notch of an ordinary wheel is 120. Finer devices send parts of it, and the power turns
    // those into matching parts of a step: 60 gives a factor of about 1.12, and two of them make
    // 1.25.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0) setZoom(zoom_ * std::pow(1.25, steps));
}

void ShowcaseViewer::mousePressEvent(QMouseEvent* event)
{
    dragFrom_ = event->position();
}

void ShowcaseViewer::mouseMoveEvent(QMouseEvent* event)
{
    // Pans by the distance since the previous event, so the start point has to follow; left in
    // place, the earlier distance would be added again on every move.
    panBy(event->position() - dragFrom_);
    dragFrom_ = event->position();
}

} // namespace kavo
