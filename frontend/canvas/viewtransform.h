#pragma once

namespace Tenuro::Canvas {

constexpr double MIN_ZOOM = 0.45;
constexpr double MAX_ZOOM = 4.5;

// The view onto the scheme: a scheme point p shows at canvas pixel (x, y) + s·p.
struct ViewTransform
{
    double x = 0;
    double y = 0;
    double s = 1;
};

} // namespace Tenuro::Canvas
