/*
 * Computes the contrast ratio from the relative luminance of each colour, after turning its sRGB
 * channels into linear light.
 */
#include "platform/ui/Contrast.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c)
{
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

}  // namespace

double Contrast::ratio(const QColor& text, const QColor& background)
{
    const double a = luminance(text), b = luminance(background);
    // The order of the arguments does not matter. For black on white, luminances 0 and 1 give (1 +
    // 0.05) / (0 + 0.05) = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}  // namespace ui
