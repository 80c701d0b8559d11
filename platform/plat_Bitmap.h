#pragma once
// A bitmap: a 32-bit RGB image in memory with a canvas that draws into it
// (96 pixels per inch, no antialiasing, raster operations exact).
// The header includes no Qt header; QImage is reached through Image() by
// platform and interface code only.
//
// The canvas stays the same object for the bitmap's life; it closes its
// painter whenever the image is handed out or changed (Image(), SetSize,
// LoadFromFile), and opens it again at its next drawing call.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/plat_Canvas.h"

class QImage;

namespace plat {

class PainterCanvas;

class Bitmap {
public:
    Bitmap();
    Bitmap(int width, int height);
    ~Bitmap();
    Bitmap(const Bitmap& other);              // deep copy of the image
    Bitmap& operator=(const Bitmap& other);

    [[nodiscard]] int Width() const;
    [[nodiscard]] int Height() const;
    [[nodiscard]] bool Empty() const { return Width() == 0 || Height() == 0; }
    // New size; the part of the old picture that fits is kept, the rest is
    // white.
    void SetSize(int width, int height);

    // The canvas drawing into the image.
    [[nodiscard]] Canvas& GetCanvas();

    [[nodiscard]] TColor GetPixel(int x, int y) const;   // 0xFFFFFFFF outside
    void SetPixel(int x, int y, TColor c);

    // Drawing with Canvas::Draw: when Transparent, pixels of the transparent
    // colour (by default the bottom-left pixel, as the platform's bitmaps
    // choose it) are left out.
    bool Transparent = false;
    bool TransparentColorSet = false;
    TColor TransparentColorValue = clWhite;
    [[nodiscard]] TColor TransparentColor() const;

    // BMP, PNG and JPEG by content when reading; by the file's extension when
    // writing (".bmp", ".png", ".jpg"/".jpeg"). False on failure; the bitmap
    // stays as it was when loading fails.
    [[nodiscard]] bool LoadFromFile(const std::string& path);
    [[nodiscard]] bool LoadFromMemory(const std::vector<std::uint8_t>& bytes);
    [[nodiscard]] bool SaveToFile(const std::string& path) const;

    // The image itself (closes the canvas's painter first).
    [[nodiscard]] QImage& Image();
    [[nodiscard]] const QImage& Image() const;

private:
    void suspendCanvas() const;

    std::unique_ptr<QImage> m_image;
    std::unique_ptr<PainterCanvas> m_canvas;
};

} // namespace plat
