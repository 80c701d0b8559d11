// The owner-drawn push buttons: TQx_TextBttn, TQx_BitBttn, TQx_SpeedBttn and
// TQx_Text2Bttn.
#include "Zor_Lib/zor_scl_2.h"

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"

namespace {

using plat::TButtonLayout;

// The face row of a red-faced button: 50 pressed, 25 hot, 0 normal.
int faceRow(bool pressed, bool hot) { return pressed ? 50 : (hot ? 25 : 0); }

// The caption without its first "&", and the index of the underlined
// character in it (npos when there is none).
std::string stripAmpersand(const std::string& caption, std::size_t* mnemonic = nullptr)
{
    // "Save &As" gives "Save As" with index 5. In "A && B" one "&" goes and the other stays as a
    // plain character, so nothing is underlined; a "&" at the very end is dropped, also without an
    // underline. Later ones are left in the text.
    std::string s = caption;
    const std::size_t amp = s.find('&');
    if (mnemonic)
        *mnemonic = std::string::npos;
    if (amp != std::string::npos) {
        s.erase(amp, 1);
        if (mnemonic && amp < s.size() && s[amp] != '&')
            *mnemonic = amp;
    }
    return s;
}

// The platform's text drawing of a caption into (x, y, right, bottom): the
// character after the first "&" is underlined.
void drawCaption(plat::Canvas& c, int x, int y, int right, int bottom, const std::string& caption)
{
    std::size_t m = std::string::npos;
    const std::string text = stripAmpersand(caption, &m);
    c.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    c.SetBkMode(plat::TRANSPARENT);
    c.TextRect({x, y, right, bottom}, x, y, text);
    if (m == std::string::npos)
        return;
    // The underline starts after the width of the text before the character. That character may
    // take several bytes in UTF-8, so its full length is measured rather than one byte.
    const int x0 = x + c.TextWidth(text.substr(0, m));
    const int x1 = x0 + c.TextWidth(text.substr(m, Utf8CharLength(text, m)));
    // One pixel below the baseline: with y 6 and an ascent of 11 it lies at 18. The line is drawn
    // apart from TextRect and so needs its own test against bottom.
    const int uy = y + c.TextMetrics().Ascent + 1;
    c.Pen.Color = c.Font.Color;
    c.Pen.Width = 1;
    c.Pen.Style = plat::TPenStyle::psSolid;
    if (uy < bottom) {
        c.MoveTo(x0, uy);
        c.LineTo(x1, uy);
    }
}

void drawFocusOutline(plat::Canvas& c, int W, int H)
{
    c.Pen.Color = plat::clGray;
    c.Pen.Width = 1;
    c.Pen.Style = plat::TPenStyle::psSolid;
    // The first point is repeated because a polyline does not close itself. At a width of 95 the
    // outline runs from 4 to 91.
    c.Polyline({{4, 4}, {W - 4, 4}, {W - 4, H - 4}, {4, H - 4}, {4, 4}});
}

// One glyph cell of a strip of NumGlyphs cells.
plat::Bitmap glyphCell(const plat::Bitmap& glyph, int numGlyphs, int index)
{
    // A count below 1 is treated as 1, which also keeps the division valid. A strip 64 wide with 4
    // glyphs has cells of 16, so index 2 copies columns 32 to 48.
    const int n = numGlyphs < 1 ? 1 : numGlyphs;
    const int gw = glyph.Width() / n;
    plat::Bitmap cell(gw, glyph.Height());
    // The const_cast is there to get at the canvas; the glyph is only the source of the copy. The
    // cell is a separate bitmap, so the caller can change it without touching the strip.
    cell.GetCanvas().CopyRect({0, 0, gw, glyph.Height()}, const_cast<plat::Bitmap&>(glyph).GetCanvas(),
                              {index * gw, 0, (index + 1) * gw, glyph.Height()});
    return cell;
}

// The glyph is held by reference, so a GlyphFace must not outlive the picture it was made from. A
// margin of -1 asks BttnLayout to work out the position.
struct GlyphFace {
    int W, H;
    const plat::Bitmap& glyph;
    int numGlyphs;
    TButtonLayout layout;
    int margin;
    int textShift;   // moves the caption away from the glyph
};

// Lays out glyph and caption, draws the glyph cell on the face; returns
// where the caption goes.
plat::TPoint placeGlyph(plat::Canvas& face, plat::Canvas& measure, const GlyphFace& g, const std::string& caption,
                        int cellIndex, bool greyed)
{
    // Measured without the "&", which takes no room on the button. The widths come from the
    // measure canvas, so the caller must have set its font before the call.
    const std::string text = stripAmpersand(caption);
    const int tw = text.empty() ? 0 : measure.TextWidth(text);
    const int th = text.empty() ? 0 : measure.TextHeight(text);
    const int n = g.numGlyphs < 1 ? 1 : g.numGlyphs;
    const int gw = g.glyph.Empty() ? 0 : g.glyph.Width() / n;
    const int gh = g.glyph.Empty() ? 0 : g.glyph.Height();
    TBttnLayoutPos pos = BttnLayout(g.layout, g.W, g.H, tw, th, gw, gh, g.margin);
    if (!g.glyph.Empty()) {
        switch (g.layout) {
        // The shift applies only when there is a glyph; a caption alone stays where BttnLayout put
        // it.
        case TButtonLayout::blGlyphLeft: pos.TextX += g.textShift; break;
        case TButtonLayout::blGlyphRight: pos.TextX -= g.textShift; break;
        case TButtonLayout::blGlyphTop: pos.TextY += g.textShift; break;
        case TButtonLayout::blGlyphBottom: pos.TextY -= g.textShift; break;
        }
        // A strip without the requested look falls back to its first cell: with 2 glyphs, a
        // request for cell 2 draws cell 0.
        if (cellIndex > n - 1)
            cellIndex = 0;
        plat::Bitmap cell = n == 1 ? g.glyph : glyphCell(g.glyph, n, cellIndex);
        cell.Transparent = true;
        // A single glyph has no disabled cell of its own, so its grey version is computed. Marking
        // the transparent colour as set makes GreyGlyph leave the pixels of that colour alone, and
        // the background does not turn into a grey block.
        if (greyed && n == 1) {
            cell.TransparentColorSet = true;
            cell.TransparentColorValue = cell.TransparentColor();
            GreyGlyph(cell);
        }
        face.Draw(pos.GlyphX, pos.GlyphY, cell);
    }
    return {pos.TextX, pos.TextY};
}

} // namespace

// Works out the top left corners of glyph and caption. Across the direction of the layout each is
// centred by itself; M counts only along it, as the glyph's distance from its edge.
TBttnLayoutPos BttnLayout(TButtonLayout Layout, int W, int H, int tw, int th, int gw, int gh, int M)
{
    TBttnLayoutPos p{};
    switch (Layout) {
    case TButtonLayout::blGlyphLeft:
        // Without a margin the two are centred as one block: W 95, tw 40 and gw 16 put the glyph
        // at 19 and the text at 35. With M 4 they are at 4 and 20.
        p.GlyphX = M == -1 ? (W - (tw + gw)) / 2 : M;
        p.GlyphY = (H - gh) / 2;
        p.TextX = p.GlyphX + gw;
        p.TextY = (H - th) / 2;
        break;
    case TButtonLayout::blGlyphRight: {
        // Left edge of the centred block, where the caption comes first: with the same sizes the
        // text starts at 19 and the glyph at 59.
        const int l = (W - (gw + tw)) / 2;
        p.GlyphX = M == -1 ? l + tw : W - (gw + M);
        p.GlyphY = (H - gh) / 2;
        p.TextX = M == -1 ? l : W - (gw + tw);
        p.TextY = (H - th) / 2;
        break;
    }
    case TButtonLayout::blGlyphTop:
        p.GlyphX = (W - gw) / 2;
        // With H 60, gh 16, th 13 and no margin the glyph is at 15 and the text directly below it
        // at 31.
        p.GlyphY = M == -1 ? (H - (gh + th)) / 2 : M;
        p.TextX = (W - tw) / 2;
        p.TextY = p.GlyphY + gh;
        break;
    case TButtonLayout::blGlyphBottom:
        p.GlyphX = (W - gw) / 2;
        // The margin counts from the bottom edge: H 60, gh 16 and M 4 put the glyph at 40, and a
        // text 13 high at 27, directly above it.
        p.GlyphY = M == -1 ? (H - (gh + th)) / 2 : H - (gh + M);
        p.TextX = (W - tw) / 2;
        p.TextY = p.GlyphY - th;
        break;
    }
    return p;
}

void GreyGlyph(plat::Bitmap& Cell)
{
    // Both values are read before any pixel is changed, so the comparison in the loop uses the
    // colour of the untouched picture.
    const bool keep = Cell.TransparentColorSet;
    const plat::TColor transparent = Cell.TransparentColor();
    for (int y = 0; y < Cell.Height(); ++y)
        for (int x = 0; x < Cell.Width(); ++x) {
            const plat::TColor c = Cell.GetPixel(x, y);
            if (keep && c == transparent)
                continue;   // the transparent colour stays see-through
            // Halving the average and adding 96 squeezes the range into pale greys: black becomes
            // 96, pure red 138 and white 223. The result always fits a colour byte.
            const int v = ((plat::GetRValue(c) + plat::GetGValue(c) + plat::GetBValue(c)) / 3) / 2 + 96;
            Cell.SetPixel(x, y, plat::RGB(v, v, v));
        }
}

// --- TQx_TextBttn -----------------------------------------------------------

TQx_TextBttn::TQx_TextBttn(QWidget* Owner) : plat::Button(Owner)
{
    Font.Name = "MS Sans Serif";
    Font.SetSize(8);
}

void TQx_TextBttn::SetFlatButton(bool Value)
{
    FlatButton = Value;
    update();
}

void TQx_TextBttn::DrawButton(plat::Canvas& c, const plat::TRect& item, unsigned state)
{
    const int W = item.Width();
    const int H = item.Height();
    IsDefaultStyle = (state & plat::odsDefault) != 0;
    // A flat button paints nothing here, and neither does one too small for the frame.
    // IsDefaultStyle is updated first, so it is right in either case.
    if (W <= 5 || H <= 5 || FlatButton)
        return;
    plat::Bitmap face(W, H);
    // faceRow puts pressed before hot, so a button held under the mouse shows the pressed face.
    DrawRedFrame(face, faceRow(state & plat::odsSelected, MouseInside));
    if (state & plat::odsFocus)
        drawFocusOutline(face.GetCanvas(), W, H);
    c.Draw(0, 0, face);
    c.Font = Font;
    // Size is taken from the stripped text, but drawCaption gets the raw caption because it needs
    // the "&" to find the underline. At W 95 a text 40 wide starts at 27.
    const std::string text = stripAmpersand(Caption());
    const plat::TSize ext = c.TextExtent(c.Font, text);
    c.Font.Color = isEnabled() ? Font.Color : clGrayText;
    drawCaption(c, W / 2 - ext.cx / 2, H / 2 - ext.cy / 2, W, H, Caption());
}

void TQx_TextBttn::MouseEnter()
{
    MouseInside = true;
    // repaint() draws at once, where update() would wait for the event loop, so the hot face
    // appears without delay.
    repaint();
}

void TQx_TextBttn::MouseLeave()
{
    MouseInside = false;
    repaint();
}

void TQx_TextBttn::MouseReleased()
{
    if (OnChange)
        OnChange(this);
}

// --- TQx_BitBttn ------------------------------------------------------------

TQx_BitBttn::TQx_BitBttn(QWidget* Owner) : plat::BitBtn(Owner)
{
    Font.Name = "MS Sans Serif";
    Font.SetSize(8);
}

TQx_BitBttn* CreateDialogButton(QWidget* Owner, int Left, int Top, int ModalResult, int Text)
{
    auto* b = new TQx_BitBttn(Owner);
    b->setGeometry(Left, Top, 95, 27);
    b->ModalResult = ModalResult;
    // Text is the number of a language text. It is looked up once, when the button is made.
    b->SetCaption(GetLangTextE(Text));
    return b;
}

void TQx_BitBttn::DrawButton(plat::Canvas& c, const plat::TRect& item, unsigned state)
{
    const int W = item.Width();
    const int H = item.Height();
    IsDefaultStyle = (state & plat::odsDefault) != 0;
    if (W <= 5 || H <= 5)
        return;
    plat::Bitmap face(W, H);
    DrawRedFrame(face, faceRow(state & plat::odsSelected, MouseInside));
    // Has to come before placeGlyph, which measures the caption on this canvas.
    c.Font = Font;
    int cellIndex = MouseInside ? 2 : 0;
    // Tested last so that disabled wins over hot.
    if (!isEnabled())
        cellIndex = 1;
    const plat::TPoint textAt = placeGlyph(face.GetCanvas(), c, GlyphFace{W, H, Glyph(), NumGlyphs, Layout, Margin, 2},
                                           Caption(), cellIndex, !isEnabled());
    if (state & plat::odsFocus)
        drawFocusOutline(face.GetCanvas(), W, H);
    // The glyph and focus outline are already on the face. The caption goes straight on the
    // target, so it must follow this call or the face would cover it.
    c.Draw(0, 0, face);
    if (!Caption().empty()) {
        c.Font.Color = isEnabled() ? Font.Color : clGrayText;
        drawCaption(c, textAt.X, textAt.Y, W, H, Caption());
    }
}

void TQx_BitBttn::MouseEnter()
{
    MouseInside = true;
    repaint();
}

void TQx_BitBttn::MouseLeave()
{
    MouseInside = false;
    repaint();
}

void TQx_BitBttn::MouseReleased()
{
    if (OnChange)
        OnChange(this);
}

// --- TQx_SpeedBttn ----------------------------------------------------------

TQx_SpeedBttn::TQx_SpeedBttn(QWidget* Owner) : plat::SpeedButton(Owner)
{
    Font.Name = "MS Sans Serif";
    Font.SetSize(8);
}

void TQx_SpeedBttn::Paint()
{
    const int W = width();
    const int H = height();
    plat::Canvas& c = GetCanvas();
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = ParentBrushColor();
    // The background is filled before the size test, so a button too small for a frame still shows
    // the parent's colour.
    c.FillRect({0, 0, W, H});
    if (W <= 5 || H <= 5)
        return;
    const bool down = State() == TButtonState::bsDown || State() == TButtonState::bsExclusive;
    plat::Bitmap face(W, H);
    // A flat button never takes the pressed face; when down it shows the hot or the normal one. A
    // disabled button gets no hot face.
    DrawRedFrame(face, faceRow(down && !Flat(), MouseInside && isEnabled()));
    c.Font = Font;
    c.Font.Color = isEnabled() ? Font.Color : clGrayText;
    // Later tests win: disabled over down, down over hot. Hot is cell 3 here but cell 2 in
    // TQx_BitBttn, so a strip of three cells shows its first cell when hot.
    int cellIndex = MouseInside ? 3 : 0;
    if (down)
        cellIndex = 2;
    if (!isEnabled())
        cellIndex = 1;
    // Spacing widens the gap between glyph and caption: a Spacing of 4 moves the caption 6 pixels
    // away.
    const plat::TPoint textAt = placeGlyph(face.GetCanvas(), c,
                                           GlyphFace{W, H, Glyph(), NumGlyphs, Layout, Margin, Spacing + 2},
                                           Caption(), cellIndex, !isEnabled());
    c.Draw(0, 0, face);
    if (!Caption().empty())
        drawCaption(c, textAt.X, textAt.Y, W, H, Caption());
}

void TQx_SpeedBttn::MouseEnter()
{
    MouseInside = true;
    Refresh();
}

void TQx_SpeedBttn::MouseLeave()
{
    MouseInside = false;
    Refresh();
}

// --- TQx_Text2Bttn ----------------------------------------------------------

TQx_Text2Bttn::TQx_Text2Bttn(QWidget* Owner) : TQx_BasicControl(Owner) {}

void TQx_Text2Bttn::SetFlatButton(bool Value)
{
    FlatButton = Value;
    Invalidate();
}

void TQx_Text2Bttn::Paint()
{
    const int W = width();
    const int H = height();
    plat::Canvas& c = paintCanvas();
    // Outside flat mode DrawFlatButton draws frame and caption; the rest of the method is the flat
    // look alone.
    if (!FlatButton) {
        c.Brush.Style = plat::TBrushStyle::bsSolid;
        c.Brush.Color = ParentBrushColor();
        c.FillRect({0, 0, W, H});
        DrawFlatButton(c, 0, 0, W, H, Caption, MouseInside, false, false, isEnabled());
        return;
    }
    const plat::TColor parent = ParentBrushColor();
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = parent;
    c.Pen.Color = parent;
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Pen.Width = 1;
    c.FillRect({0, 0, W, H});
    if (isEnabled()) {
        c.Font.Color = TextColor;
        c.Pen.Color = MouseInside ? HotColor : FrameColor;
    } else {
        // Dropping both flags skips the hot rectangle below and leaves no half-finished press for
        // when the control is enabled again.
        Pressed = false;
        MouseInside = false;
        c.Font.Color = DisabledColor;
        c.Pen.Color = DisabledColor;
    }
    // Each corner is cut by two pixels, and the last point repeats the first to close the frame.
    c.Polyline({{2, 0}, {W - 3, 0}, {W - 1, 2}, {W - 1, H - 3}, {W - 3, H - 1}, {2, H - 1}, {0, H - 3}, {0, 2}, {2, 0}});
    if (MouseInside) {
        c.Brush.Color = Pressed ? plat::clSilver : parent;
        c.Rectangle(1, 1, W - 1, H - 1);
    }
    const plat::TSize ext = c.TextExtent(c.Font, Caption);
    // Left-justified text starts at 4. With a width of 80 and a text of 30, right-justified gives
    // 46 and centred gives 25.
    int x = 4;
    if (Alignment == taRightJustify)
        x = W - ext.cx - 4;
    else if (Alignment == taCenter)
        x = (W - ext.cx) / 2;
    // This is a baseline, not a top edge: a height of 22 and a text height of 13 give 16.
    const int y = H - (H - ext.cy) / 2 - 2;
    const std::string fitted = FitTextToWidth(c, Caption, W - 6);
    c.SetTextAlign(plat::TA_BASELINE | plat::TA_LEFT);
    c.SetBkMode(plat::TRANSPARENT);
    c.TextOut(x, y, fitted);
    if (hasFocus())
        DrawDottedFocusRect(c, TextColor, x - 1, y - ext.cy, x + c.TextWidth(fitted) + 2, y + 2);
}

void TQx_Text2Bttn::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    if (Pressed) {
        // Cleared before OnChange runs, so a handler finds the button already released.
        Pressed = false;
        Invalidate();
    }
    if (OnChange)
        OnChange(this);
}
