// The reader of a received document, before it can leave the program: a PDF page by page, the text of a
// Word, plain-text or CSV file as selectable paragraphs, anything else as its file card; "Open file" hands
// it to the system's application after a warning. A read-once document's reader closes itself when the
// deadline passes or its media is withdrawn.
#pragma once

#include "base/clock.h"
#include "base/life_guard.h"
#include "base/timestamp.h"
#include "media/reader/pdf_pages.h"
#include "model/chat_message.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QStackedLayout;
class QTextEdit;

namespace kavo {

class AppState;
class DelayedSpinner;
class PdfPageView;
class VeradPageHeader;
class VeradRoundButton;

// What the reader asks of the account: the message's read-once deadline, whether its media was withdrawn,
// and the share action (none until sharing exists: no share button).
struct DocumentPreviewServices {
    std::function<std::optional<Timestamp>(const QString& messageId)> deadlineFor;
    std::function<bool(const QString& messageId)> mediaInvalidated;
    std::function<void(const ChatMessage&)> share;
    // Opens a PDF's pages; empty: a PDF shows the file card, whose action opens it in the system's viewer (as
    // in a build without a PDF adapter).
    PdfPagesOpener openPdfPages = buildPdfPagesOpener();
};

class DocumentPreview final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kExpiryTick{250};

    enum class Content { none, pdf, paragraphs, card };
    enum class Paragraphs { loading, failed, shown };

    DocumentPreview(AppState& state, std::optional<ChatMessage> message, std::optional<QString> name, QString path,
                    DocumentPreviewServices services, QWidget* parent = nullptr);
    ~DocumentPreview() override;

    [[nodiscard]] const QString& documentName() const { return documentName_; }
    [[nodiscard]] const QString& extension() const { return extension_; }
    [[nodiscard]] std::optional<Timestamp> deadline() const { return deadline_; }
    [[nodiscard]] Content content() const { return content_; }
    [[nodiscard]] Paragraphs paragraphsState() const { return paragraphsState_; }
    [[nodiscard]] const QStringList& paragraphs() const { return paragraphs_; }
    [[nodiscard]] const std::optional<QString>& statusText() const { return status_; }
    [[nodiscard]] bool isOpening() const { return opening_; }
    [[nodiscard]] bool isClosed() const { return closed_; }
    [[nodiscard]] bool expiryRunning() const { return expiry_.isActive(); }
    // Unlocked and in front; for a message also not withdrawn and before its deadline.
    [[nodiscard]] bool available() const;
    [[nodiscard]] PdfPageView* pdfView() const { return pdf_; }

private:
    void build();
    void applyTheme();
    void refresh();
    void scheduleTick();
    void tick();
    void popIfCurrent();
    void showParagraphs(const QStringList& paragraphs);
    QCoro::Task<void> loadParagraphs();
    QCoro::Task<void> openElsewhere();

    AppState& state_;
    const std::optional<ChatMessage> message_;
    const QString path_;
    const DocumentPreviewServices services_;
    QString documentName_;
    QString extension_;
    std::optional<Timestamp> deadline_;
    Content content_ = Content::none;
    Paragraphs paragraphsState_ = Paragraphs::loading;
    QStringList paragraphs_;
    std::optional<QString> status_;
    bool opening_ = false;
    bool closed_ = false;
    ClockTimer expiry_;

    VeradPageHeader* header_ = nullptr;
    VeradRoundButton* share_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    QWidget* empty_ = nullptr;
    PdfPageView* pdf_ = nullptr;
    DelayedSpinner* spinner_ = nullptr;
    QLabel* unavailable_ = nullptr;
    QTextEdit* text_ = nullptr;
    QWidget* card_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QPushButton* open_ = nullptr;
    LifeGuard life_;
};

} // namespace kavo
