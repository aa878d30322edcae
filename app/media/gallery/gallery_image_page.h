// One page of the gallery: it finds its picture's file (the preview of a picture being sent, else the
// decrypted copy) and ratio, shows it in the budgeted picture view, marks it read once its first frame is
// on screen while it is the current page of the page in front, and offers "Tap to retry" after a failure.
#pragma once

#include "base/life_guard.h"
#include "model/chat_message.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kavo {

class AppState;
class BudgetedChatImage;
class VeradAnimation;
class VeradPaintedButton;
struct ChatGalleryServices;

// What the page asks of its gallery.
struct GalleryPageCallbacks {
    // The gallery may show anything and the message still belongs in it.
    std::function<bool(const ChatMessage& message)> visible;
    // The gallery is the page in front: its route is on top and no dialog covers it.
    std::function<bool()> routeCurrent;
    std::function<void(const QString& messageId, bool zoomed)> zoomChanged;
    std::function<void(const QString& messageId, bool left, bool right)> edgesChanged;
    std::function<void(const QString& messageId, const QString& path, double aspect)> prepared;
    std::function<void(const QString& messageId)> readStarted;
};

struct GalleryPageInputs {
    explicit GalleryPageInputs(ChatMessage m) : message(std::move(m)) {}

    ChatMessage message;
    bool current = false;
    bool scrolling = false;
    // The gallery's presentation of the picture, when it has one.
    std::optional<QString> path;
    double aspect = 1;
    bool readStarted = false;
};

class GalleryImagePage final : public QWidget {
    Q_OBJECT
public:
    static constexpr double pixelBudget = 12'582'912;
    static constexpr double energySavingPixelBudget = 4'194'304;

    GalleryImagePage(AppState& state, std::shared_ptr<const ChatGalleryServices> services, GalleryPageInputs inputs,
                     GalleryPageCallbacks callbacks, QWidget* parent = nullptr);
    ~GalleryImagePage() override;

    // The gallery settled on another page, or a scroll started or ended.
    void setCurrent(bool current, bool scrolling);
    // The gallery's page came to the front again (its route on top, no dialog over it).
    void routeBecameCurrent();
    // The gallery's state changed: a page whose message is no longer visible shows nothing.
    void refresh();
    // The retry button's action.
    void retry();

    [[nodiscard]] const ChatMessage& message() const { return inputs_.message; }
    [[nodiscard]] bool current() const { return inputs_.current; }
    [[nodiscard]] const std::optional<QString>& path() const { return path_; }
    [[nodiscard]] double aspect() const { return aspect_; }
    [[nodiscard]] bool preparing() const { return preparing_; }
    [[nodiscard]] bool failed() const { return error_.has_value(); }
    [[nodiscard]] bool decoded() const { return decoded_; }
    [[nodiscard]] bool readStarted() const { return readStarted_; }
    [[nodiscard]] bool marking() const { return marking_; }
    [[nodiscard]] BudgetedChatImage* image() const { return image_; }
    [[nodiscard]] QWidget* retryButton() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] bool visibleNow() const;
    void prepare();
    static QCoro::Task<void> runPrepare(QPointer<GalleryImagePage> page, std::uint64_t generation);
    void markDecodedRead();
    static QCoro::Task<void> runMark(QPointer<GalleryImagePage> page, std::uint64_t generation);
    [[nodiscard]] std::function<bool()> markTest(std::uint64_t generation) const;
    void fail(const QString& failure);
    void showPicture();
    void openSaveMenu();
    void arrange();

    AppState& state_;
    std::shared_ptr<const ChatGalleryServices> services_;
    GalleryPageInputs inputs_;
    GalleryPageCallbacks callbacks_;

    std::optional<QString> path_;
    double aspect_ = 1;
    bool preparing_ = false;
    std::optional<QString> error_;
    std::uint64_t generation_ = 0;
    bool readStarted_ = false;
    bool decoded_ = false;
    bool marking_ = false;
    int retries_ = 0;

    BudgetedChatImage* image_ = nullptr;
    VeradPaintedButton* retry_ = nullptr;
    VeradAnimation* spin_ = nullptr;
};

} // namespace kavo
