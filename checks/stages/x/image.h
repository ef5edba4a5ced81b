// A captured picture, and what tests ask of one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xstage {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
    friend bool operator!=(Rgb a, Rgb b) { return !(a == b); }
};

std::string describe(Rgb colour);  // "(r, g, b)"

// Whether a pixel shows a colour: each channel within one step of it.
// Renderers round differently: 0.7 grey is 178 under llvmpipe and 179 under
// SwiftShader. Anything further off is another colour.
inline bool matches(Rgb pixel, Rgb colour)
{
    auto near = [](int a, int b) { return a - b <= 1 && b - a <= 1; };
    return near(pixel.r, colour.r) && near(pixel.g, colour.g) && near(pixel.b, colour.b);
}

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};

// Pixel rows run from the top of the window down, as X stores them.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    friend bool operator==(const Image& a, const Image& b)
    {
        return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
    }
    friend bool operator!=(const Image& a, const Image& b) { return !(a == b); }
};

// The smallest rectangle holding every pixel that matches a colour; empty
// if none.
struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
    bool empty() const { return right < left; }
    int width() const { return empty() ? 0 : right - left + 1; }
    int height() const { return empty() ? 0 : bottom - top + 1; }
    double centreX() const { return (left + right) / 2.0; }
    double centreY() const { return (top + bottom) / 2.0; }
};

Box boundsOf(const Image& image, Rgb colour);
// The same, looking only at the rows from firstRow up to but not lastRow.
Box boundsOf(const Image& image, Rgb colour, int firstRow, int lastRow);
// How many pixels match a colour.
std::size_t count(const Image& image, Rgb colour);

// Writes the image as an 8-bit RGB PNG; throws on failure.
void savePng(const Image& image, const std::string& path);

}  // namespace xstage
