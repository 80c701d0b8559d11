/*
 * Sizes, copies, hit-tests and paints the objects placed freely on a score page. Geometry stays in
 * whole page units, and the zoom enters when something is measured or painted.
 * TFreeDrawList::DrawAll walks the list forwards and calls the virtual Draw of its objects, while
 * the searches walk it backwards to meet the topmost object first. A text object paints the Lines
 * that WrapText left behind, so WrapText has to run again after its Name, Font or Width changes.
 * Picture objects fetch their bitmap through one shared source, which must be installed before
 * they are constructed if they are to take their size from the file.
 */
#include "layout/u_FreeDraw.h"

#include <algorithm>
#include <cmath>

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "model/u_ChordSymbol.h"
#include "model/zor_GuitarLib.h"
#include "layout/u_NoteFont.h"

namespace {

// The static lives inside the function, so it is constructed on the first call and is ready even
// when another unit installs a source during static initialisation. Returning a reference lets the
// setter replace the stored function.
TFreePictureSource& pictureSource()
{
    static TFreePictureSource source;
    return source;
}


// A page-unit coordinate on the drawing target.
int mapped(std::int32_t v, double zoom, int offset) { return zor::checkedSub(zor::checkedRoundInt(v * zoom), offset); }

// Maps both edges instead of scaling the width, so boxes that touch in page units also touch in
// pixels. With X 1, Width 3 and zoom 0.4 the edges are round(0.4) = 0 and round(1.6) = 2; a
// neighbour starting at X 4 begins at 2 as well, whereas a separately rounded width would be
// round(1.2) = 1 and leave a gap.
plat::TRect mappedRect(const TFreeDrawMainObject& o, int offsetX, int offsetY, double zoom)
{
    return {mapped(o.X, zoom, offsetX), mapped(o.Y, zoom, offsetY), mapped(zor::checkedAdd(o.X, o.Width), zoom, offsetX),
            mapped(zor::checkedAdd(o.Y, o.Height), zoom, offsetY)};
}

// The next word of the rest (Algorithms of WrapText, step 3): up to a "\#"
// that comes before the first blank (the rest loses the code; brk set), or
// up to and including the first blank, or all of the rest.
std::string takeWord(std::string& rest, bool& brk)
{
    brk = false;
    const std::size_t code = rest.find("\\#");
    const std::size_t blank = rest.find(' ');
    std::string word;
    // From "ab cd\#ef" the first call takes "ab " because the blank comes first; the second takes
    // "cd", drops the two characters of the code, sets brk and leaves "ef".
    if (code != std::string::npos && (blank == std::string::npos || code < blank)) {
        word = rest.substr(0, code);
        rest.erase(0, code + 2);
        brk = true;
    } else if (blank == std::string::npos) {
        word = std::move(rest);
        // A moved-from string has no guaranteed content, and WrapText ends its loops on rest being
        // empty, so it is cleared explicitly.
        rest.clear();
    } else {
        word = rest.substr(0, blank + 1);
        rest.erase(0, blank + 1);
    }
    return word;
}

} // namespace

void SetFreePictureSource(TFreePictureSource source) { pictureSource() = std::move(source); }

TFreePicture LoadFreePicture(const std::string& path)
{
    // Calling an empty std::function throws, so having no source installed is answered here with a
    // picture whose Bitmap is null.
    if (!pictureSource() || path.empty())
        return {};
    return pictureSource()(path);
}

// ---------------------------------------------------------------- base

TFreeDrawMainObject::TFreeDrawMainObject(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                         std::string name)
    : Name(std::move(name))
    , X(x)
    , Y(y)
    , Width(width)
    , Height(height)
{
}

// Derived kinds with fields of their own must override this; the base version would slice them
// down to a plain rectangle that draws nothing.
std::unique_ptr<TFreeDrawMainObject> TFreeDrawMainObject::CreateCopy() const
{
    return std::make_unique<TFreeDrawMainObject>(*this);
}

void TFreeDrawMainObject::Draw(TZor_Canvas&, int, int, double) const {}

void TFreeDrawMainObject::DrawFrame(plat::Canvas& c, int offsetX, int offsetY, double zoom) const
{
    // The offset is added here, while mapped subtracts it, so a caller that uses the same scroll
    // position for Draw and DrawFrame has to flip the sign.
    DrawNotFrame(c, zor::checkedAdd(offsetX, zor::checkedRoundInt(X * zoom)), zor::checkedAdd(offsetY, zor::checkedRoundInt(Y * zoom)),
                 zor::checkedRoundInt(Width * zoom), zor::checkedRoundInt(Height * zoom), plat::clBlack);
}

void TFreeDrawMainObject::DrawScaledFrame(plat::Canvas& c, int offsetX, int offsetY, double zoom, double factorX,
                                          double factorY, int originX, int originY) const
{
    const TScaledRect r = ScaleRect(factorX, factorY, originX, originY);
    // The differences are taken in 64 bits, since two valid int edges far apart on either side of
    // zero can differ by more than an int holds.
    DrawNotFrame(c, zor::checkedAdd(offsetX, zor::checkedRoundInt(r.Left * zoom)), zor::checkedAdd(offsetY, zor::checkedRoundInt(r.Top * zoom)),
                 zor::checkedRoundInt((std::int64_t(r.Right) - r.Left) * zoom), zor::checkedRoundInt((std::int64_t(r.Bottom) - r.Top) * zoom),
                 plat::clBlack);
}

TScaledRect TFreeDrawMainObject::ScaleRect(double factorX, double factorY, int originX, int originY) const
{
    // Scales the distance from the fixed origin and adds the origin back. With X 100, Width 200,
    // originX 100 and factor 1.5, Left stays 100 and Right becomes 100 + 300 = 400. A negative
    // factor mirrors the edges, so Left may end up greater than Right.
    auto scale = [](std::int64_t v, std::int32_t origin, double f) {
        return zor::checkedCast<int>(origin + zor::checkedRound((v - origin) * f));
    };
    // Starts from the unscaled edges, which is what an axis with factor 0 returns.
    TScaledRect r{X, Y, zor::checkedAdd(X, Width), zor::checkedAdd(Y, Height)};
    if (factorX != 0) {
        r.Left = scale(X, originX, factorX);
        r.Right = scale(std::int64_t(X) + Width, originX, factorX);
    }
    if (factorY != 0) {
        r.Top = scale(Y, originY, factorY);
        r.Bottom = scale(std::int64_t(Y) + Height, originY, factorY);
    }
    return r;
}

void TFreeDrawMainObject::NormalizeRect()
{
    // X has to move while Width is still negative: X 50 with Width -20 becomes X 30 with Width 20,
    // covering the same span.
    if (Width < 0) {
        X = zor::checkedAdd(X, Width);
        Width = zor::checkedSub(0, Width);
    }
    if (Height < 0) {
        Y = zor::checkedAdd(Y, Height);
        Height = zor::checkedSub(0, Height);
    }
}

// ---------------------------------------------------------------- text

TFreeDrawTextObject::TFreeDrawTextObject(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                         std::string name)
    : TFreeDrawMainObject(x, y, width, height, std::move(name))
{
    Kind = fdk::Text;
    Font.Name = "Arial";
    Font.Color = 0;
    Font.ColBack = 0;
    Font.Grad = 0;
    // With size 0 a wrapped text gets Height 0, so SetFont or a direct assignment has to supply a
    // size before wrapping.
    Font.Size = 0;
    Font.SizeTab = 30;
    Font.Style = 0;
    Font.Frame = false;
    Font.Adjust = 0;
}

std::unique_ptr<TFreeDrawMainObject> TFreeDrawTextObject::CreateCopy() const
{
    return std::make_unique<TFreeDrawTextObject>(*this);
}

// Changes only the font fields; Lines and Height still belong to the old font until WrapText runs
// again.
void TFreeDrawTextObject::SetFont(const std::string& face, std::int32_t size, plat::TFontStyles style,
                                  plat::TColor colour)
{
    Font.ColBack = 0xFFFFFF;
    Font.Color = static_cast<std::int32_t>(colour);
    Font.Name = face;
    Font.Size = size;
    Font.Style = style;
    Font.Grad = 0;
}

// Fills lines greedily: each round of the outer loop removes text from a copy of Name and appends
// one line, or stops when only blanks are left. Name itself is not altered, so the text can be
// wrapped again to another width. An empty Name gives no lines and Height 0.
void TFreeDrawTextObject::WrapText(TZor_Canvas& c, bool setWidth, double zoom)
{
    const auto back = static_cast<plat::TColor>(Font.ColBack);
    c.SetBrush(plat::TBrushStyle::bsClear, back);
    c.SetPenColor(back);
    const int ppi = c.GetFontPixelsPerInch() > 0 ? c.GetFontPixelsPerInch() : 96;
    c.SetFontName(Font.Name);
    // Normalises the size to 96 pixels per inch: size 12 at zoom 1 is requested as 12 on a 96
    // canvas and as 6 on a 192 one.
    c.SetFontSize(zor::checkedRoundInt(Font.Size * zoom * 96.0 / ppi));
    c.SetFontStyle(Font.Style);
    c.SetFontColor(static_cast<plat::TColor>(Font.Color));
    const int limit = zor::checkedRoundInt(Width * zoom);
    auto fits = [&](const std::string& s) { return c.TextWidth(s) <= limit; };

    Lines.clear();
    std::string rest = Name;
    int widest = 0;
    bool trim = false;
    while (!rest.empty()) {
        if (trim) {
            // For a rest of blanks find_first_not_of returns npos, which min turns into the full
            // length, so the whole rest goes.
            rest.erase(0, std::min(rest.find_first_not_of(' '), rest.size()));
            // Blanks alone after a line make no further, empty line.
            if (rest.empty())
                break;
        }
        // Set only after the first check, so blanks at the very start of the text are kept while
        // those at a soft wrap are dropped.
        trim = true;
        // A single last word that fits needs no splitting.
        if (fits(rest) && rest.find("\\#") == std::string::npos && rest.find(' ') == std::string::npos) {
            widest = std::max(widest, c.TextWidth(rest));
            Lines.push_back(std::move(rest));
            rest.clear();
            continue;
        }
        bool brk = false;
        std::string word = takeWord(rest, brk);
        // The last word becomes a line even when it is wider than the limit. A break code at the
        // very end of the text also lands here, so "abc\#" gives one line and no empty one after
        // it.
        if (rest.empty()) {
            if (!word.empty())
                widest = std::max(widest, c.TextWidth(word));
            Lines.push_back(std::move(word));
            continue;
        }
        // The code followed the first word directly, so that word is the whole line. In "a\#\#b"
        // the second code yields an empty word, which makes an empty line between "a" and "b".
        if (brk) {
            trim = false;   // a forced line keeps the blanks that start the next one
            Lines.push_back(std::move(word));
            continue;
        }
        // A first word that already reaches the limit skips this loop and stands alone on its
        // line; words are never cut in the middle.
        while (c.TextWidth(word) < limit && !rest.empty()) {
            const std::string before = rest;
            bool nextBrk = false;
            const std::string next = takeWord(rest, nextBrk);
            // The trailing blank of next counts towards the width. At 10 pixels a character and a
            // limit of 50, "ab cd ef" breaks after "ab ", because "ab cd " measures 60; the second
            // line is then "cd ef" with exactly 50.
            if (fits(word + next)) {
                word += next;
                if (nextBrk) {
                    trim = false;
                    break;
                }
            } else {
                // takeWord has already removed the word and perhaps a break code after it;
                // restoring the saved rest gives both to the next line.
                rest = before;
                break;
            }
        }
        widest = std::max(widest, c.TextWidth(word));
        Lines.push_back(std::move(word));
    }
    // Uses the unzoomed Font.Size, so Height is in page units whatever the zoom: three lines of
    // size 20 give round(102) = 102.
    Height = zor::checkedRoundInt(static_cast<double>(Lines.size()) * Font.Size * 1.7);
    if (setWidth)
        Width = widest;
}

// Paints nothing while Lines is empty, so an object that was never wrapped stays invisible.
void TFreeDrawTextObject::Draw(TZor_Canvas& c, int offsetX, int offsetY, double zoom) const
{
    const auto back = static_cast<plat::TColor>(Font.ColBack);
    c.SetBrush(plat::TBrushStyle::bsClear, back);
    c.SetPenColor(back);
    c.SetFontDefaultCharset(Font.Name, zor::checkedRoundInt(Font.Size * zoom), static_cast<plat::TColor>(Font.Color), Font.Style);
    const std::uint16_t align = Font.Adjust == 0 ? plat::TA_LEFT : Font.Adjust == 1 ? plat::TA_CENTER : plat::TA_RIGHT;
    c.SetTextAlign(static_cast<std::uint16_t>(align | plat::TA_TOP));
    c.SetBkMode(plat::TRANSPARENT);
    int widest = 0;
    for (const std::string& l : Lines)
        widest = std::max(widest, c.TextWidth(l));
    // With centred or right alignment the x passed to TextOut is the middle or right end of the
    // text. The block is as wide as its widest line, not as Width: from a left edge at 100 and a
    // widest line of 80, x becomes 140 or 180.
    int x = mapped(X, zoom, offsetX);
    if (Font.Adjust == 1)
        x = zor::checkedAdd(x, widest / 2);
    else if (Font.Adjust != 0)
        x = zor::checkedAdd(x, widest);
    int y = mapped(Y, zoom, offsetY);
    // The same 1.7 line spacing as in WrapText, so the painted block matches Height up to
    // rounding. The step is rounded once, which keeps all line distances equal.
    const int step = zor::checkedRoundInt(Font.Size * 1.7 * zoom);
    for (const std::string& l : Lines) {
        c.TextOut(x, y, l);
        y = zor::checkedAdd(y, step);
    }
}

// ---------------------------------------------------------------- filled box

TFreeDrawPaintBoxObject::TFreeDrawPaintBoxObject(std::int32_t x, std::int32_t y, std::int32_t width,
                                                 std::int32_t height, std::string name)
    : TFreeDrawMainObject(x, y, width, height, std::move(name))
{
    Kind = fdk::PaintBox;
}

std::unique_ptr<TFreeDrawMainObject> TFreeDrawPaintBoxObject::CreateCopy() const
{
    return std::make_unique<TFreeDrawPaintBoxObject>(*this);
}

void TFreeDrawPaintBoxObject::SetColours(std::int32_t fillColor, std::int32_t fillColor2, std::int32_t frameLine,
                                         std::int32_t frameColor, bool fillBox)
{
    FillColor = fillColor;
    FillColor2 = fillColor2;
    FrameLine = frameLine;
    FrameColor = frameColor;
    FillBox = fillBox;
}

void TFreeDrawPaintBoxObject::Draw(TZor_Canvas& c, int offsetX, int offsetY, double zoom) const
{
    const plat::TRect r = mappedRect(*this, offsetX, offsetY, zoom);
    const auto style = FillBox ? plat::TBrushStyle::bsSolid : plat::TBrushStyle::bsClear;
    c.SetBrush(style, static_cast<plat::TColor>(FillColor));
    if (FillColor2 == FillColor) {
        c.FillRect(r);
    } else {
        // A horizontal gradient: column i gets p + round(i / k) of every
        // channel, k = n / (q - p). Each channel only grows or only shrinks
        // along the columns, so a colour holds for one run of columns, found
        // by halving; each run is filled as one rectangle (the same pixels
        // as column by column, and a box of millions of pixels costs no more
        // than one rectangle per colour step).
        const int n = zor::checkedSub(r.Right, r.Left);
        const auto from = static_cast<plat::TColor>(FillColor), to = static_cast<plat::TColor>(FillColor2);
        // Rounds halves to even: from 0 to 100 over 200 columns, columns 0 and 1 give 0, column 2
        // gives 1, and columns 3 to 5 give 2. The full second colour belongs to i = n, one past
        // the last column, so four columns from 0 to 100 get 0, 25, 50 and 75. With n at 0 or
        // below the loop is not entered, so nothing divides by zero.
        auto channel = [n](int p, int q, int i) { return p == q ? p : p + RoundHalfEven(i * double(q - p) / n); };
        auto colourAt = [&](int i) {
            return plat::RGB(channel(plat::GetRValue(from), plat::GetRValue(to), i),
                             channel(plat::GetGValue(from), plat::GetGValue(to), i),
                             channel(plat::GetBValue(from), plat::GetBValue(to), i));
        };
        for (int i = 0; i < n;) {
            const plat::TColor col = colourAt(i);
            int last = i;   // the last column of this colour
            // Column last has the colour col and the columns after hi do not, until both meet.
            for (int hi = n - 1; last < hi;) {
                // Rounds up so that mid lies beyond last: with last 4 and hi 5 it is 5. Rounding
                // down would give 4 again and never finish.
                const int mid = last + (hi - last + 1) / 2;
                if (colourAt(mid) == col)
                    last = mid;
                else
                    hi = mid - 1;
            }
            c.SetBrushColor(col);
            // The right edge of the rectangle is exclusive, hence last + 1; the next run starts on
            // exactly that column.
            c.FillRect({r.Left + i, r.Top, r.Left + last + 1, r.Bottom});
            i = last + 1;
        }
    }
    if (FrameLine > 0) {
        // The integer division comes before the zoom, so FrameLine 20 and 25 both give 2 at zoom
        // 1, and values from 1 to 9 give 0, which the minimum raises to one pixel.
        const int width = std::max(1, zor::checkedRoundInt((FrameLine / 10) * zoom));
        DrawRectFrame(c, r.Left, r.Top, width, r.Right - r.Left, r.Bottom - r.Top, static_cast<plat::TColor>(FrameColor));
    }
}

// ---------------------------------------------------------------- picture

TFreeDrawPictureObject::TFreeDrawPictureObject(std::int32_t x, std::int32_t y, std::int32_t width,
                                               std::int32_t height, std::string name)
    : TFreeDrawMainObject(x, y, width, height, std::move(name))
{
    Kind = fdk::Picture;
    // The parameter name has been moved from by now, so the path is read from the member Name.
    const TFreePicture pic = LoadFreePicture(Name);
    if (!pic.Bitmap)
        return;
    const double w = pic.Width * 5.0, h = pic.Height * 5.0;
    // A box side that is zero, negative or larger than the picture gives factor 1, so pictures are
    // never enlarged. A 200 x 100 pixel file measures 1000 x 500 units; in a 500 x 500 box fx is 2
    // and fy is 1, and the larger factor applied to both sides gives 500 x 250.
    const double fx = Width > 0 && Width < w ? w / Width : 1.0;
    const double fy = Height > 0 && Height < h ? h / Height : 1.0;
    const double f = std::max(fx, fy);
    Width = zor::checkedRoundInt(w / f);
    Height = zor::checkedRoundInt(h / f);
}

// Uses the copy constructor, so the file is not loaded again and a size changed since construction
// survives.
std::unique_ptr<TFreeDrawMainObject> TFreeDrawPictureObject::CreateCopy() const
{
    return std::make_unique<TFreeDrawPictureObject>(*this);
}

void TFreeDrawPictureObject::SetScale(std::int32_t percent)
{
    const TFreePicture pic = LoadFreePicture(Name);
    if (!pic.Bitmap)
        return;
    // Multiplies in 64 bits before dividing; the division drops the fraction, so 333 pixels at 50
    // percent give 166.
    Width = zor::checkedCast<std::int32_t>(std::int64_t(pic.Width) * percent / 100);
    Height = zor::checkedCast<std::int32_t>(std::int64_t(pic.Height) * percent / 100);
    ScalePercent = percent;
}

void TFreeDrawPictureObject::Draw(TZor_Canvas& c, int offsetX, int offsetY, double zoom) const
{
    // Fetched anew for each draw and used at once, because the bitmap is not owned and holds only
    // until the source decodes again.
    const TFreePicture pic = LoadFreePicture(Name);
    if (pic.Bitmap)
        c.StretchDraw(mappedRect(*this, offsetX, offsetY, zoom), *pic.Bitmap);
}

// ---------------------------------------------------------------- guitar grip

namespace {

// The chord name of a grip, written by the chord-name settings when it
// reads as a chord symbol (1726 chord font, 1727 German H), and its diagram
// below it: frame glyph, position byte and finger triples of the grip code.
void drawGripChord(TZor_Canvas& c, int left, int top, double z, int dx, const std::string& chord,
                   const std::string& grip)
{
    // Stays 0 when no chord name is written, which moves the diagram up by the height of the name.
    int h = 0;
    RChordRec rec;
    std::string name = chord;
    if (!chord.empty() && ParseChordSymbol(rec, name, MainSettingBool(1727, true))) {
        FormatChordSuffix(rec, name, MainSettingBool(1726, true));
        h = c.TextHeight(name);
        // Relies on the centred baseline alignment set by the caller: the name is centred on left
        // + dx, and its baseline lies a third of its height above top.
        c.TextOut(zor::checkedAdd(left, dx), zor::checkedSub(top, h / 3), name);
    }
    if (grip.empty())
        return;
    const std::string bytes = GripBytes(grip);
    // Indexing an empty const string at 0 yields the null character, so no decoded bytes means
    // code 0. Otherwise the first byte is the code, the second the position and the remainder the
    // finger marks.
    const auto code = static_cast<std::uint8_t>(bytes[0]);
    const auto position = bytes.size() > 1 ? static_cast<std::uint8_t>(bytes[1]) : std::uint8_t{0};
    const std::string marks = bytes.size() > 2 ? bytes.substr(2) : std::string();
    DrawGuitarChord(c, left, zor::checkedAdd(top, zor::checkedAdd(h, zor::checkedTruncInt(80 * z))), z, plat::clBlack, marks,
                    position, code, "");
}

} // namespace

TFreeDrawGuitarObject::TFreeDrawGuitarObject(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                             std::string name)
    : TFreeDrawMainObject(x, y, width, height, std::move(name))
{
    Kind = fdk::Guitar;
    GripSize = 15;
    // Replaces the width and height passed in: size 15 gives n = 2, so a new grip measures 200 x
    // 300.
    UpdateSize();
}

std::unique_ptr<TFreeDrawMainObject> TFreeDrawGuitarObject::CreateCopy() const
{
    return std::make_unique<TFreeDrawGuitarObject>(*this);
}

// Must be called after GripSize changes, since Draw reads GripSize directly while hit tests and
// frames use Width and Height. Sizes move in whole steps: 20 / 7.5 rounds to 3, giving 300 x 450.
void TFreeDrawGuitarObject::UpdateSize()
{
    const int n = zor::checkedRoundInt(GripSize / 7.5);
    Width = zor::checkedMul(n, 100);
    Height = zor::checkedMul(n, 150);
}

std::string TFreeDrawGuitarObject::GetChordText() const
{
    const std::size_t b = Name.find('\\');
    return b == std::string::npos ? std::string() : Name.substr(0, b);
}

std::string TFreeDrawGuitarObject::GetGripText() const
{
    const std::size_t b = Name.find('\\');
    // Only the first backslash separates, so further ones remain part of the grip text.
    return b == std::string::npos ? std::string() : Name.substr(b + 1);
}

void TFreeDrawGuitarObject::Draw(TZor_Canvas& c, int offsetX, int offsetY, double zoom) const
{
    if (Name.empty())
        return;
    // Rounds as UpdateSize does, so the drawing grows in the same steps as the box.
    const double z = zor::checkedRoundInt(GripSize / 7.5) * zoom;
    InitNoteFontMetrics(80, 80, c.GetFontPixelsPerInch(), z);
    c.SetFont(ChordFontSetting.Name, zor::checkedTruncInt(45 * z), plat::clBlack, 0);
    c.SetTextAlign(static_cast<std::uint16_t>(plat::TA_CENTER | plat::TA_BASELINE));
    c.SetBkMode(plat::TRANSPARENT);
    const std::string grip = GetGripText();
    // Horizontal centre of the chord name, measured from the left edge. Without a grip it stays 0,
    // so the name is centred on the edge itself; with one it is 25 or 40 units times z, which is
    // 50 or 80 pixels at z = 2.
    int dx = 0;
    if (!grip.empty())
        dx = grip[0] == '%' || grip[0] == '&' ? zor::checkedRoundInt(25 * z) : zor::checkedRoundInt(40 * z);
    drawGripChord(c, mapped(X, zoom, offsetX), mapped(Y, zoom, offsetY), z, dx, GetChordText(), grip);
}

// ---------------------------------------------------------------- line

TFreeDrawLineObject::TFreeDrawLineObject(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                         std::string name)
    : TFreeDrawMainObject(x, y, width, height, std::move(name))
{
    Kind = fdk::Line;
}

std::unique_ptr<TFreeDrawMainObject> TFreeDrawLineObject::CreateCopy() const
{
    return std::make_unique<TFreeDrawLineObject>(*this);
}

// ---------------------------------------------------------------- list

std::string TakeTextLine(std::string& text, bool& breakFound)
{
    // Unlike takeWord this ignores blanks: "a b\#c" returns "a b" and leaves "c". After "a\#" the
    // text is empty although a break was found, so breakFound is what tells this case from a last
    // line without a code.
    const std::size_t code = text.find("\\#");
    breakFound = code != std::string::npos;
    if (!breakFound) {
        std::string all = std::move(text);
        text.clear();
        return all;
    }
    std::string line = text.substr(0, code);
    text.erase(0, code + 2);
    return line;
}

// A deep copy: the virtual CreateCopy keeps the kind of each object, and the copies are added in
// the same order, so stacking is unchanged.
std::unique_ptr<TFreeDrawList> TFreeDrawList::CreateCopy(const TFreeDrawList& source)
{
    auto list = std::make_unique<TFreeDrawList>();
    list->PageIndex = source.PageIndex;
    for (int i = 0; i < source.Count(); ++i)
        list->Add(source[i]->CreateCopy());
    return list;
}

int TFreeDrawList::AddObject(std::unique_ptr<TFreeDrawMainObject> object)
{
    Add(std::move(object));
    return Count() - 1;
}

// Searches from the end because later objects are painted over earlier ones. The far edges count
// as inside and are summed in 64 bits to avoid overflow. An object with negative Width or Height
// can't be hit until NormalizeRect has run. The returned pointer remains owned by the list.
TFreeDrawMainObject* TFreeDrawList::FindAt(std::int32_t px, std::int32_t py) const
{
    for (int i = Count() - 1; i >= 0; --i) {
        const TFreeDrawMainObject& o = *Items(i);
        if (o.X <= px && px <= std::int64_t(o.X) + o.Width && o.Y <= py && py <= std::int64_t(o.Y) + o.Height)
            return Items(i);
    }
    return nullptr;
}

// The vector is created at the first match, so callers must test for null and will not receive an
// empty vector. Its pointers are borrowed from the list and must not be deleted or outlive their
// objects.
std::unique_ptr<std::vector<TFreeDrawMainObject*>> TFreeDrawList::CollectInRect(std::int32_t left, std::int32_t top,
                                                                               std::int32_t right,
                                                                               std::int32_t bottom) const
{
    std::unique_ptr<std::vector<TFreeDrawMainObject*>> found;
    for (int i = Count() - 1; i >= 0; --i) {
        const TFreeDrawMainObject& o = *Items(i);
        if (left <= o.X && std::int64_t(o.X) + o.Width <= right && top <= o.Y && std::int64_t(o.Y) + o.Height <= bottom) {
            if (!found)
                found = std::make_unique<std::vector<TFreeDrawMainObject*>>();
            found->push_back(Items(i));
        }
    }
    return found;
}

// Painting in index order makes the last object the topmost, which FindAt relies on.
void TFreeDrawList::DrawAll(TZor_Canvas& c, int offsetX, int offsetY, double zoom) const
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->Draw(c, offsetX, offsetY, zoom);
}
