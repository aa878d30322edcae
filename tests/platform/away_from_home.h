// A temporary home folder, with the program running from a folder of its own beside it, as from a
// terminal standing there: a dialog that falls back to the working folder shows in the test.
#pragma once

#include "tests/support/temp_folder.h"

#include <QDir>

#include <gtest/gtest.h>

namespace kavo::test {

class AwayFromHomeTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(home()));
        ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("terminal"))));
        previous_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(file(QStringLiteral("terminal"))));
    }
    void TearDown() override { QDir::setCurrent(previous_); }

    [[nodiscard]] QString home() const { return file(QStringLiteral("home")); }

private:
    QString previous_;
};

} // namespace kavo::test
