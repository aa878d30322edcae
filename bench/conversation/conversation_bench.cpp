// TranscriptScroll: 10,000 rows of random heights (fixed seed, one to twelve text lines) scrolled from the
// newest to the oldest in steps of a third of an 800 px viewport, each step painted offscreen; beside it
// TranscriptScrollListViewFloor: a plain QListView scrolling per pixel over the same heights as size hints
// with a painting delegate, over the same steps in the same run. Aim: at least a third of the floor's rate.
// TranscriptScrollMessageRows: the same scroll over real message rows: text bubbles of random lengths in
// runs of either side, day dividers, meta lines and a quote in every tenth; the same aim beside the floor.
// TranscriptScrollBubblesFloor: what the message rows cannot do without, in a plain QListView over the same
// messages: each text shaped once into lines at its bubble's width and drawn at each paint, on the bubble
// the rows draw (its style, run radii and shadows), with the rows' run spacing; no widgets, no meta lines,
// dividers or quotes. The rows' rate is printed beside this floor too.
// Between steps both deliver what was posted (layout requests, deferred deletes), as the event loop does
// between two scroll events of the app; a queue left to grow over ten thousand rows makes every new post
// scan it, a cost the app never has. The window's paint requests are held: the step's render paints.
#include <benchmark/benchmark.h>

#include "bench_root_scope.h"
#include "appearance/bubble_style.h"
#include "base/clock.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/message_bubble.h"
#include "conversation/message_run.h"
#include "conversation/verad_message_row.h"
#include "platform/memory_secret_store.h"
#include "platform/preferences.h"
#include "scratch_folder.h"
#include "session/app_state.h"
#include "verad/verad_tokens.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using namespace kavo;

constexpr int kRows = 10'000;
constexpr int kViewport = 800;
constexpr int kLine = 18;

std::vector<int> lineCounts()
{
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> lines(1, 12);
    std::vector<int> counts;
    for (int i = 0; i < kRows; ++i) counts.push_back(lines(random));
    return counts;
}

const std::vector<int>& lines()
{
    static const std::vector<int> counts = lineCounts();
    return counts;
}

int heightOf(int index) { return 16 + kLine * lines()[static_cast<std::size_t>(index)]; }

void paintRow(QPainter& painter, const QRect& rect, int index)
{
    painter.fillRect(rect.adjusted(12, 4, -12, -4), QColor(0xEE, 0xF0, 0xF6));
    painter.setPen(Qt::black);
    for (int line = 0; line < lines()[static_cast<std::size_t>(index)]; ++line)
        painter.drawText(rect.left() + 24, rect.top() + 8 + kLine * (line + 1) - 4, QStringLiteral("Message %1, line %2").arg(index).arg(line + 1));
}

class BenchRow final : public QWidget {
public:
    int index = 0;
    [[nodiscard]] QSize sizeHint() const override { return {360, heightOf(index)}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintRow(painter, rect(), index);
    }
};

class RowModel final : public QAbstractListModel {
public:
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kRows; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::SizeHintRole) return QSize(360, heightOf(index.row()));
        return {};
    }
};

class RowDelegate final : public QStyledItemDelegate {
public:
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        paintRow(*painter, option.rect, index.row());
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override { return {360, heightOf(index.row())}; }
};

// Holds the window's paint requests: each step renders the viewport itself.
class HoldPaintRequests final : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        return event->type() == QEvent::UpdateRequest || event->type() == QEvent::UpdateLater;
    }
};

// What the event loop would deliver before the next scroll event.
void deliverPosted()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct ScrollRun {
    double seconds = 0;
    double slowestMs = 0;
};

// Steps through the offsets, painting the viewport after each move, and times each step.
template <class Maximum, class Move>
ScrollRun scrollAll(QWidget& viewport, Maximum maximum, Move move)
{
    QImage frame(viewport.size(), QImage::Format_ARGB32_Premultiplied);
    ScrollRun run;
    const double step = kViewport / 3.0;
    const auto started = std::chrono::steady_clock::now();
    for (double offset = 0; offset <= maximum() + step; offset += step) {
        const auto stepStart = std::chrono::steady_clock::now();
        move(std::min(offset, maximum()));
        deliverPosted();
        viewport.render(&frame);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stepStart).count();
        run.slowestMs = std::max(run.slowestMs, ms);
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return run;
}

double floorRate = 0;

void TranscriptScrollListViewFloor(benchmark::State& state)
{
    RowModel model;
    RowDelegate delegate;
    ScrollRun last;
    for (auto _ : state) {
        QListView list;
        list.setModel(&model);
        list.setItemDelegate(&delegate);
        list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        list.setUniformItemSizes(false);
        list.resize(360, kViewport);
        HoldPaintRequests hold;
        list.installEventFilter(&hold);
        list.show();
        QApplication::processEvents();
        QScrollBar* bar = list.verticalScrollBar();
        last = scrollAll(*list.viewport(), [bar] { return double(bar->maximum()); },
                         [bar](double offset) { bar->setValue(static_cast<int>(offset)); });
    }
    floorRate = kRows / last.seconds;
    state.counters["rows_per_s"] = floorRate;
    state.counters["slowest_step_ms"] = last.slowestMs;
}

// The transcript over the rows the builder makes for the keys (index 0 the newest), scrolled newest to
// oldest once per iteration; the rate printed beside the floor's and given back.
double scrollTranscript(benchmark::State& state, const char* name, const QStringList& keys, const ChatTranscriptView::RowBuilder& builder)
{
    ScrollRun last;
    for (auto _ : state) {
        ChatTranscriptView view(systemClock(), builder);
        view.resize(360, kViewport);
        bench::benchRootScope(view, systemClock());
        HoldPaintRequests hold;
        view.installEventFilter(&hold);
        view.show();
        QApplication::processEvents();
        view.setRows(keys);
        // Newest to oldest; the extent follows the rows as they are measured.
        last = scrollAll(*view.viewport(), [&view] { return view.maxExtent(); }, [&view](double offset) { view.jumpTo(offset); });
    }
    const double rate = kRows / last.seconds;
    state.counters["rows_per_s"] = rate;
    state.counters["slowest_step_ms"] = last.slowestMs;
    state.counters["floor_rows_per_s"] = floorRate;
    state.counters["aim_rows_per_s"] = floorRate / 3;
    if (rate > 0) state.counters["floor_ratio"] = floorRate / rate; // how many times the floor's time
    std::printf("%s %.0f rows/s beside the floor's %.0f (aim at least %.0f); slowest step %.2f ms\n", name, rate, floorRate,
                floorRate / 3, last.slowestMs);
    return rate;
}

void TranscriptScroll(benchmark::State& state)
{
    QStringList keys;
    for (int i = 0; i < kRows; ++i) keys << QStringLiteral("m%1").arg(i);
    scrollTranscript(state, "TranscriptScroll", keys, [](int index, QWidget* recycled) {
        auto* row = recycled != nullptr ? static_cast<BenchRow*>(recycled) : new BenchRow;
        row->index = index;
        row->update();
        return row;
    });
}

// Oldest first: runs of one to six messages of one side, seconds to minutes apart, a new day now and then.
std::vector<ChatMessage> transcript()
{
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> runLength(1, 6);
    std::uniform_int_distribution<int> words(1, 60);
    std::uniform_int_distribution<int> gap(5, 200);
    std::uniform_int_distribution<int> newDay(0, 40);
    static const QStringList vocabulary = QStringLiteral("the cabin map train station nine snacks weekend rain jacket tent "
                                                         "poles lake bring meet early late sure thanks great").split(QLatin1Char(' '));
    std::vector<ChatMessage> messages;
    Timestamp at = Timestamp::fromMillis(1'780'000'000'000);
    bool fromMe = false;
    while (int(messages.size()) < kRows) {
        const int length = runLength(random);
        for (int i = 0; i < length && int(messages.size()) < kRows; ++i) {
            const int index = int(messages.size());
            QStringList text;
            for (int w = words(random); w > 0; --w) text << vocabulary[int(random() % vocabulary.size())];
            at = at.plusMillis(1000LL * gap(random) + (newDay(random) == 0 ? 86'400'000LL : 0));
            std::optional<QString> replyTo;
            if (index % 10 == 9) replyTo = messages[std::size_t(index - 1)].id;
            messages.emplace_back(QStringLiteral("m%1").arg(index), QStringLiteral("peer"), fromMe, text.join(QLatin1Char(' ')), at,
                                  QStringLiteral("sent"), false, replyTo);
        }
        fromMe = !fromMe;
    }
    return messages;
}

// The app state the message rows are built with.
struct RowsApp {
    bench::ScratchFolder folder;
    std::unique_ptr<AppState> app;
    RowsApp()
    {
        AppStateServices services;
        services.secureStorage = std::make_shared<MemorySecretStore>();
        const QString file = folder.filePath(QStringLiteral("p.json"));
        services.openPreferences = [file] { return std::make_unique<Preferences>(file); };
        app = std::make_unique<AppState>(std::move(services), systemClock());
        app->lock().known = true;
        app->session().token = QStringLiteral("token");
    }
};

// One message's bubble as the floor draws it: its text's lines shaped once, at the bubble's text width.
struct PaintedBubble {
    std::unique_ptr<QTextLayout> lines;
    QSizeF text;
    VeradRunPosition position;
    int spacing = 0;
};

class BubbleModel final : public QAbstractListModel {
public:
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kRows; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
};

class BubbleDelegate final : public QStyledItemDelegate {
public:
    BubbleDelegate(const AppState& app, const std::vector<ChatMessage>& messages) : app_(app), messages_(messages), bubbles_(messages.size()) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const ChatMessage& m = message(index);
        const PaintedBubble& b = bubble(index);
        const QSizeF size = b.text + QSizeF(26, 18);
        const double x = m.fromMe ? option.rect.right() + 1 - 12 - size.width() : option.rect.left() + 12;
        const QRectF box(x, option.rect.top() + b.spacing, size.width(), size.height());
        const BubbleStyle& style = bubbleStyleFor(app_, nullptr, m.peerId, m.fromMe);
        const VeradTokens& tokens = VeradTokens::of(VeradBrightness::light);
        style.decorationFor(tokens, m.fromMe, std::nullopt, veradBubbleRadius(m.fromMe, b.position)).paint(*painter, box);
        painter->setPen(QColor::fromRgba(style.textFor(tokens)));
        b.lines->draw(painter, box.topLeft() + QPointF(13, 9));
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const PaintedBubble& b = bubble(index);
        return {360, b.spacing + int(std::ceil(b.text.height())) + 18};
    }

private:
    [[nodiscard]] const ChatMessage& message(const QModelIndex& index) const { return messages_[std::size_t(kRows - 1 - index.row())]; }
    const PaintedBubble& bubble(const QModelIndex& index) const
    {
        const std::size_t at = std::size_t(kRows - 1 - index.row());
        PaintedBubble& b = bubbles_[at];
        if (b.lines) return b;
        const ChatMessage* previous = at > 0 ? &messages_[at - 1] : nullptr;
        const ChatMessage* next = at + 1 < messages_.size() ? &messages_[at + 1] : nullptr;
        b.position = veradRunPosition(messages_[at], next, previous);
        b.spacing = b.position.startsDay ? 0 : b.position.joinsPrevious ? 3 : 12;
        QFont font;
        font.setPixelSize(16);
        b.lines = std::make_unique<QTextLayout>(messages_[at].body(), font);
        b.lines->setCacheEnabled(true);
        const double width = VeradConversation::bubbleWidthFor(360, 1.0) - 26;
        const QFontMetricsF metrics(font);
        double height = 0;
        double widest = 0;
        b.lines->beginLayout();
        for (QTextLine line = b.lines->createLine(); line.isValid(); line = b.lines->createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, height));
            height = std::ceil(height + line.height());
            widest = std::max(widest, line.naturalTextWidth());
        }
        b.lines->endLayout();
        b.text = QSizeF(std::ceil(widest), height);
        return b;
    }

    const AppState& app_;
    const std::vector<ChatMessage>& messages_;
    mutable std::vector<PaintedBubble> bubbles_;
};

double bubblesFloorRate = 0;

void TranscriptScrollBubblesFloor(benchmark::State& state)
{
    RowsApp rows;
    const std::vector<ChatMessage> messages = transcript();
    BubbleModel model;
    BubbleDelegate delegate(*rows.app, messages);
    ScrollRun last;
    for (auto _ : state) {
        QListView list;
        list.setModel(&model);
        list.setItemDelegate(&delegate);
        list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        list.setUniformItemSizes(false);
        list.resize(360, kViewport);
        bench::benchRootScope(list, systemClock());
        HoldPaintRequests hold;
        list.installEventFilter(&hold);
        list.show();
        QApplication::processEvents();
        QScrollBar* bar = list.verticalScrollBar();
        last = scrollAll(*list.viewport(), [bar] { return double(bar->maximum()); },
                         [bar](double offset) { bar->setValue(static_cast<int>(offset)); });
    }
    bubblesFloorRate = kRows / last.seconds;
    state.counters["rows_per_s"] = bubblesFloorRate;
    state.counters["slowest_step_ms"] = last.slowestMs;
}

void TranscriptScrollMessageRows(benchmark::State& state)
{
    RowsApp rows;
    AppState& app = *rows.app;
    const std::vector<ChatMessage> messages = transcript();
    QStringList keys;
    for (int i = kRows - 1; i >= 0; --i) keys << messages[std::size_t(i)].id;
    // Index 0 is the newest; a recycled row shows its new message in place.
    const double rate = scrollTranscript(state, "TranscriptScrollMessageRows", keys, [&messages, &app](int index, QWidget* recycled) -> QWidget* {
        const std::size_t at = std::size_t(kRows - 1 - index);
        const ChatMessage& m = messages[at];
        const ChatMessage* previous = at > 0 ? &messages[at - 1] : nullptr;
        const ChatMessage* next = at + 1 < messages.size() ? &messages[at + 1] : nullptr;
        MessageBubbleInputs bubble{m};
        bubble.position = veradRunPosition(m, next, previous);
        if (m.replyToId() && previous) bubble.replyTo = *previous;
        VeradMessageRowInputs row(m);
        row.position = bubble.position;
        row.onSwipeReply = [] {};
        return VeradMessageRow::recycle(app, recycled, std::move(row), std::move(bubble));
    });
    if (bubblesFloorRate > 0) {
        state.counters["bubbles_floor_rows_per_s"] = bubblesFloorRate;
        state.counters["bubbles_floor_ratio"] = bubblesFloorRate / rate;
        std::printf("TranscriptScrollMessageRows %.0f rows/s beside the bubbles' floor's %.0f (%.2f times its time)\n", rate,
                    bubblesFloorRate, bubblesFloorRate / rate);
    }
}

} // namespace

BENCHMARK(TranscriptScrollListViewFloor)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TranscriptScroll)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TranscriptScrollBubblesFloor)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TranscriptScrollMessageRows)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
