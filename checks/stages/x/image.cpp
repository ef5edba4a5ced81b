#include "image.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include <png.h>

namespace xstage {

std::string describe(Rgb colour)
{
    return "(" + std::to_string(colour.r) + ", " + std::to_string(colour.g) + ", " + std::to_string(colour.b) + ")";
}

Box boundsOf(const Image& image, Rgb colour)
{
    return boundsOf(image, colour, 0, image.height);
}

Box boundsOf(const Image& image, Rgb colour, int firstRow, int lastRow)
{
    Box box{image.width, image.height, -1, -1};
    for (int y = std::max(firstRow, 0); y < std::min(lastRow, image.height); ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (matches(image.at(x, y), colour)) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box.right < 0 ? Box{} : box;
}

std::size_t count(const Image& image, Rgb colour)
{
    std::size_t n = 0;
    for (const Rgb pixel : image.pixels) {
        n += matches(pixel, colour) ? 1 : 0;
    }
    return n;
}

void savePng(const Image& image, const std::string& path)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by a long jump back to here.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {  // NOLINT(cert-err52-cpp)
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot encode " + path);
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    static_assert(sizeof(Rgb) == 3, "rows are written straight from the pixels");
    for (int y = 0; y < image.height; ++y) {
        // libpng takes a non-const row pointer but only reads it.
        auto* row = const_cast<Rgb*>(&image.pixels[static_cast<std::size_t>(y) * image.width]);
        png_write_row(png, reinterpret_cast<png_bytep>(row));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

}  // namespace xstage
