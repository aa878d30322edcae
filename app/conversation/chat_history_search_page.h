// The history search page of one conversation: words, a type and a from/until range over the history
// stored on this device, scanned from the newest message back in bounded steps, the matches newest first,
// growing 80 at a time. It drops messages whose read-once time runs out while it is open and closes with
// the id of the message the user picks, so that the conversation can scroll to it.
#pragma once

#include "base/async.h"
#include "base/clock.h"
#include "base/timestamp.h"
#include "conversation/chat_history_search.h"
#include "session/screen_context.h"
#include "store/message_window.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace kavo {

struct ChatScreenServices;
class DelayedSpinner;
class HistorySearchButton;
class HistorySearchRange;
class V2StatePage;
class VeradFilterBar;
class VeradTextField;

class ChatHistorySearchPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int resultStep = 80;
    static constexpr std::chrono::milliseconds typingDelay{180};
    // Scrolled this far down with less than endDistance left: more results load.
    static constexpr int moreOffset = 64;
    static constexpr int endDistance = 240;

    ChatHistorySearchPage(const ScreenContext& context, std::shared_ptr<const ChatScreenServices> services,
                          QString conversationId, store::MessageList knownMessages, QWidget* parent = nullptr);
    ~ChatHistorySearchPage() override;

    [[nodiscard]] const store::MessageList& results() const { return results_; }
    [[nodiscard]] bool reachedStart() const { return reachedStart_; }
    [[nodiscard]] bool searching() const;
    [[nodiscard]] bool rangeValid() const;
    [[nodiscard]] bool available() const;
    [[nodiscard]] const std::optional<QString>& error() const { return error_; }
    [[nodiscard]] int wanted() const { return wanted_; }
    // "{count} results" with "+" while the start is not reached.
    [[nodiscard]] QString countText() const;
    [[nodiscard]] std::optional<Timestamp> from() const { return from_; }
    [[nodiscard]] std::optional<Timestamp> until() const { return until_; }
    [[nodiscard]] VeradTextField* queryField() const { return query_; }

    // The inputs as the controls set them: each resets the scan.
    void setType(store::ChatHistoryType type);
    void setRange(std::optional<Timestamp> from, std::optional<Timestamp> until);
    void clearFilters();
    // More results, as scrolling to the end or the "More results" control asks.
    void moreResults();
    // Picks the message: closes the page with its id unless it is no longer there.
    QCoro::Task<void> select(QString messageId);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The first scan, after the first frame the page is seen in.
    void firstRefresh();
    struct Capture {
        std::uint64_t search = 0;
        std::uint64_t lock = 0;
        std::uint64_t session = 0;
        std::optional<QString> token;
        friend bool operator==(const Capture&, const Capture&) = default;
    };

    QWidget* buildBody();
    [[nodiscard]] Capture capture() const;
    [[nodiscard]] std::function<bool()> currency(Capture taken) const;
    [[nodiscard]] ChatHistoryFilter filter() const;
    [[nodiscard]] store::HistoryStamp stamp() const;
    [[nodiscard]] Timestamp now() const { return context_.clock.now(); }
    [[nodiscard]] QHash<QString, Timestamp> deadlinesOf(const store::MessageList& messages) const;
    [[nodiscard]] bool topPage() const;
    [[nodiscard]] bool anyFilter() const;

    void resetScan();
    void inputChanged();
    void refresh(bool restart);
    QCoro::Task<void> runSteps();
    QCoro::Task<void> loadSnapshot();
    void filterResults();
    void stateChanged();
    void becameUnavailable();
    void scrolled();
    void rebuild();
    void rebuildResults();

    ScreenContext context_;
    std::shared_ptr<const ChatScreenServices> services_;
    const QString conversationId_;
    const std::optional<QString> token_;
    const std::uint64_t sessionGeneration_;

    store::MessageList results_;
    std::optional<store::ChatHistoryCursor> cursor_;
    store::ChatHistoryType type_ = store::ChatHistoryType::all;
    std::optional<Timestamp> from_;
    std::optional<Timestamp> until_;
    std::uint64_t searchGeneration_ = 0;
    std::optional<store::HistoryStamp> stampRead_;
    int wanted_ = resultStep;
    bool stepRequested_ = false;
    bool closed_ = false;
    bool picking_ = false;
    bool refreshing_ = false;
    bool reachedStart_ = false;
    bool firstFrame_ = false;
    std::optional<SharedTask<void>> run_;
    std::optional<QString> error_;
    ClockTimer expiry_;
    ClockTimer typing_;

    V2StatePage* frame_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    VeradTextField* query_ = nullptr;
    HistorySearchButton* clearQuery_ = nullptr;
    VeradFilterBar* types_ = nullptr;
    HistorySearchRange* range_ = nullptr;
    QLabel* rangeError_ = nullptr;
    QWidget* errorRow_ = nullptr;
    QLabel* errorText_ = nullptr;
    QLabel* count_ = nullptr;
    DelayedSpinner* spinner_ = nullptr;
    HistorySearchButton* clearAll_ = nullptr;
    QWidget* resultList_ = nullptr;
    QVBoxLayout* resultColumn_ = nullptr;
    QLabel* noResults_ = nullptr;
    HistorySearchButton* more_ = nullptr;
    store::MessageList rowsShown_;
};

// Pushes the search page on the navigator of `from` and answers the picked message id, or none.
[[nodiscard]] QCoro::Task<std::optional<QString>> openChatHistorySearch(QWidget* from, ScreenContext context,
                                                                        std::shared_ptr<const ChatScreenServices> services,
                                                                        QString conversationId,
                                                                        store::MessageList knownMessages);

} // namespace kavo
