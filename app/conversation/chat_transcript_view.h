// The transcript: a lazily built list in reverse direction. Offset 0 shows the newest row at the bottom,
// the maximum extent the oldest. Only the rows in and about one viewport around the visible area have
// widgets, recycled as the list scrolls; row heights are remembered by the row's key, so a rebuilt list
// does not jump, and changes of the rows keep the reading position on the first visible row.
// Its parts: where the rows lie, the rows' widgets, the moves over time and the pointer's drag.
#pragma once

#include "base/clock.h"
#include "conversation/transcript_row_places.h"
#include "conversation/transcript_row_pool.h"
#include "conversation/transcript_scroll_motion.h"

#include <QAbstractScrollArea>
#include <QSet>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QEasingCurve;

namespace kavo {

class TranscriptDragScroll;

class ChatTranscriptView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Makes the widget of the row at index, or fills the recycled one (a widget this builder made for another
    // row, or null) and returns it. The view owns what it returns; a recycled widget not returned is deleted.
    using RowBuilder = TranscriptRowPool::RowBuilder;

    struct BuiltRow {
        int index = 0;
        double layoutOffset = 0; // from the newest end to the row's near edge
        double height = 0;
        QWidget* widget = nullptr;
    };

    // The scroll rest: the scrolling flag holds this long after the last move.
    static constexpr std::chrono::milliseconds scrollRest = TranscriptScrollMotion::scrollRest;
    // The height of a row not measured yet before any row was.
    static constexpr double defaultRowHeight = TranscriptRowPlaces::defaultRowHeight;

    ChatTranscriptView(Clock& clock, RowBuilder builder, QWidget* parent = nullptr);
    ~ChatTranscriptView() override;

    // The rows' keys in list order (index 0 the newest). Keeps the first visible row where it stands, or the
    // newest end when the view rests there. The built rows under the keys of `standing` stay as they are;
    // the others are built again.
    void setRows(QStringList keys, const QSet<QString>& standing = {});
    [[nodiscard]] const QStringList& keys() const { return places_.keys(); }
    [[nodiscard]] int count() const { return places_.count(); }
    [[nodiscard]] std::optional<int> indexOf(const QString& key) const { return places_.indexOf(key); }
    // Builds the visible rows again (their content changed), keeping the reading position; those under the
    // keys of `standing` stay as they are.
    void refreshRows(const QSet<QString>& standing = {});

    [[nodiscard]] bool isBuilt(const QString& key) const { return rowWidget(key) != nullptr; }
    [[nodiscard]] QWidget* rowWidget(const QString& key) const;
    // The built rows by index, newest first.
    [[nodiscard]] std::vector<BuiltRow> builtRows() const;

    [[nodiscard]] double offset() const { return offset_; }
    [[nodiscard]] double minExtent() const { return 0; }
    [[nodiscard]] double maxExtent() const;
    [[nodiscard]] double viewportExtent() const;
    [[nodiscard]] bool hasScrollPosition() const;
    // The offset that puts the row's middle at the alignment's height (0 bottom, 0.5 centre, 1 top).
    [[nodiscard]] std::optional<double> offsetShowing(const QString& key, double alignment) const;

    // Stops any animation and moves to the offset (clamped).
    void jumpTo(double offset);
    // Moves to the offset over the duration; a zero duration jumps.
    void animateTo(double offset, std::chrono::milliseconds duration, const QEasingCurve& curve);
    // Moves until the row's middle stands at the alignment, following the row while rows on the way are
    // measured.
    void animateToShow(const QString& key, double alignment, std::chrono::milliseconds duration, const QEasingCurve& curve);
    [[nodiscard]] bool isAnimating() const { return motion_->isRunning(); }
    // While the offset moves and for the scroll rest after.
    [[nodiscard]] bool isScrolling() const { return motion_->isScrolling(); }

    // The keys of the rows that have been inside the viewport since the last take.
    [[nodiscard]] const QSet<QString>& seenKeys() const { return seen_; }
    QSet<QString> takeSeenKeys();

signals:
    void offsetChanged(double offset);
    void scrollingChanged(bool scrolling);
    void rowsSeen();
    // A drag in the transcript began: the composer gives up the keyboard focus.
    void dragStarted();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setOffsetValue(double offset);
    // A drag began, of the scroll bar or of the rows.
    void beginDrag();
    void layoutRows();
    void measure(int index, QWidget* widget);
    void syncScrollBar();
    void restore(const std::optional<TranscriptRowPlaces::Anchor>& anchor, bool atNewest);

    TranscriptRowPlaces places_;
    std::unique_ptr<TranscriptRowPool> rows_;
    std::unique_ptr<TranscriptScrollMotion> motion_;
    TranscriptDragScroll* drag_;
    QSet<QString> seen_;
    double offset_ = 0;
    bool inLayout_ = false;
    bool syncingBar_ = false;
};

} // namespace kavo
