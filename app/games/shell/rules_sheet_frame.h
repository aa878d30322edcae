// The paged rules sheet of every game: a card of the screen height times a factor within bounds, a handle,
// the pages side by side in a horizontal pager (swiped, or turned by the button over 220 ms), the page
// dots (the current one wide and in the accent, changing over 100 ms) and the button, "→" until the last
// page and the shared "done" there, which closes the sheet. A game gives its pages (a title, diagram
// views, a body) and may add a row above the pager and a back button. Left and Right turn the pages,
// Enter presses the button, Escape closes.
#pragma once

#include "games/shell/game_sheet.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QPushButton;

namespace kavo {

class VeradAnimation;

struct RulesPage {
    QString title;
    QWidget* diagram = nullptr; // centred under the title; the sheet takes it
    QString body;
};

struct RulesSheetOptions {
    double heightFactor = 0.78;
    int minHeight = 420;
    int maxHeight = 680;
    QWidget* header = nullptr;   // a row above the pager; the sheet takes it
    std::function<void()> onBack; // shows a back button in the first row
    int initialPage = 0;          // shown at once, its dot and button label with it
};

class RulesSheetFrame final : public GameSheet {
    Q_OBJECT
public:
    static constexpr int kTurnMillis = 220;
    static constexpr int kDotMillis = 100;

    RulesSheetFrame(QWidget* context, std::vector<RulesPage> pages, RulesSheetOptions options = {});

    [[nodiscard]] int page() const { return page_; }
    [[nodiscard]] int pageCount() const { return int(pages_.size()); }
    [[nodiscard]] QPushButton* button() const { return button_; }
    // The card's height for a host of that height.
    [[nodiscard]] static int cardHeight(const RulesSheetOptions& options, int hostHeight);
    // Width of the dot of a page as drawn now.
    [[nodiscard]] double dotWidth(int index) const;

    // Turns to the page over 220 ms (a swipe settles the same way).
    void turnTo(int page);
    // What the button does: the next page, or closing on the last.
    void press();
    // Puts new pages in place of the shown ones (another variant of the rules), keeping the page shown.
    void setPages(std::vector<RulesPage> pages);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Pager;
    class Dots;
    void setPage(int page);
    [[nodiscard]] bool handleKey(QKeyEvent* event);

    std::vector<QWidget*> pages_;
    Pager* pager_;
    Dots* dots_;
    QPushButton* button_;
    int page_ = 0;
    QString nextLabel_;
    QString doneLabel_;
};

// Shows the frame over the context's window; completes when it closes.
QCoro::Task<void> showRulesSheet(QWidget* context, std::vector<RulesPage> pages, RulesSheetOptions options = {});

} // namespace kavo
