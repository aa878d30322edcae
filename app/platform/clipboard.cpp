#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kavo {
namespace {

std::shared_ptr<Clipboard>& installedClipboard()
{
    // Process-wide: the system has one clipboard; tests put a fake in its place.
    static std::shared_ptr<Clipboard> clipboard;
    return clipboard;
}

} // namespace

bool SystemClipboard::setText(const QString& text)
{
    QClipboard* clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard) return false;
    clipboard->setText(text);
    return true;
}

bool RecordingClipboard::setText(const QString& text)
{
    if (failing_) return false;
    texts_.append(text);
    return true;
}

std::shared_ptr<Clipboard> platformClipboard()
{
    if (!installedClipboard()) installedClipboard() = std::make_shared<SystemClipboard>();
    return installedClipboard();
}

std::shared_ptr<Clipboard> setPlatformClipboard(std::shared_ptr<Clipboard> clipboard)
{
    std::shared_ptr<Clipboard> previous = std::move(installedClipboard());
    installedClipboard() = std::move(clipboard);
    return previous;
}

} // namespace kavo
