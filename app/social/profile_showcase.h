// The profile showcase page: one user's public header (cover, avatar, details, signature) over that user's
// published photos. Another user's page reports photos, shares the card, opens the conversation or the
// add-contact sheet and marks the revision seen; the own page adds, captions, publishes and deletes photos
// and sets the cover.
#pragma once

#include "model/contact.h"
#include "model/personal_details.h"
#include "platform/image_picker.h"
#include "profile/profile_background_media.h"
#include "session/screen_context.h"
#include "social/showcase_photo.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace kavo {

class ApiClient;
class ShowcaseHeader;
class SocialToneLabel;
class VeradNavigator;
class VeradRoundButton;
class WorkerPools;

// One photo prepared on this device and not yet published; its id is also the published photo's.
struct ShowcaseDraft {
    QString id;
    ShowcaseImage picture;
    QByteArray thumbnail;
    QString caption;

    // Prepares the picked picture on a media worker of the program's pools; ProfileImageException when it is
    // too large or unreadable.
    [[nodiscard]] static QCoro::Task<ShowcaseDraft> prepare(WorkerPools& workers, PickedMediaFile file);
    // POST "/showcase/photos" with the pictures as base64 and the trimmed caption.
    [[nodiscard]] QCoro::Task<void> publish(ApiClient client) const;
};

class ProfileShowcasePage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxItems = 12;
    static constexpr qsizetype kCoverTextLimit = 700'000;
    static constexpr int kCaptionLimit = 280;
    static constexpr int kItemWidth = 720;

    ProfileShowcasePage(const ScreenContext& context, QString userId, bool embedded = false,
                        bool returnToConversation = false, QWidget* parent = nullptr);
    ~ProfileShowcasePage() override;

    // 150 under 500 of window height, else 44 % of it within 280..460.
    [[nodiscard]] static int headerHeightFor(int windowHeight);

    [[nodiscard]] const QString& userId() const { return userId_; }
    [[nodiscard]] bool ownPage() const;
    // Signed in with the page's session and unlocked: otherwise the page draws nothing and does nothing.
    [[nodiscard]] bool pageVisible() const;
    [[nodiscard]] const std::vector<ShowcasePhoto>& photos() const { return photos_; }
    [[nodiscard]] const std::vector<ShowcaseDraft>& drafts() const { return drafts_; }
    [[nodiscard]] bool loading() const { return loading_; }
    [[nodiscard]] bool busy() const { return busy_; }
    [[nodiscard]] const std::optional<QString>& errorText() const { return error_; }
    [[nodiscard]] const std::optional<Contact>& profile() const { return profile_; }
    [[nodiscard]] const QByteArray& cover() const { return cover_; }
    [[nodiscard]] const PersonalDetails& personalDetails() const { return details_; }

    // The page's operations, as its controls start them.
    QCoro::Task<void> load();
    QCoro::Task<void> report(QString photoId);
    void shareCard();
    void avatarAction();
    QCoro::Task<void> choose();
    QCoro::Task<void> publish();
    QCoro::Task<void> remove(QString photoId);
    void removeDraft(const QString& draftId);
    QCoro::Task<void> editCover();
    void openViewer(const QString& itemId);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] bool topmost() const;
    [[nodiscard]] bool open() const { return !closed_; }
    [[nodiscard]] bool sameSession() const;
    [[nodiscard]] bool appLocked() const;
    [[nodiscard]] std::optional<Contact> contact() const;
    [[nodiscard]] QString headerName() const;
    [[nodiscard]] std::optional<QString> headerAvatarImage() const;
    [[nodiscard]] int headerAvatarPreset() const;
    [[nodiscard]] QString signature() const;
    [[nodiscard]] QString text(const char* table, const QString& key) const;
    [[nodiscard]] VeradNavigator& navigator() const;
    QCoro::Task<bool> confirm(QString title, QString message);
    QCoro::Task<void> chooseCover();
    QCoro::Task<void> removeCover();
    void showCoverError();
    void markAfterFrame(std::uint64_t generation, std::int64_t revision);
    void setError();
    void refresh();
    void rebuildItems();
    QWidget* makeItem(const QString& id, const ShowcasePhoto* photo, ShowcaseDraft* draft);
    void arrange();

    ScreenContext context_;
    const QString userId_;
    const bool embedded_;
    const bool returnToConversation_;
    const std::optional<QString> session_;
    std::vector<ShowcasePhoto> photos_;
    std::vector<ShowcaseDraft> drafts_;
    bool loading_ = true;
    bool busy_ = false;
    bool closed_ = false;
    std::uint64_t loadGeneration_ = 0;
    std::optional<QString> error_;
    std::optional<Contact> profile_;
    QByteArray cover_;
    PersonalDetails details_;
    // The cover bytes and width the header last decoded.
    QByteArray shownCover_;
    int shownCoverWidth_ = 0;

    ShowcaseHeader* header_;
    QScrollArea* feed_;
    QWidget* feedBody_;
    QVBoxLayout* feedColumn_;
    QWidget* counterRow_;
    SocialToneLabel* counter_;
    QPushButton* add_;
    QProgressBar* progress_;
    QWidget* errorRow_;
    SocialToneLabel* errorLabel_;
    VeradRoundButton* retry_;
    SocialToneLabel* empty_;
    QWidget* itemsBox_;
    QVBoxLayout* itemsColumn_;
    QPushButton* publish_;
    std::map<QString, QPointer<QWidget>> items_;
};

// Pushes the page of the user on the navigator the context stands on (the conversation header opens it with
// returnToConversation).
void openProfileShowcase(QWidget* context, const ScreenContext& screen, const QString& userId,
                         bool returnToConversation = false);

} // namespace kavo
