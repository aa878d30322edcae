// The dialog that asks why a person is reported: a field of two to five lines for the reason, at most 1000
// characters with its counter, typographic dashes and quotes as one types; Confirm closes it only with a
// reason of at least three characters after trimming.
#pragma once

#include <QCoro/QCoroTask>
#include <QPlainTextEdit>
#include <QString>

#include <optional>

class QWidget;

namespace kavo {

class AppState;

inline constexpr int kReportReasonMaxLength = 1000;
inline constexpr int kReportReasonMinLength = 3;

// The reason Confirm hands back: the trimmed text, or none while it is shorter than three characters.
[[nodiscard]] std::optional<QString> acceptedReportReason(const QString& text);

// The reason field: typed straight quotes become opening or closing ones, two hyphens a dash, and the text
// never grows past the limit (pasted text is cut to what fits).
class ReportReasonField final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ReportReasonField(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void insertWithinLimit(const QString& text);
};

// Shows the dialog over the context's window; the reason, or none when cancelled.
QCoro::Task<std::optional<QString>> showReportContactDialog(QWidget* context, AppState& state);

} // namespace kavo
