#pragma once
// Unit u_FreeDraw: free drawing objects on score pages, which belong to no
// bar: texts, filled boxes, pictures, guitar grips with their chord name,
// and two kinds only kept from files (a plain rectangle and a line). Each
// page owns one TFreeDrawList; list order is drawing order, and hit tests
// search from the end. Objects are placed in page units (1/600 inch) from
// the page's top-left corner.
//
// Sources: u_FreeDraw.cpp (objects, geometry, drawing, text wrapping),
// u_FreeDraw_stream.cpp (the binary form and the "<FreeDObj=" text form).
//
// Pictures are decoded by the platform (BMP, PNG, JPEG) through the picture
// source the interface installs (SetFreePictureSource); without one, or for
// a file it cannot read, a picture draws nothing and keeps its stored size.
// Qt-free.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_tool.h"

class TReader;
class TWriter;
class TZor_Canvas;
namespace plat {
class Bitmap;
class Canvas;
} // namespace plat

// Kinds (the kind byte).
namespace fdk {
inline constexpr std::uint8_t Rect = 0, Text = 1, PaintBox = 2, Picture = 3, Guitar = 4, Line = 5, PianoChord = 6;
}

// A decoded picture: not owned; valid until the source decodes again.
struct TFreePicture {
    const plat::Bitmap* Bitmap = nullptr;
    int Width = 0;    // pixels
    int Height = 0;
};
// The picture of a file, or a picture without bitmap when the file is
// missing or unreadable.
using TFreePictureSource = std::function<TFreePicture(const std::string& path)>;
void SetFreePictureSource(TFreePictureSource source);
[[nodiscard]] TFreePicture LoadFreePicture(const std::string& path);

// The rectangle a scaling gives (Left, Top, Right, Bottom).
struct TScaledRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    friend bool operator==(const TScaledRect&, const TScaledRect&) = default;
};

class TFreeDrawMainObject {
public:
    TFreeDrawMainObject(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::string name);
    virtual ~TFreeDrawMainObject() = default;
    TFreeDrawMainObject(const TFreeDrawMainObject&) = default;
    TFreeDrawMainObject& operator=(const TFreeDrawMainObject&) = delete;
    [[nodiscard]] virtual std::unique_ptr<TFreeDrawMainObject> CreateCopy() const;

    // A page-unit point (x, y) lands on (round(x x zoom) - offsetX,
    // round(y x zoom) - offsetY). The plain rectangle draws nothing.
    virtual void Draw(TZor_Canvas& c, int offsetX, int offsetY, double zoom) const;
    // The selection frame on a screen canvas, inverting (a second call
    // erases it): corner (offsetX + round(X x zoom), offsetY + round(Y x
    // zoom)), size round(Width x zoom) x round(Height x zoom).
    virtual void DrawFrame(plat::Canvas& c, int offsetX, int offsetY, double zoom) const;
    // The same outline for the rectangle ScaleRect gives (while resizing).
    void DrawScaledFrame(plat::Canvas& c, int offsetX, int offsetY, double zoom, double factorX, double factorY,
                         int originX, int originY) const;
    // Left = originX + round((X - originX) x factorX), Right likewise with
    // X + Width; Top and Bottom with Y, Height, originY and factorY. A factor
    // of exactly 0 leaves that axis as it is.
    [[nodiscard]] TScaledRect ScaleRect(double factorX, double factorY, int originX, int originY) const;
    // A negative width or height moves the corner and turns positive.
    void NormalizeRect();

    std::uint8_t Kind = fdk::Rect;
    std::string Name;
    std::int32_t X = 0, Y = 0, Width = 0, Height = 0;
};

class TFreeDrawTextObject : public TFreeDrawMainObject {
public:
    TFreeDrawTextObject(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::string name);
    [[nodiscard]] std::unique_ptr<TFreeDrawMainObject> CreateCopy() const override;
    void Draw(TZor_Canvas& c, int offsetX, int offsetY, double zoom) const override;

    // Background white, the colour, face, size and style; Grad 0.
    void SetFont(const std::string& face, std::int32_t size, plat::TFontStyles style, plat::TColor colour);
    // Breaks Name into Lines to the width ("\#" forces a break), sets Height
    // to round(lines x Size x 1.7) and, with setWidth, Width to the widest
    // line. Lines keep the trailing blank of their last word.
    void WrapText(TZor_Canvas& measure, bool setWidth, double zoom);

    TFontSetting Font;
    std::vector<std::string> Lines;   // derived: rebuilt by WrapText, never stored
};

class TFreeDrawPaintBoxObject : public TFreeDrawMainObject {
public:
    TFreeDrawPaintBoxObject(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::string name);
    [[nodiscard]] std::unique_ptr<TFreeDrawMainObject> CreateCopy() const override;
    // Solid or clear brush; two different colours make a horizontal
    // gradient of one-pixel columns; an outline of round((FrameLine div 10)
    // x zoom) pixels, at least 1, when FrameLine > 0.
    void Draw(TZor_Canvas& c, int offsetX, int offsetY, double zoom) const override;
    void SetColours(std::int32_t fillColor, std::int32_t fillColor2, std::int32_t frameLine, std::int32_t frameColor,
                    bool fillBox);

    std::int32_t FillColor = 0, FillColor2 = 0;
    bool FillBox = true;
    std::int32_t FrameColor = 0;
    std::int32_t FrameLine = 20;
};

class TFreeDrawPictureObject : public TFreeDrawMainObject {
public:
    // Sizes the picture into the requested box: 5 page units a pixel,
    // shrunk to fit a smaller box keeping its aspect; a missing file keeps
    // the box. Kind 3 (the editor sets 6 for a piano-chord picture).
    TFreeDrawPictureObject(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::string name);
    [[nodiscard]] std::unique_ptr<TFreeDrawMainObject> CreateCopy() const override;
    void Draw(TZor_Canvas& c, int offsetX, int offsetY, double zoom) const override;
    // Width and height := pixels x percent div 100 (no factor 5); a missing
    // file changes nothing.
    void SetScale(std::int32_t percent);

    std::int32_t ScalePercent = 100;
};

class TFreeDrawGuitarObject : public TFreeDrawMainObject {
public:
    TFreeDrawGuitarObject(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::string name);
    [[nodiscard]] std::unique_ptr<TFreeDrawMainObject> CreateCopy() const override;
    void Draw(TZor_Canvas& c, int offsetX, int offsetY, double zoom) const override;
    // n = round(GripSize / 7.5): Width n x 100, Height n x 150.
    void UpdateSize();
    // The text before the first backslash of Name, and the text after it;
    // both empty without a backslash.
    [[nodiscard]] std::string GetChordText() const;
    [[nodiscard]] std::string GetGripText() const;

    std::int32_t GripSize = 15;
};

class TFreeDrawLineObject : public TFreeDrawMainObject {
public:
    TFreeDrawLineObject(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::string name);
    [[nodiscard]] std::unique_ptr<TFreeDrawMainObject> CreateCopy() const override;
    // Kept from files only: draws nothing and has no frame.
    void Draw(TZor_Canvas&, int, int, double) const override {}
    void DrawFrame(plat::Canvas&, int, int, double) const override {}

    std::int32_t LineColor = 0;
    std::int32_t LineWidth = 20;
};

// The text before the first line-break code "\#" (the text loses it and the
// code; true), or the whole text (false).
[[nodiscard]] std::string TakeTextLine(std::string& text, bool& breakFound);

// The free drawings of one page, in drawing order.
class TFreeDrawList : public TZorList<TFreeDrawMainObject> {
public:
    TFreeDrawList() = default;
    [[nodiscard]] static std::unique_ptr<TFreeDrawList> CreateCopy(const TFreeDrawList& source);

    int AddObject(std::unique_ptr<TFreeDrawMainObject> object);
    // The last object with X <= px <= X + Width and Y <= py <= Y + Height.
    [[nodiscard]] TFreeDrawMainObject* FindAt(std::int32_t px, std::int32_t py) const;
    // Every object lying wholly inside, from the last to the first; none
    // when no object lies inside.
    [[nodiscard]] std::unique_ptr<std::vector<TFreeDrawMainObject*>> CollectInRect(std::int32_t left,
                                                                                  std::int32_t top,
                                                                                  std::int32_t right,
                                                                                  std::int32_t bottom) const;
    void DrawAll(TZor_Canvas& c, int offsetX, int offsetY, double zoom) const;

    // Binary form: the list header, then per object the kind byte, the name
    // and X, Y, Width, Height as filer values, then the kind's raw fields. A
    // kind above 6 raises EReadError (the caller keeps the song as it was).
    [[nodiscard]] static std::unique_ptr<TFreeDrawList> CreateFromReader(TReader& r);
    void WriteToStream(TWriter& w) const;
    // Text form: the objects' "<FreeDObj=" blocks at Indent + " " (kind 0:
    // Indent + "  "). Reading starts after index and stops at the first line
    // holding the end tag (index left on it) or at the end.
    void WriteToText(std::vector<std::string>& lines, const std::string& indent) const;
    void ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endTag);

    std::int32_t PageIndex = -1;
};
