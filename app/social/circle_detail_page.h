// One circle post with all its comments: older comments page in on demand, and the comment box writes a
// comment, a reply ("Reply to Ann: …") or an edit of one's own, once per operation id. Opening it marks
// the activity that led here and the post's circle activity read.
#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace kavo {

class CirclePostView;
class CircleTextField;
class SocialController;
class VeradCircleButton;
class VeradNavigator;

class CircleDetailPage final : public QWidget {
    Q_OBJECT
public:
    CircleDetailPage(SocialController& social, QString postId, std::optional<QString> activityId = std::nullopt,
                     QWidget* parent = nullptr);
    ~CircleDetailPage() override;

    QCoro::Task<void> load(bool more = false);
    QCoro::Task<void> send();
    // The comment actions: a tap replies, a long press edits one's own, delete asks first.
    void replyTo(const Json& comment);
    void editComment(const Json& comment);
    QCoro::Task<void> deleteComment(Json comment);
    [[nodiscard]] bool canDelete(const Json& comment) const;

    [[nodiscard]] const std::optional<Json>& post() const { return post_; }
    [[nodiscard]] const std::vector<Json>& comments() const { return comments_; }
    [[nodiscard]] const std::optional<QString>& nextCursor() const { return next_; }
    [[nodiscard]] const std::optional<QString>& errorText() const { return error_; }
    [[nodiscard]] const std::optional<QString>& operationId() const { return operationId_; }
    [[nodiscard]] const std::optional<Json>& replyTarget() const { return replyTo_; }
    [[nodiscard]] const std::optional<Json>& editTarget() const { return editTarget_; }
    [[nodiscard]] bool loading() const { return loading_; }
    [[nodiscard]] bool sending() const { return sending_; }
    [[nodiscard]] CircleTextField* field() const { return field_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void changed();
    void routesChanged();
    void refresh();
    void rebuildList();
    [[nodiscard]] bool visibleNow() const;
    [[nodiscard]] bool routeCurrent() const;
    [[nodiscard]] QString userId() const;

    SocialController& social_;
    const QString postId_;
    const std::optional<QString> activityId_;
    std::optional<Json> post_;
    std::vector<Json> comments_;
    std::optional<QString> next_;
    std::optional<QString> error_;
    std::optional<Json> replyTo_;
    std::optional<Json> editTarget_;
    std::optional<QString> operationId_;
    bool loading_ = false;
    bool sending_ = false;
    bool reloadPending_ = false;
    std::uint64_t generation_ = 0;
    std::int64_t seenGeneration_ = -1;
    bool routeWasCurrent_ = true;
    QPointer<VeradNavigator> navigator_;
    QWidget* body_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QWidget* errorItem_ = nullptr;
    CirclePostView* card_ = nullptr;
    std::vector<QWidget*> rows_;
    QPushButton* more_ = nullptr;
    QWidget* box_ = nullptr;
    QWidget* targetRow_ = nullptr;
    QLabel* targetText_ = nullptr;
    VeradCircleButton* targetClose_ = nullptr;
    CircleTextField* field_ = nullptr;
    VeradCircleButton* sendButton_ = nullptr;
};

// Pushes the page for a post (and the activity that led to it).
QCoro::Task<void> openCircleDetail(QWidget* context, SocialController& social, QString postId,
                                   std::optional<QString> activityId = std::nullopt);

} // namespace kavo
