// One attachment tile of a circle post (a picture, a video's preview with its play badge, or a file with its
// name) and what a tap on it opens: the picture page with pan and zoom, the video page, the document reader,
// the system's application for documents, pictures, audio and video, or a copy to save for anything else.
#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace kavo {

class SocialController;

// What opening a file attachment did, for the tile's owner and its tests.
enum class SocialFileRoad { reader, systemApp, saveCopy };

class SocialAttachment final : public QWidget {
public:
    static constexpr int fileTileWidth = 240;

    SocialAttachment(SocialController& social, Json attachment, QSize size, QWidget* parent = nullptr);

    [[nodiscard]] const Json& attachment() const { return attachment_; }
    // "image", "video" or "file", by the MIME type.
    [[nodiscard]] QString kind() const;
    // The tap.
    QCoro::Task<void> open();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    SocialController& social_;
    Json attachment_;
    QWidget* badge_ = nullptr;
    QLabel* name_ = nullptr;
};

// The road of a downloaded file by the extension of its local copy.
[[nodiscard]] SocialFileRoad socialFileRoad(const QString& localPath);

} // namespace kavo
