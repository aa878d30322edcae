// The showcase's pictures: the one small cache of full-size photos that the tiles and the viewer share
// (six pictures, 12 MiB, bound to one session), the list tile that shows a thumbnail until the full-size
// picture arrived, and the full-screen viewer with zoom and pan.
#pragma once

#include "profile/profile_background_media.h"
#include "social/showcase_photo.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <list>
#include <optional>

namespace kavo {

class AppState;
class VeradPageHeader;
class VeradRoundButton;

struct ShowcaseOriginal {
    QByteArray bytes;
    // The length in characters of the base64 text the picture came from.
    qint64 encodedLength = 0;
};

class ShowcaseOriginalCache final {
public:
    static constexpr int kMaxEntries = 6;
    static constexpr qint64 kMaxBytes = 12'582'912;

    // None for no session or another session than the cache's (which keeps its entries); a hit becomes the
    // most recent.
    [[nodiscard]] std::optional<ShowcaseOriginal> lookup(const std::optional<QString>& session, const QString& id);
    // Another session empties the cache first; a picture over the budget is not kept and evicts nothing.
    void remember(const std::optional<QString>& session, const QString& id, const QByteArray& bytes, qint64 encodedLength);
    void clear();

    [[nodiscard]] int size() const { return int(entries_.size()); }
    [[nodiscard]] qint64 byteCount() const { return byteCount_; }
    [[nodiscard]] const std::optional<QString>& session() const { return session_; }
    // Oldest first.
    [[nodiscard]] QStringList ids() const;

private:
    struct Entry {
        QString id;
        ShowcaseOriginal original;
    };
    void drop(std::list<Entry>::iterator entry);

    std::list<Entry> entries_; // oldest first
    std::optional<QString> session_;
    qint64 byteCount_ = 0;
};

// The picture upright and, when wider, scaled down to the width (0: full size); a null image for bytes that
// are no picture.
[[nodiscard]] QImage decodeShowcasePicture(const QByteArray& bytes, int maxWidth);

// The state's cache, made on first use.
[[nodiscard]] ShowcaseOriginalCache& showcaseOriginals(AppState& state);
// Empties the cache with the state's unlocked caches (memory pressure included) and whenever the state
// locks or signs out, while the context lives.
void registerShowcaseCaches(AppState& state, const QObject* context);

// One tile of the showcase list: the full-size picture once loaded, else the draft's picture, else the
// thumbnail, fitted without cropping. Focusable; a click, Enter or Space activates it.
class ShowcaseFeedImage final : public QWidget {
    Q_OBJECT
public:
    // Full-size texts longer than this stay out of the list (the viewer still shows them).
    static constexpr qint64 kTileTextLimit = 2'097'152;
    static constexpr int kMaxDecodeWidth = 1600;

    ShowcaseFeedImage(AppState& state, std::optional<ShowcasePhoto> photo, std::optional<ShowcaseImage> draft,
                      QWidget* parent = nullptr);
    ~ShowcaseFeedImage() override;

    [[nodiscard]] bool showsFullSize() const { return !loaded_.isEmpty(); }
    // The bytes the tile draws from.
    [[nodiscard]] QByteArray shownBytes() const;
    [[nodiscard]] bool broken() const { return broken_; }
    [[nodiscard]] int decodedWidth() const { return image_.isNull() ? 0 : image_.width(); }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override { return width * 3 / 4; }
    [[nodiscard]] QSize sizeHint() const override { return {720, 540}; }

signals:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    static QCoro::Task<void> fetch(QPointer<ShowcaseFeedImage> self, QString id);
    void decode();

    AppState& state_;
    const std::optional<ShowcasePhoto> photo_;
    const std::optional<ShowcaseImage> draft_;
    const std::optional<QString> session_;
    QByteArray loaded_;
    QImage image_;
    bool broken_ = false;
};

// The full-screen picture of one photo or draft: back in the title bar, a progress ring while it loads, a
// retry after a failure; 1× to 4× zoom with the wheel or + and −, pan by dragging or with the arrow keys.
class ShowcaseViewer final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMaxZoom = 4;

    ShowcaseViewer(AppState& state, std::optional<ShowcasePhoto> photo, std::optional<QByteArray> draftPicture,
                   QWidget* parent = nullptr);
    ~ShowcaseViewer() override;

    [[nodiscard]] bool failed() const { return failed_; }
    [[nodiscard]] bool hasPicture() const { return !picture_.isNull(); }
    [[nodiscard]] bool contentShown() const;
    [[nodiscard]] double zoom() const { return zoom_; }
    [[nodiscard]] QPointF pan() const { return pan_; }
    void setZoom(double zoom);
    void panBy(QPointF delta);
    // Fetches the photo again (the retry button).
    void load();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    static QCoro::Task<void> fetch(QPointer<ShowcaseViewer> self, QString id);
    void show(const QByteArray& bytes);
    void refresh();
    [[nodiscard]] QRectF pictureRect() const;
    void clampPan();

    AppState& state_;
    const std::optional<ShowcasePhoto> photo_;
    const std::optional<QString> session_;
    QImage picture_;
    bool failed_ = false;
    bool loading_ = false;
    double zoom_ = 1;
    QPointF pan_;
    QPointF dragFrom_;
    VeradPageHeader* header_;
    VeradRoundButton* retry_;
    QWidget* spinner_;
};

} // namespace kavo
