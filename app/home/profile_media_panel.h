// The emoji panel under a composer: the standard emoji grid beside the account's own collection of quick
// texts (up to 32 characters) and stickers, at most 100 of each. A tap on a quick text hands it to the
// composer, a tap on a sticker sends it at once; a long press, a right click or the menu key asks to remove
// a tile. The collection is read and written only while the panel is up, the account that opened it is
// still signed in, and the app is unlocked and in front.
#pragma once

#include "session/screen_context.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QStackedLayout;

namespace kavo {

class VeradRoundButton;
struct ChatMediaDraft;

class PersonalizedEmojiPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMaxHeight = 270;
    static constexpr double kHeightShare = 0.4;
    static constexpr double kTileWidth = 84;
    static constexpr double kTileHeight = 68;
    static constexpr double kGridPadding = 8;
    static constexpr int kStickerDecodeWidth = 160;

    using TextCallback = std::function<void(const QString&)>;
    using StickerCallback = std::function<QCoro::Task<void>(QString file)>;

    PersonalizedEmojiPanel(const ScreenContext& context, TextCallback onText, StickerCallback onSticker,
                           QWidget* parent = nullptr);

    // The collection as stored (texts in their order, sticker files by path); a failure shows as the error.
    QCoro::Task<void> load();
    // Asks for a quick text and adds it.
    QCoro::Task<void> addText();
    // Picks pictures through the gallery picker and stores each as a sticker.
    QCoro::Task<void> addImages();
    // A quick text, or a sticker by its file.
    struct Item {
        bool sticker = false;
        QString value;
    };
    // Asks, then removes the quick text or the sticker file.
    QCoro::Task<void> remove(Item item);

    [[nodiscard]] const QStringList& texts() const { return texts_; }
    [[nodiscard]] const QStringList& stickers() const { return stickers_; }
    [[nodiscard]] bool customTab() const { return customTab_; }
    void setCustomTab(bool custom);
    [[nodiscard]] bool busy() const { return busy_; }
    [[nodiscard]] const std::optional<QString>& error() const { return error_; }
    [[nodiscard]] const QString& owner() const { return owner_; }
    [[nodiscard]] QString directory() const;
    [[nodiscard]] bool accessible() const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QString text(const QString& key) const;
    void saveText(QStringList list);
    void setError(std::exception_ptr failure);
    void rebuildGrid();
    void refreshControls();
    void followWindowHeight();
    static void deletePickerCopies(const QList<ChatMediaDraft>& drafts);

    ScreenContext context_;
    TextCallback onText_;
    StickerCallback onSticker_;
    QString owner_;
    QStringList texts_;
    QStringList stickers_;
    bool customTab_ = false;
    bool busy_ = false;
    std::optional<QString> error_;

    VeradRoundButton* emojiTab_ = nullptr;
    VeradRoundButton* customTabButton_ = nullptr;
    VeradRoundButton* addText_ = nullptr;
    VeradRoundButton* addImage_ = nullptr;
    QLabel* errorLine_ = nullptr;
    QStackedLayout* pages_ = nullptr;
    QWidget* emojiPage_ = nullptr;
    QScrollArea* gridScroll_ = nullptr;
    QWidget* grid_ = nullptr;
    QWidget* watchedWindow_ = nullptr;
};

} // namespace kavo
