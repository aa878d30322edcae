// The search that finds one person to invite: a full-window page with the query in its title bar, a back
// button before it and a search button after it. Among the contacts it lists those whose shown name
// contains the query (every contact for an empty query), following every keystroke; among the members of
// a space it asks the server once per submitted query and lists its answer. Its answer is the chosen person
// ({"id": ...} for a contact, the member as the server sent it), or none when the page was closed.
#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class QLineEdit;
class QVBoxLayout;

namespace kavo {

class SocialController;
class VeradOverlay;

class SocialMemberSearch final : public QWidget {
    Q_OBJECT
public:
    // spaceId: the community space whose members are searched; none searches the contacts.
    SocialMemberSearch(SocialController& social, std::optional<QString> spaceId, QWidget* parent = nullptr);

    void setQuery(const QString& query);
    // The search button and the keyboard's submit: shows the results (for a space, asks for them).
    void submit();
    [[nodiscard]] QLineEdit* queryField() const { return query_; }
    // The ids of the rows shown now, in order.
    [[nodiscard]] QStringList shownIds() const;

signals:
    void chosen(const kavo::Json& person);
    void closed();

private:
    void refresh();
    void clearRows();
    void showContacts();
    void showMembers();
    QCoro::Task<void> askMembers(QString query);

    SocialController& social_;
    std::optional<QString> spaceId_;
    QLineEdit* query_;
    QWidget* rows_;
    QVBoxLayout* list_;
    QStringList shown_;
    // The space half: results only after a submit, one request per changed query.
    bool results_ = false;
    std::optional<QString> lastQuery_;
    bool pending_ = false;
    bool failed_ = false;
    std::vector<Json> members_;
    std::uint64_t generation_ = 0;
};

// Opens the search over the whole window of the context and answers the chosen person, or none.
QCoro::Task<std::optional<Json>> searchSocialMember(QWidget* context, SocialController& social,
                                                    std::optional<QString> spaceId);

} // namespace kavo
