// The picture picker over the real open-file dialog (Qt's own, offscreen): a file chosen and opened comes
// back, a cancel or a dialog gone with its window gives none, and each way the pick ends on a later turn.
#include "platform/file_dialog_pick.h"
#include "platform/image_picker.h"

#include "tests/support/pump_until.h"
#include "tests/support/temp_folder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace kavo::test {
namespace {

// Runs picks on a live QFileDialog, with a lambda acting as the user. pickWith starts the pick,
// pumps the event loop until the dialog shows, hands it to the lambda, which accepts it, rejects
// it or destroys its window, and pumps again until the answer arrives. The files to choose are
// made in the temporary folder beforehand.
class FileDialogPickTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // With Qt's own dialog, selecting and accepting act on widgets of this process, where a
        // native dialog would be the platform's.
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        window = std::make_unique<QWidget>();
        window->resize(640, 480);
        window->show();
    }

    [[nodiscard]] QString picture(const QString& name) const
    {
        const QString path = file(name);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // The dialog standing for the window, once it is shown.
    [[nodiscard]] static QFileDialog* openDialog()
    {
        // The pick hands out no pointer to its dialog, so it is sought among the top-level
        // windows. Hidden ones are passed over, since a finished dialog can outlast its answer for
        // a while.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) return dialog;
        return nullptr;
    }

    // Drives the pick to its end with what the user does in the dialog; none when it never ended.
    template <typename T>
    std::optional<T> pickWith(QCoro::Task<T> picking, const std::function<void(QFileDialog&)>& user)
    {
        // The coroutine holds a share of its own, so the slot stays valid should it still run
        // after a wait here has timed out.
        auto answer = std::make_shared<std::optional<T>>();
        // Captures nothing on purpose: captures live in the lambda object, not in the coroutine's
        // frame, whereas parameters are kept in the frame across the co_await.
        auto drive = [](QCoro::Task<T> task, std::shared_ptr<std::optional<T>> into) -> QCoro::Task<void> {
            *into = co_await std::move(task);
        };
        QCoro::Task<void> driving = drive(std::move(picking), answer);
        EXPECT_TRUE(pumpUntil([] { return openDialog() != nullptr; }, 5'000));
        // A failed EXPECT_TRUE does not stop the function, so there may be no dialog here.
        if (QFileDialog* dialog = openDialog()) user(*dialog);
        EXPECT_TRUE(pumpUntil([&] { return answer->has_value(); }, 5'000)) << "the pick never ended";
        return *answer;
    }

    std::unique_ptr<QWidget> window;
    FileDialogImagePicker picker;
};

TEST_F(FileDialogPickTest, AnOpenedPictureComesBackAndTheDialogGoes)
{
    const QString chosen = picture(QStringLiteral("ridge.png"));
    // Turns null by itself when the dialog is destroyed, which the last check waits for, as the
    // answer may come first.
    QPointer<QFileDialog> shown;
    const auto answer = pickWith(picker.pickImage(window.get()), [&](QFileDialog& dialog) {
        shown = &dialog;
        EXPECT_EQ(dialog.parentWidget(), window.get());
        EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);
        dialog.setDirectory(folder());
        dialog.selectFile(chosen);
        // accept is protected in QFileDialog but public in QDialog; being virtual, it still runs
        // the file dialog's own version.
        static_cast<QDialog&>(dialog).accept();
    });
    ASSERT_TRUE(answer.has_value());
    // Two layers of optional: the outer tells that the pick ended, the inner holds the chosen
    // path.
    EXPECT_EQ(*answer, std::optional<QString>(chosen));
    EXPECT_TRUE(pumpUntil([&] { return shown.isNull(); }, 5'000)) << "the dialog stayed";
}

TEST_F(FileDialogPickTest, SeveralPicturesComeBackInTheOrderChosenWithTheirTypes)
{
    const QString first = picture(QStringLiteral("a.png"));
    const QString second = picture(QStringLiteral("b.png"));
    const auto answer = pickWith(picker.pickMultipleMedia(window.get(), true, false), [&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
        dialog.setDirectory(folder());
        // Several files go into the one name field in quotes; the bare names are taken from the
        // folder set just before.
        dialog.selectFile(QStringLiteral("\"a.png\" \"b.png\""));
        static_cast<QDialog&>(dialog).accept();
    });
    ASSERT_TRUE(answer.has_value());
    ASSERT_EQ(answer->size(), 2);
    EXPECT_EQ(answer->at(0).path, first);
    EXPECT_EQ(answer->at(1).path, second);
    EXPECT_EQ(answer->at(0).mimeType, std::optional<QString>(QStringLiteral("image/png")));
    EXPECT_EQ(answer->at(1).name, QStringLiteral("b.png"));
}

TEST_F(FileDialogPickTest, TheDialogOpensInTheFolderThePickNames)
{
    const QString start = file(QStringLiteral("trip"));
    ASSERT_TRUE(QDir().mkpath(start));
    QString shownFolder;
    const auto answer = pickWith(pickWithFileDialog(window.get(), FileDialogPick{QFileDialog::ExistingFile, QStringLiteral("Pictures (*.png)"),
                                                                                 QStandardPaths::PicturesLocation, {}, start}),
                                 [&](QFileDialog& dialog) {
                                     // Read while the dialog stands, since it may be gone once the
                                     // pick has ended.
                                     shownFolder = dialog.directory().absolutePath();
                                     dialog.reject();
                                 });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(shownFolder, QDir(start).absolutePath());
}

TEST_F(FileDialogPickTest, ACancelOrAWindowThatGoesWhileTheDialogStandsPicksNothing)
{
    struct Case {
        const char* name;
        bool closeWindow;
    };
    for (const Case& c : {Case{"cancelled", false}, Case{"window gone", true}}) {
        SCOPED_TRACE(c.name);
        if (!window) {
            window = std::make_unique<QWidget>();
            window->show();
        }
        const QString kept = picture(QStringLiteral("kept.png"));
        const auto answer = pickWith(picker.pickDocuments(window.get()), [&](QFileDialog& dialog) {
            dialog.setDirectory(folder());
            // A file is selected in both cases, so an empty answer cannot come from there having
            // been nothing to pick.
            dialog.selectFile(kept);
            // Destroying the window takes its child dialog along, so the reference must not be
            // used after the reset.
            if (c.closeWindow)
                window.reset();
            else
                dialog.reject();
        });
        ASSERT_TRUE(answer.has_value());
        EXPECT_TRUE(answer->isEmpty());
    }
}

} // namespace
} // namespace kavo::test
