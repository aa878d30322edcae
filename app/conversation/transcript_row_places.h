// Where each row of the transcript lies: the rows' keys in list order (index 0 the newest), their heights
// remembered by key, and for rows never measured a stand-in at the average measured height. Row i's near
// edge lies at the sum of the heights of rows 0 … i-1.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace kavo {

class TranscriptRowPlaces final {
public:
    // The height of a row not measured yet before any row was.
    static constexpr double defaultRowHeight = 64;

    // A row and how far an offset lies past its near edge.
    using Anchor = std::pair<QString, double>;

    TranscriptRowPlaces();
    ~TranscriptRowPlaces();

    // New rows; those measured before keep their height.
    void setKeys(QStringList keys);
    [[nodiscard]] const QStringList& keys() const { return keys_; }
    [[nodiscard]] int count() const { return static_cast<int>(keys_.size()); }
    [[nodiscard]] std::optional<int> indexOf(const QString& key) const;

    [[nodiscard]] bool measured(const QString& key) const { return heightOfKey_.contains(key); }
    // The row at index measured at this height.
    void record(int index, double height);
    // Rows never measured follow the average once it drifts from their stand-in by a tenth.
    void reestimate();

    [[nodiscard]] double height(int index) const;
    // The sum of the heights of rows 0 … index-1.
    [[nodiscard]] double edge(int index) const;
    [[nodiscard]] double total() const;
    // The row that holds the offset (the last row for an offset at or past the end).
    [[nodiscard]] int rowAt(double offset) const;

    [[nodiscard]] std::optional<Anchor> anchorAt(double offset) const;
    // The offset that puts the anchor's row where it stood, if the row is still listed.
    [[nodiscard]] std::optional<double> offsetOf(const Anchor& anchor) const;

private:
    struct Sums;

    void resetHeights();

    QStringList keys_;
    QHash<QString, int> indexOfKey_;
    QHash<QString, double> heightOfKey_;
    std::unique_ptr<Sums> sums_;
    double estimate_ = defaultRowHeight;
    double measuredSum_ = 0;
    int measuredCount_ = 0;
};

} // namespace kavo
