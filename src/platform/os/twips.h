#pragma once
// Lengths of windows and controls are in twips: 1/1440 inch, 15 twips per pixel at 96 dpi.
namespace twips {
constexpr int kPerPixel = 15;
constexpr int ToPixels(int tw) {
    return tw >= 0 ? (tw + kPerPixel / 2) / kPerPixel : -((-tw + kPerPixel / 2) / kPerPixel);
}
constexpr int FromPixels(int px) { return px * kPerPixel; }
} // namespace twips
