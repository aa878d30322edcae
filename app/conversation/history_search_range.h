// The history search's from/until section: the toggle that opens it, a row per bound with its pill and
// clear button, and the choosing of a bound as a day and then a minute. The page keeps the range; the
// section shows it and answers what the user chose.
#pragma once

#include "base/timestamp.h"
#include "texts/local_text.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QVBoxLayout;
class QWidget;

namespace kavo {

class HistorySearchButton;

class HistorySearchRange final : public QObject {
    Q_OBJECT
public:
    // Answers a new range: the chosen bound with the other one kept, or a bound cleared.
    using Chosen = std::function<void(std::optional<Timestamp> from, std::optional<Timestamp> until)>;

    // Adds the toggle and the bounds' rows to the column; the dialogs open over `page`.
    HistorySearchRange(QWidget* page, QVBoxLayout* column, LocalText texts, std::function<Timestamp()> now, Chosen chosen);

    // Shows the range in the texts' language: the bounds' values, and the rows open while a bound is set.
    void show(const LocalText& texts, std::optional<Timestamp> from, std::optional<Timestamp> until);

private:
    void choose(bool until);
    QCoro::Task<void> pick(bool until);

    QWidget* page_;
    LocalText texts_;
    std::function<Timestamp()> now_;
    Chosen chosen_;
    std::optional<Timestamp> from_;
    std::optional<Timestamp> until_;
    bool picking_ = false;
    HistorySearchButton* toggle_ = nullptr;
    QWidget* rows_ = nullptr;
    HistorySearchButton* fromButton_ = nullptr;
    HistorySearchButton* untilButton_ = nullptr;
    HistorySearchButton* clearFrom_ = nullptr;
    HistorySearchButton* clearUntil_ = nullptr;
};

} // namespace kavo
