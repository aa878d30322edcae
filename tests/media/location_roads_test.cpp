// Every road out of the computer over one small file per place a position hides: each road answers a
// cleaned file, no trace of the position is left in it, the project's own readers find nothing more to
// remove, the picture still shows the same pixels, and the three roads of the plan agree byte for byte.
#include "tests/media/location_roads.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

class LocationRoadsTest : public TempFolderTest, public ::testing::WithParamInterface<LocationCase> {};

TEST_P(LocationRoadsTest, EveryRoadLeavesThePositionBehind)
{
    const LocationCase& c = GetParam();
    const QByteArray input = c.bytes();
    ASSERT_FALSE(input.isEmpty()) << c.name;
    for (const QByteArray& trace : c.traces) ASSERT_TRUE(input.contains(trace)) << "the case carries " << trace.toStdString();
    const QString source = writeBytes(file(QString::fromLatin1(c.name)), input);

    std::optional<QByteArray> planned;
    for (const RoadResult& road : runRoads(c, source, folder())) {
        SCOPED_TRACE(road.road);
        ASSERT_TRUE(road.file) << "the road wrote nothing";
        const QByteArray output = fileBytes(*road.file);
        ASSERT_FALSE(output.isEmpty());
        for (const QByteArray& trace : c.traces) EXPECT_FALSE(output.contains(trace)) << trace.toStdString();
        EXPECT_TRUE(nothingLeft(output));
        const QImage before = pixelsOf(input);
        if (!before.isNull()) {
            EXPECT_EQ(pixelsOf(output), before);
        }
        if (QByteArrayView(road.road) != QByteArrayView("fallback")) {
            if (!planned) planned = output;
            EXPECT_EQ(output, *planned) << "the roads of the plan agree";
        }
    }
    EXPECT_EQ(fileBytes(source), input) << "the picked file stays as it was";
}

INSTANTIATE_TEST_SUITE_P(Places, LocationRoadsTest, ::testing::ValuesIn(locationCases()), locationCaseName);
INSTANTIATE_TEST_SUITE_P(Comments, LocationRoadsTest, ::testing::ValuesIn(coordinateCommentCases()), locationCaseName);

} // namespace
} // namespace kavo::test
