// The comment box under a circle post card: opened for a new comment, a reply to a shown comment or an
// edit of one's own; it sends once per operation id however often send is pressed, and hands the server's
// comment back to the card. socialConfirmedComment folds such a comment into its post.
#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace kavo {

class CircleTextField;
class SocialController;
class SocialToneLabel;
class VeradCircleButton;

// The post with a published comment folded in: an edited preview replaced in place, else reply_count + 1
// and the comment first among at most 3 previews. Any other state leaves the post as it is.
[[nodiscard]] Json socialConfirmedComment(const Json& post, const Json& comment);

class SocialInlineComment final : public QWidget {
public:
    static constexpr int maxLength = 12'000;

    SocialInlineComment(SocialController& social, Json post, std::function<void(const Json&)> onSent, QString hint,
                        QWidget* parent = nullptr);
    ~SocialInlineComment() override;

    // The card's post after a rebuild.
    void setPost(Json post);
    // Opens for a new comment (none) or a reply; the typed text stays.
    void open(std::optional<Json> replyTo = std::nullopt);
    // Opens to edit one's own comment; another's is refused.
    void edit(const Json& comment);
    // The send button and Enter.
    QCoro::Task<void> send();

    [[nodiscard]] bool isOpen() const { return open_; }
    [[nodiscard]] bool sending() const { return sending_; }
    [[nodiscard]] const std::optional<QString>& operationId() const { return operationId_; }
    [[nodiscard]] const std::optional<QString>& errorText() const { return error_; }
    [[nodiscard]] const std::optional<QString>& noticeText() const { return notice_; }
    [[nodiscard]] const std::optional<Json>& replyTarget() const { return replyTo_; }
    [[nodiscard]] const std::optional<Json>& editedComment() const { return edited_; }
    [[nodiscard]] CircleTextField* field() const { return field_; }

private:
    void accessChanged();
    void focusSoon();
    void refresh();
    [[nodiscard]] bool usable() const;

    SocialController& social_;
    Json post_;
    std::function<void(const Json&)> onSent_;
    bool open_ = false;
    bool sending_ = false;
    std::optional<QString> operationId_;
    std::optional<QString> error_;
    std::optional<QString> notice_;
    std::optional<Json> replyTo_;
    std::optional<Json> edited_;
    std::uint64_t accessGeneration_ = 0;
    QWidget* box_ = nullptr;
    QLabel* target_ = nullptr;
    CircleTextField* field_ = nullptr;
    VeradCircleButton* sendButton_ = nullptr;
    VeradCircleButton* cancel_ = nullptr;
    SocialToneLabel* errorLine_ = nullptr;
    SocialToneLabel* noticeLine_ = nullptr;
};

} // namespace kavo
