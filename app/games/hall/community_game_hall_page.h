// The game hall, the games tab of the home: it loads the catalogue, the user's rooms and the records flag
// from the game server, keeps them current with a one-shot refresh and the hall's event socket while the
// tab is selected, shown, in front and unlocked, shows its quick cards, category and room filters, grid
// and rooms, and opens every game: its computer page and sheets, a new room, the room page.
#pragma once

#include "base/json.h"
#include "base/life_guard.h"
#include "games/hall/game_hall_layout.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace kavo {

class AppState;
class ClockTimer;
class GameEventWatch;
class HallPullRefresh;
class SocialController;
class VeradFoldAware;
class VeradGameHallHeader;
class VeradNavigator;
class VeradReflowGrid;

class CommunityGameHallPage final : public QWidget {
    Q_OBJECT
public:
    inline static const QString path = QStringLiteral("/social/games");

    CommunityGameHallPage(SocialController& social, bool selected, QWidget* parent = nullptr);
    ~CommunityGameHallPage() override;

    // The home's tab selection; the page follows its own showing and hiding when asked to.
    void setSelected(bool selected);
    [[nodiscard]] bool selected() const { return selected_; }
    void setFollowsVisibility(bool follows) { followsVisibility_ = follows; }

    // The page may talk to the server now.
    [[nodiscard]] bool active() const;
    // user: the user asked (pull, the refresh button, F5, the empty state's retry).
    QCoro::Task<void> load(bool user = false);
    void scheduleRefresh();
    void startEvents();
    void stopEvents();
    // One coalesced redraw, held back while the page's route moves.
    void rebuild();

    // The lists of what the page holds.
    [[nodiscard]] std::vector<Json> hallGames() const;
    [[nodiscard]] QString activeCategory() const;
    [[nodiscard]] std::vector<Json> filteredGames() const;
    [[nodiscard]] std::vector<Json> activeRooms() const;
    [[nodiscard]] std::vector<Json> openRooms() const;
    [[nodiscard]] std::vector<Json> invitedRooms() const;
    [[nodiscard]] std::vector<Json> filteredRooms() const;
    void setCategory(const QString& category);
    void setRoomFilter(const QString& filter);
    // Selects the filter and scrolls the rooms into view after the next frame.
    void showRooms(const QString& filter);

    // A tap on the game's card.
    void dispatch(const Json& game);
    QCoro::Task<void> create(Json game, std::optional<Json> options = std::nullopt);
    QCoro::Task<void> open(QString roomId, QString origin);
    void openRecords();
    // The rectangle of the element under the origin key in the navigator's coordinates, or none.
    [[nodiscard]] std::optional<QRectF> originOf(const QString& key) const;

    [[nodiscard]] const std::vector<Json>& games() const { return games_; }
    [[nodiscard]] const std::vector<Json>& rooms() const { return rooms_; }
    [[nodiscard]] bool records() const { return records_; }
    [[nodiscard]] bool realtime() const { return realtime_; }
    [[nodiscard]] const std::optional<QString>& error() const { return error_; }
    [[nodiscard]] bool loading() const { return loading_; }
    [[nodiscard]] bool reloadPending() const { return reloadPending_; }
    [[nodiscard]] bool creating() const { return creating_; }
    [[nodiscard]] const std::optional<QString>& creatingId() const { return creatingId_; }
    [[nodiscard]] const std::map<QString, QString>& operations() const { return operations_; }
    [[nodiscard]] const QString& category() const { return category_; }
    [[nodiscard]] const QString& roomFilter() const { return roomFilter_; }
    [[nodiscard]] GameEventWatch* events() const { return events_.get(); }
    // The delay the refresh timer was last armed with, while it runs.
    [[nodiscard]] std::optional<std::chrono::seconds> refreshDelay() const;
    [[nodiscard]] int redraws() const { return redraws_; }
    [[nodiscard]] SocialController& social() const { return social_; }
    [[nodiscard]] VeradGameHallHeader* header() const { return header_; }
    [[nodiscard]] HallPullRefresh* pull() const { return pull_; }

signals:
    // A room page was pushed over the hall (tests and the screens follow it).
    void roomOpened(const QString& roomId);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] AppState& state() const;
    [[nodiscard]] bool contentShown() const;
    void changed();
    void followNavigator();
    void routeMaybeChanged();
    void halt();
    void clearSessionData();
    void redraw();
    void startLoad(bool user);
    void finishLoad(std::uint64_t generation, bool show);
    [[nodiscard]] QWidget* buildContent(QWidget* parent, const GameHallLayout& layout, double width);
    [[nodiscard]] QWidget* gameCard(const Json& game, double artHeight, QWidget* parent);
    [[nodiscard]] std::vector<QWidget*> quickCards(double width, QWidget* parent);
    void registerOrigin(const QString& key, QWidget* widget);
    void startCreate(Json game, std::optional<Json> options);
    void startOpen(QString roomId, QString origin);
    void createForVariant(const Json& game, Json answer, const std::function<Json(const Json&)>& toOptions);

    SocialController& social_;
    bool selected_;
    bool followsVisibility_ = false;
    std::optional<QString> token_;
    bool visible_ = false;
    std::vector<Json> games_;
    std::vector<Json> rooms_;
    bool records_ = false;
    bool realtime_ = false;
    std::optional<QString> signature_;
    std::optional<QString> error_;
    bool loading_ = false;
    bool reloadPending_ = false;
    std::uint64_t generation_ = 0;
    std::unique_ptr<ClockTimer> refreshTimer_;
    std::optional<std::chrono::seconds> refreshDelay_;
    std::unique_ptr<GameEventWatch> events_;
    bool routeCurrent_ = true;
    bool rebuildQueued_ = false;
    bool builtVisible_ = true;
    QString category_ = QStringLiteral("all");
    QString roomFilter_ = QStringLiteral("all");
    bool creating_ = false;
    std::optional<QString> creatingId_;
    std::map<QString, QString> operations_;
    std::map<QString, QPointer<QWidget>> origins_;
    GameHallTextHeights textHeights_; // the grid's measured names and summaries
    int redraws_ = 0;

    QPointer<VeradNavigator> navigator_;
    QScrollArea* scroll_ = nullptr;
    VeradFoldAware* fold_ = nullptr;
    QWidget* column_ = nullptr;
    VeradGameHallHeader* header_ = nullptr;
    QPointer<QWidget> content_;
    QPointer<QWidget> roomsTitle_;
    VeradReflowGrid* grid_ = nullptr;
    QString gridSignature_;
    HallPullRefresh* pull_ = nullptr;
    LifeGuard life_;
};

} // namespace kavo
