// The picture of a jigsaw card: a 56 px rounded square showing the room's chat photo, decoded at the size
// it is shown, and the jigsaw cover until the photo's bytes are there (or when there are none).
#pragma once

#include "base/json.h"

#include <QImage>
#include <QWidget>

#include <memory>

namespace kavo {

class AppState;

class GameChatPhotoThumb final : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 56;
    static constexpr int radius = 10;

    // source: the room's picture source; a "chat" source with text "media_id" and "message_id" starts one
    // read of the photo's bytes.
    GameChatPhotoThumb(AppState& state, Json source, QWidget* parent = nullptr);
    ~GameChatPhotoThumb() override;

    // True while the cover is shown (no read, not yet bytes, no bytes or undecodable bytes).
    [[nodiscard]] bool showsCover() const { return picture_.isNull(); }
    // Shows the decoded picture of the bytes; bytes that do not decode keep the cover.
    void showBytes(const QByteArray& bytes);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* cover_ = nullptr;
    QImage picture_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace kavo
