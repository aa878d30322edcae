// The circle composer: a new post (text up to 12,000 characters, photos and videos, an audience) or a new
// text for a published post. New posts upload their files one by one, then send the post once per operation
// id; the id is forgotten whenever the text, the files or the audience change, so a changed post is never
// answered with an earlier attempt's post.
#pragma once

#include "base/json.h"
#include "social/circle_audience.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace kavo {

class CircleTextField;
class SocialController;
class SocialToneLabel;

class CircleComposerPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxLength = 12'000;
    static constexpr int tileSide = 96;

    CircleComposerPage(SocialController& social, std::optional<Json> post = std::nullopt, QWidget* parent = nullptr);
    ~CircleComposerPage() override;

    // Sends the new post or saves the edit.
    QCoro::Task<void> publish();
    // Adds files: "album", "camera" or "video".
    QCoro::Task<void> choose(QString kind);
    // Adds picked files (the picker's answer), skipping those already attached.
    void addFiles(const QStringList& files);
    void removeFile(const QString& file);
    void setAudience(const CircleAudience& audience);
    // The back action: closes at once, refuses while publishing, or asks "Discard these changes?".
    QCoro::Task<void> back();

    [[nodiscard]] bool edited() const;
    [[nodiscard]] bool publishing() const { return publishing_; }
    [[nodiscard]] bool picking() const { return picking_; }
    [[nodiscard]] const QStringList& attachments() const { return attachments_; }
    [[nodiscard]] const CircleAudience& audience() const { return audience_; }
    [[nodiscard]] const std::optional<QString>& operationId() const { return operationId_; }
    [[nodiscard]] const std::optional<QString>& errorText() const { return error_; }
    [[nodiscard]] CircleTextField* caption() const { return caption_; }

signals:
    // The post was sent or saved: the page closes with true.
    void published();
    // The user chose to leave (nothing to keep, or the changes discarded).
    void left();

private:
    void refresh();
    void rebuildTiles();
    [[nodiscard]] bool visibleNow() const;
    QCoro::Task<bool> decideBack();

    SocialController& social_;
    const std::optional<Json> post_;
    const QString originalBody_;
    CircleAudience audience_;
    std::optional<QString> operationId_;
    QStringList attachments_;
    QMap<QString, QString> uploaded_;
    int uploadedCount_ = 0;
    std::optional<Json> space_;
    bool publishing_ = false;
    bool picking_ = false;
    bool leavingAllowed_ = false;
    std::optional<QString> error_;
    QPushButton* send_ = nullptr;
    QWidget* body_ = nullptr;
    QProgressBar* progress_ = nullptr;
    CircleTextField* caption_ = nullptr;
    QWidget* tiles_ = nullptr;
    std::vector<QPushButton*> choices_;
    QPushButton* audienceRow_ = nullptr;
    SocialToneLabel* errorLine_ = nullptr;
};

// Pushes the composer (a new post, or the post to edit); true once it was sent or saved.
QCoro::Task<bool> openCircleComposer(QWidget* context, SocialController& social, std::optional<Json> post = std::nullopt);

} // namespace kavo
