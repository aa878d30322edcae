// The element points of a painter path, checked against hand-computed points (the path parsers' tests).
#pragma once

#include <gtest/gtest.h>

#include <QPainterPath>
#include <QPointF>

#include <string>
#include <vector>

namespace kavo::test {

// Lists the element points of a path and compares them with expected ones to within 1e-9, leaving
// the element types unchecked.
[[nodiscard]] inline std::vector<QPointF> pathPointsOf(const QPainterPath& path)
{
    std::vector<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i)
        points.emplace_back(path.elementAt(i).x, path.elementAt(i).y);
    return points;
}

inline void expectPathPoints(const QPainterPath& path, const std::vector<QPointF>& expected, const std::string& label)
{
    const auto points = pathPointsOf(path);
    // Stops on a count mismatch, since the loop would otherwise read past the end of a shorter
    // expected list. ASSERT returns from this helper only, so the calling test goes on.
    ASSERT_EQ(points.size(), expected.size()) << label;
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x(), expected[i].x(), 1e-9) << label << " point " << i;
        EXPECT_NEAR(points[i].y(), expected[i].y(), 1e-9) << label << " point " << i;
    }
}

} // namespace kavo::test
