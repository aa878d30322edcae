/*
 * Loads one social picture through the hub's media cache, decodes it near its display size and
 * paints it, or paints a ring or icon in its place. The first show starts the load; a new media or
 * a new session token starts it again. Each load carries a generation number and the token it
 * began with, and its result counts only while both still match and content is visible. The lease
 * on the cached file is kept beside the decoded picture, so that a wider element can decode the
 * file again.
 */
#include "social/social_image.h"

#include "base/async.h"
#include "media/image_decode_width.h"
#include "session/app_state.h"
#include "social/social_controller.h"
#include "social/social_media_cache.h"
#include "social/social_quietly.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_glyphs.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_tokens.h"

#include <QImageReader>
#include <QPainter>

namespace kavo {
namespace {

// Load of one generation: the lease, or none when no file came.
QCoro::Task<std::shared_ptr<SocialMediaLease>> loadFile(QPointer<SocialController> social, QString mediaId, bool preview,
                                                        std::optional<QString> token, std::function<bool()> wanted)
{
    if (!social || !token) co_return std::shared_ptr<SocialMediaLease>();
    SocialMediaCache& cache = social->mediaCache();
    const QString url = social->mediaUrl(mediaId, preview);
    const QString full = social->mediaUrl(mediaId);
    // Only noted in the handler and acted on after it, because C++ allows no co_await inside a
    // catch block.
    bool fallBack = false;
    try {
        const std::optional<std::int64_t> limit =
            preview ? std::optional<std::int64_t>(SocialImage::previewLimit) : std::nullopt;
        auto loading = cache.load(*token, url, QString(), limit);
        co_return co_await std::move(loading);
    } catch (const SocialMediaAccessException& refusal) {
        // A media without a server preview shows its picture, when it is small enough.
        fallBack = preview && refusal.status() == 404;
    } catch (...) {
    }
    // The hub may have gone or the element moved on during the first load, so both are checked
    // before a second request is spent.
    if (!fallBack || !social || !wanted()) co_return std::shared_ptr<SocialMediaLease>();
    try {
        auto loading = social->mediaCache().load(*token, full, QString(), SocialImage::fullFallbackLimit);
        co_return co_await std::move(loading);
    } catch (...) {
        co_return std::shared_ptr<SocialMediaLease>(); // the photo icon stands for every failure
    }
}

} // namespace

SocialImage::SocialImage(SocialController& social, QString mediaId, std::optional<int> width, std::optional<int> height,
                         bool preview, QWidget* parent)
    : QWidget(parent), social_(&social), mediaId_(std::move(mediaId)), width_(width), height_(height), preview_(preview)
{
    setObjectName(QStringLiteral("social-image-") + mediaId_);
    if (width_ && height_) setFixedSize(*width_, *height_);
    else if (width_) setFixedWidth(*width_);
    else if (height_) setFixedHeight(*height_);
    hubConnection_ = connect(&social, &SocialController::changed, this, [this] { hubChanged(); });
}

SocialImage::~SocialImage()
{
    // From here on a running load is no longer wanted and gives back its own lease when it ends.
    ++generation_;
    releaseLease();
}

void SocialImage::setMedia(SocialController& social, QString mediaId, bool preview)
{
    if (&social == social_.data() && mediaId == mediaId_ && preview == preview_) return;
    if (&social != social_.data()) {
        disconnect(hubConnection_);
        social_ = &social;
        hubConnection_ = connect(&social, &SocialController::changed, this, [this] { hubChanged(); });
    }
    mediaId_ = std::move(mediaId);
    preview_ = preview;
    setObjectName(QStringLiteral("social-image-") + mediaId_);
    // Before the first show nothing is loaded; showEvent then picks up the values set here.
    if (started_) reload();
}

QSize SocialImage::sizeHint() const { return QSize(width_.value_or(160), height_.value_or(160)); }

void SocialImage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!started_) {
        started_ = true;
        reload();
    }
}

void SocialImage::hubChanged()
{
    if (!started_ || !social_) return;
    // The same token keeps the picture and only repaints, so a picture already loaded comes back
    // after an unlock without another load.
    if (social_->appState().session().token != token_) reload();
    else update(); // hidden content shows no picture
}

bool SocialImage::stillWanted(std::uint64_t generation, const std::optional<QString>& token) const
{
    return generation_ == generation && social_ && social_->contentVisible() && social_->appState().session().token == token;
}

void SocialImage::releaseLease()
{
    // Moving the pointer out empties lease_ first, so a second call finds nothing and no lease is
    // released twice.
    if (std::shared_ptr<SocialMediaLease> lease = std::move(lease_)) runQuietly(lease->release());
}

void SocialImage::reload()
{
    // Outdates every earlier load. If load 1 answers after load 2 began, it finds generation 2,
    // returns its lease and leaves the display alone.
    const std::uint64_t generation = ++generation_;
    releaseLease();
    picture_ = QImage();
    decodedAt_ = 0;
    display_ = Display::loading;
    token_ = social_ ? social_->appState().session().token : std::nullopt;
    update();
    const QPointer<SocialImage> self(this);
    const std::optional<QString> token = token_;
    auto wanted = [self, generation, token] { return self && self->stillWanted(generation, token); };
    // The lambda captures nothing on purpose: its parameters are copied into the coroutine's
    // frame, while captures would die with the temporary lambda at the end of this statement.
    [](QPointer<SocialImage> self, QPointer<SocialController> social, QString mediaId, bool preview,
       std::optional<QString> token, std::function<bool()> wanted, std::uint64_t generation) -> QCoro::Task<void> {
        auto loading = loadFile(social, mediaId, preview, token, wanted);
        std::shared_ptr<SocialMediaLease> lease = co_await std::move(loading);
        if (!wanted()) {
            if (lease) runQuietly(lease->release());
            // Still the latest load, but the content was hidden or the token changed meanwhile:
            // the ring must not stay, so the photo icon takes its place.
            if (self && self->generation_ == generation) {
                self->display_ = Display::photoIcon;
                self->update();
            }
            co_return;
        }
        if (!lease) {
            self->display_ = Display::photoIcon;
            self->update();
            co_return;
        }
        self->lease_ = std::move(lease);
        self->decode();
    }(self, social_, mediaId_, preview_, token, std::move(wanted), generation);
}

void SocialImage::decode()
{
    if (!lease_) return;
    // The element's width, or 1280 logical pixels when nothing bounds it.
    const double logical = width_ ? *width_ : width() > 0 ? width() : 1280;
    const int side = imageDecodeWidth(this, logical);
    QImageReader reader(lease_->file());
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    // Fits the picture into a square and never enlarges it. With a side of 400, 4000x3000 is read
    // as 400x300, and 200x100 stays as it is. The square makes the limit hold for pictures that
    // the reader turns afterwards, too.
    if (stored.isValid()) reader.setScaledSize(stored.scaled(QSize(side, side), Qt::KeepAspectRatio).boundedTo(stored));
    picture_ = reader.read();
    decodedAt_ = side;
    display_ = picture_.isNull() ? Display::broken : Display::picture;
    update();
}

void SocialImage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Decodes again only when the element outgrew the last decode; a smaller one scales the
    // present picture down. A fixed width_ needs no second decode here.
    if (display_ == Display::picture && !width_ && imageDecodeWidth(this, width()) > decodedAt_) decode();
}

void SocialImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    const QRectF box = rect();
    // Visibility is asked at each paint, so hidden content falls through to the photo icon
    // although picture_ is still held.
    if (display_ == Display::picture && social_ && social_->contentVisible()) {
        // A preview fills the box and loses its edges, a full picture fits inside. In a 100x100
        // box, a 200x100 preview is drawn from x = -50 and cut on both sides; without the flag it
        // becomes 100x50, centred.
        QSizeF shown = QSizeF(picture_.size()).scaled(box.size(), preview_ ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
        const QRectF target(box.center() - QPointF(shown.width() / 2, shown.height() / 2), shown);
        painter.setClipRect(box);
        painter.drawImage(target, picture_);
        return;
    }
    painter.fillRect(box, QColor::fromRgba(tokens.fillSubtle));
    // Half the shorter edge, at most 28: a 40 pixel box gets a 20 pixel icon.
    const double side = std::min(28.0, std::min(box.width(), box.height()) * 0.5);
    const QPointF corner = box.center() - QPointF(side / 2, side / 2);
    if (display_ == Display::loading) {
        painter.setPen(QPen(QColor::fromRgba(tokens.accent), 2.4, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree: this starts at twelve o'clock and runs 270
        // degrees clockwise.
        painter.drawArc(QRectF(corner, QSizeF(side, side)).adjusted(4, 4, -4, -4), 90 * 16, -270 * 16);
        return;
    }
    painter.translate(corner);
    paintVeradGlyph(painter, VeradGlyph::image, QSizeF(side, side), tokens.inkMuted, devicePixelRatioF());
    if (display_ == Display::broken) {
        painter.setPen(QPen(QColor::fromRgba(tokens.danger), 2.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(side * 0.15, side * 0.85), QPointF(side * 0.85, side * 0.15));
    }
}

} // namespace kavo
