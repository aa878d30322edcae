// The desktop's gallery is the program's open-file dialog.
#include "media/chat_gallery_picker.h"

#include "platform/file_dialog_folders.h"
#include "platform/file_dialog_pick.h"
#include "session/app_state.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QStandardPaths>

#include <utility>

namespace kavo {
namespace {

// Builds a filter such as "Media (*.png *.mp4)". The picture patterns follow the image formats Qt
// can read at run time, so they vary with the installed plugins, while the video patterns are a
// fixed list.
QString filterFor(const ChatGalleryRequest& request)
{
    QStringList patterns;
    if (!request.videoOnly)
        for (const QByteArray& format : QImageReader::supportedImageFormats())
            patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    if (!request.imageOnly)
        patterns << QStringLiteral("*.mp4") << QStringLiteral("*.mov") << QStringLiteral("*.webm") << QStringLiteral("*.mkv");
    return QFileDialog::tr("Media") + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace

// Nothing after the wait uses the picker or the parent widget, only the returned paths. Each path
// becomes one draft in the dialog's order, with its size read at that moment; no paths give an
// empty list.
QCoro::Task<QList<ChatMediaDraft>> FileDialogGalleryPicker::pick(QWidget* from, ChatGalleryRequest request)
{
    FileDialogPick dialog;
    dialog.mode = QFileDialog::ExistingFiles;
    dialog.nameFilter = filterFor(request);
    setMediaKinds(dialog, request.imageOnly, request.videoOnly);
    dialog.acceptLabel = request.selectionLabel;
    QCoro::Task<QStringList> picking = pickFromKindsFolder(folders_, pickWithFileDialog, from, std::move(dialog));
    const QStringList files = co_await std::move(picking);
    QList<ChatMediaDraft> drafts;
    const QMimeDatabase types;
    for (const QString& file : files) {
        const QFileInfo info(file);
        const PickedMediaFile picked{file, types.mimeTypeForFile(file).name(), info.fileName()};
        const MessageKind kind = chatPickedMediaKind(picked);
        drafts.push_back(ChatMediaDraft{file, kind, *picked.mimeType, picked.name, std::nullopt, info.size(), false, false});
    }
    co_return drafts;
}

// The request is stored before the hook runs, so the hook can already see it, and the queue is
// read afterwards, so the hook can still add the pick to be returned.
QCoro::Task<QList<ChatMediaDraft>> FixtureGalleryPicker::pick(QWidget*, ChatGalleryRequest request)
{
    requests_.push_back(std::move(request));
    if (duringPick) duringPick();
    if (picks_.isEmpty()) co_return QList<ChatMediaDraft>();
    co_return picks_.takeFirst();
}

// When both flags are set, videoOnly wins and imageOnly is passed on as false. The picker is held
// by value, which keeps it alive until the wait ends.
QCoro::Task<QList<PickedMediaFile>> pickOriginalChatMedia(std::shared_ptr<ImagePicker> picker, QWidget* parent, bool imageOnly,
                                                          bool videoOnly)
{
    auto picking = picker->pickMultipleMedia(parent, videoOnly ? false : imageOnly, videoOnly);
    co_return co_await std::move(picking);
}

// The file dialog picker is made on first use and kept in the state's tables, so later picks share
// its remembered folders.
std::shared_ptr<ChatGalleryPicker> chatGalleryPicker(AppState& state)
{
    std::shared_ptr<ChatGalleryPicker>& picker = state.tables().galleryPicker;
    if (!picker) picker = std::make_shared<FileDialogGalleryPicker>();
    return picker;
}

// Returns null when no picker had been installed or asked for yet. Installing null empties the
// slot, and the next chatGalleryPicker call fills it with a new file dialog picker.
std::shared_ptr<ChatGalleryPicker> setChatGalleryPicker(AppState& state, std::shared_ptr<ChatGalleryPicker> picker)
{
    return std::exchange(state.tables().galleryPicker, std::move(picker));
}

} // namespace kavo
