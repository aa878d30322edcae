// The widgets of the transcript's built rows: made or refilled by the row builder, put aside hidden for
// reuse, marked for measuring when they change, and kept in reading order among the viewport's children
// and in the focus chain.
#pragma once

#include <QSet>

#include <functional>
#include <map>
#include <vector>

class QObject;
class QWidget;

namespace kavo {

class TranscriptRowPool final {
public:
    // Makes the widget of the row at index, or fills the recycled one (a widget this builder made for another
    // row, or null) and returns it. The pool owns what it returns; a recycled widget not returned is deleted.
    using RowBuilder = std::function<QWidget*(int index, QWidget* recycled)>;

    // Rows go into the viewport with the watcher as their event filter; Tab reaches them after the first stop.
    TranscriptRowPool(RowBuilder builder, QWidget* viewport, QObject* watcher, QWidget* firstStop);
    ~TranscriptRowPool();
    TranscriptRowPool(const TranscriptRowPool&) = delete;
    TranscriptRowPool& operator=(const TranscriptRowPool&) = delete;

    // The built rows by index.
    [[nodiscard]] const std::map<int, QWidget*>& rows() const { return built_; }
    [[nodiscard]] QWidget* row(int index) const;
    QWidget* build(int index);
    void release(int index);
    // Every built row back to the pool.
    void releaseAll();
    // The rows move to new indices: each built row goes to the index `moved` gives it, or back to the pool
    // for a negative one. The rows kept must stay in their order.
    void move(const std::function<int(int index)>& moved);

    // Whether the row's widget was filled, grown or given a new width since it was last measured; the
    // question clears the mark.
    [[nodiscard]] bool takeUnmeasured(QWidget* widget) { return unmeasured_.remove(widget); }
    void markUnmeasured(QWidget* widget) { unmeasured_.insert(widget); }
    void markAllUnmeasured();

    // Puts the built rows in their reading order among the viewport's children and in the focus chain.
    void order();

private:
    // Hidden, unmarked, back in the pool; the built map is the caller's to change.
    void putAside(QWidget* widget);
    void stackRows();
    void orderTabs();

    RowBuilder builder_;
    QWidget* viewport_;
    QObject* watcher_;
    QWidget* firstStop_;
    std::map<int, QWidget*> built_;
    std::vector<QWidget*> pool_;
    QSet<QWidget*> unmeasured_;
    bool tabsStale_ = false;
};

} // namespace kavo
