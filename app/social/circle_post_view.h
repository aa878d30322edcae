// The card of one circle post: the author, the body with its translation, the attachments, the date and
// (on one's own posts) the audience, the like button that answers at once, the comment button, the likes
// and latest comments, and in the feed the inline comment box. Its menu reports another's post, or changes
// the audience of, edits or deletes one's own.
#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kavo {

class SocialController;
class SocialInlineComment;
class VeradCircleButton;

class CirclePostView final : public QWidget {
public:
    CirclePostView(SocialController& social, Json post, bool inlineComments, QWidget* parent = nullptr);

    std::function<void()> onComment;
    std::function<void()> onChanged;
    std::function<void()> onAuthor;

    // The page's rebuild with the post as loaded: the optimistic override goes unless a like of the same
    // post is still running.
    void setPost(Json post);
    [[nodiscard]] const Json& shownPost() const { return override_ ? *override_ : post_; }
    [[nodiscard]] bool busy() const { return busy_; }
    [[nodiscard]] bool ownPost() const;
    // The menu's entries for this post, in order ("report", or "audience", "edit", "delete").
    [[nodiscard]] QStringList menuEntries() const;
    // The like button: react with the current liked state.
    QCoro::Task<void> react();
    // One menu entry.
    QCoro::Task<void> runMenu(QString entry);
    [[nodiscard]] SocialInlineComment* inlineBox() const { return inline_; }

private:
    void rebuild();
    void refreshActions();
    void buildPreviews();
    QCoro::Task<void> openMenu();

    SocialController& social_;
    Json post_;
    std::optional<Json> override_;
    const bool inlineComments_;
    bool busy_ = false;
    QVBoxLayout* column_ = nullptr;
    QWidget* content_ = nullptr;
    // The attachment grid with the attachments it shows: kept through a rebuild that leaves them as they
    // are, so its pictures neither load again nor flicker.
    QWidget* grid_ = nullptr;
    Json gridAttachments_;
    QPushButton* like_ = nullptr;
    QPushButton* comment_ = nullptr;
    QWidget* previews_ = nullptr;
    SocialInlineComment* inline_ = nullptr;
};

} // namespace kavo
