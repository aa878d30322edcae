// Test main: one offscreen Qt application for the whole run, then GoogleTest.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Prepares the platform environment, builds the single QApplication, and returns the GoogleTest
// result as the exit code. The environment comes first because Qt reads these variables while the
// application is constructed.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt expects this directory to be accessible to its owner alone, hence the permissions.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray runtime = QDir::tempPath().toUtf8() + "/kavos-test-runtime";
        QDir().mkpath(QString::fromUtf8(runtime));
        QFile::setPermissions(QString::fromUtf8(runtime), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kavos"));
    QApplication::setApplicationName(QStringLiteral("Kavos Tests"));
    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    return result;
}
