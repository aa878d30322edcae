// The search that finds one person to invite: a full-window page with the query in its title bar, a back
// button before it and a search button after it, listing the user's contacts whose shown name contains
// the query (every contact for an empty query) and following every keystroke. Its answer is the chosen
// person as {"id": ...}, or none when the page was closed.
#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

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
    [[nodiscard]] QLineEdit* queryField() const { return query_; }
    // The ids of the rows shown now, in order.
    [[nodiscard]] QStringList shownIds() const;

signals:
    void chosen(const kavo::Json& person);
    void closed();

private:
    void refresh();

    SocialController& social_;
    std::optional<QString> spaceId_;
    QLineEdit* query_;
    QWidget* rows_;
    QVBoxLayout* list_;
    QStringList shown_;
};

// Opens the search over the whole window of the context and answers the chosen person, or none.
QCoro::Task<std::optional<Json>> searchSocialMember(QWidget* context, SocialController& social,
                                                    std::optional<QString> spaceId);

} // namespace kavo
