// Choosing a puzzle's grid for a wanted piece count and picture shape, and the part of the picture it shows.
#pragma once

namespace kavo::jigsaw {

struct JigsawGridSize final {
    int cols = 2;
    int rows = 2;

    friend bool operator==(const JigsawGridSize&, const JigsawGridSize&) = default;
};

struct JigsawCropRect final {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// 2 to 40 columns and at least 2 rows, for a shape held between 1:2 and 2:1; the product need not equal
// the wanted count.
[[nodiscard]] JigsawGridSize jigsawGrid(int pieces, int width, int height);

// The centred rectangle of a width x height picture with the grid's shape.
[[nodiscard]] JigsawCropRect jigsawCrop(int rows, int cols, double width, double height);

} // namespace kavo::jigsaw
