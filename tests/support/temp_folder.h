// A fresh temporary folder per test, removed with everything in it when the test ends.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kavo::test {

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()) << "no temporary folder"; }

    [[nodiscard]] QString folder() const { return dir_.path(); }
    [[nodiscard]] QString file(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    // The text written to the file below the folder, its folders made first.
    void write(const QString& relative, const QByteArray& text) const
    {
        const QString path = file(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << path.toStdString();
        out.write(text);
    }

private:
    QTemporaryDir dir_;
};

} // namespace kavo::test
