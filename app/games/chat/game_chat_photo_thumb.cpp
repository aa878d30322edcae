// The jigsaw card's photo thumbnail.
#include "games/chat/game_chat_photo_thumb.h"

#include "base/async.h"
#include "games/chat/game_chat_photos.h"
#include "games/shell/game_cover_art.h"
#include "games/shell/game_services.h"
#include "media/image_decode_width.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// Shows the jigsaw cover first and swaps in the room's chat photo once its bytes arrive and
// decode. The constructor starts the read, loadInto waits for it and hands the bytes to showBytes,
// which keeps the picture that paintEvent draws. Widget and read share one flag: the destructor
// clears it and loadInto tests it after the wait, so a card closed meanwhile is not touched
// through the raw pointer.
QCoro::Task<void> loadInto(AppState& state, QString mediaId, QString messageId, GameChatPhotoThumb* thumb,
                           std::shared_ptr<bool> alive)
{
    auto reading = gameChatPhotoBytes(state, mediaId, messageId);
    const std::optional<QByteArray> bytes = co_await std::move(reading);
    if (*alive && bytes)
        thumb->showBytes(*bytes);
}

} // namespace

GameChatPhotoThumb::GameChatPhotoThumb(AppState& state, Json source, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("game-card-jigsaw-photo"));
    setFixedSize(side, side);
    cover_ = veradGameArtFor(gameCoverArtsOf(state), this, Json{{"id", "jigsaw"}, {"family", "jigsaw"}}, nullptr, double(side), radius, this);
    if (cover_ != nullptr)
        cover_->setGeometry(0, 0, side, side);
    const Json* type = jsonMember(source, "type");
    const Json* media = jsonMember(source, "media_id");
    const Json* message = jsonMember(source, "message_id");
    if (type != nullptr && *type == "chat" && media != nullptr && media->is_string() && message != nullptr
        && message->is_string())
        fireAndForget(loadInto(state, *jsonString(*media), *jsonString(*message), this, alive_), "jigsaw card photo");
}

GameChatPhotoThumb::~GameChatPhotoThumb() { *alive_ = false; }

void GameChatPhotoThumb::showBytes(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Decoded at the width it is shown, covering the square.
    const int width = imageDecodeWidth(this, side);
    if (size.isValid() && size.width() > 0 && size.height() > 0) {
        // The larger ratio makes both sides reach the wanted width: 4000 x 3000 at width 112
        // decodes to about 150 x 112. The size is read before the orientation is applied, but the
        // target is square, so a turned photo gets the same scale.
        const double scale = std::max(double(width) / size.width(), double(width) / size.height());
        reader.setScaledSize(QSize(std::max(1, int(std::ceil(size.width() * scale))), std::max(1, int(std::ceil(size.height() * scale)))));
    }
    const QImage decoded = reader.read();
    if (decoded.isNull())
        return;
    // The previous frame stays until the new one has decoded.
    picture_ = decoded;
    // The cover is a child widget and would paint over the picture drawn here.
    if (cover_ != nullptr)
        cover_->hide();
    update();
}

void GameChatPhotoThumb::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), radius, radius);
    painter.setClipPath(clip);
    // Fills the square and centres the overflow, which the clip cuts off: 150 x 112 becomes 75 x
    // 56, drawn from x = -9.5.
    const QSizeF shown = QSizeF(picture_.size()).scaled(QSizeF(side, side), Qt::KeepAspectRatioByExpanding);
    const QRectF target((side - shown.width()) / 2, (side - shown.height()) / 2, shown.width(), shown.height());
    painter.drawImage(target, picture_);
}

} // namespace kavo
