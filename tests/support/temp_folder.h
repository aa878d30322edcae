// A fresh temporary folder per test, removed with everything in it when the test ends.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kavo::test {

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()) << "no temporary folder"; }

    [[nodiscard]] QString folder() const { return dir_.path(); }
    [[nodiscard]] QString file(const QString& name) const { return QDir(dir_.path()).filePath(name); }

private:
    QTemporaryDir dir_;
};

} // namespace kavo::test
