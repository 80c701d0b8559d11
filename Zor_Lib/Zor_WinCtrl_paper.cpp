// TPrintPaper, the page layout preview.
#include "Zor_Lib/Zor_WinCtrl.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace {

// Colour bytes run blue, green, red, so this is nearly full red and green with a little less blue:
// a pale cream for the sheet.
constexpr plat::TColor kPaper = 0xECFFFE;

// A clef sign of "Orv6" at 7 points, its original top-aligned top at y:
// Bravura sized to the 3-pixel staff spacing (em 12 pixels), the baseline
// 1.94 ems of the 7-point face (9.33 pixels) below the top.
void clefSign(plat::Canvas& c, int x, int top, const char* s)
{
    c.Font.Name = "Orv6";
    c.Font.SetHeight(-9);
    c.Font.Style = 0;
    c.Font.Color = plat::clBlack;
    c.SetTextAlign(plat::TA_LEFT | plat::TA_BASELINE);
    c.SetBkMode(plat::TRANSPARENT);
    c.TextOut(x, top + 18, s);
}

void plainText(plat::Canvas& c, int x, int y, const std::string& s)
{
    c.Font.Name = "Arial";
    c.Font.SetSize(8);
    c.Font.Style = 0;
    c.Font.Color = plat::clBlack;
    c.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    c.SetBkMode(plat::TRANSPARENT);
    c.TextOut(x, y, s);
}

} // namespace

TPrintPaper::TPrintPaper(QWidget* Owner) : plat::CustomControl(Owner) { resize(150, 150); }

// Finds how many page units go into one pixel so that the sheet fits the control with 50 pixels to
// spare. For a 150 by 150 control and a 2100 by 2970 portrait page in layout mode 0, the ratios
// are 14 across and 19.8 down; 19.8 is below 28, so the width decides and the divisor is 2100 /
// 100 = 21. In layout mode 1 the height decides: 2970 / 100 = 29.
void TPrintPaper::computeDivisor()
{
    // A control or page too small for the formula divides by 1 and gets 1.
    const int cw = std::max(1, width()), ch = std::max(1, height());
    const int dw = std::max(1, cw - 50), dh = std::max(1, ch - 50);
    const double byHeight = static_cast<double>(m_height) / ch;
    const double byWidth = static_cast<double>(m_width) / cw;
    // Two portrait pages stand side by side at half scale, so together they are as wide as one
    // full page but half as high. The height therefore limits the scale only when its ratio
    // reaches twice that of the width.
    const bool tall = m_portrait && m_layoutMode != 1 ? byHeight >= 2 * byWidth : byHeight >= byWidth;
    // The quotient is cut down, so a sheet can exceed the reduced room by a few pixels (2970 / 29
    // is 102, not 100), which the spare 50 absorb. The lower bound of 1 keeps small pages from
    // giving a zero divisor.
    m_divisor = std::max(1, tall ? m_height / dh : m_width / dw);
}

void TPrintPaper::SetPageOrientation(bool Portrait, bool Refresh)
{
    m_portrait = Portrait;
    // The sides change places only when they contradict the wanted orientation; a square page
    // stays as it is, and so does any page while m_keepOrientation is set.
    if (!m_keepOrientation && ((Portrait && m_width > m_height) || (!Portrait && m_width < m_height)))
        std::swap(m_width, m_height);
    // Has to follow the swap, because the divisor is worked out from the final width and height.
    computeDivisor();
    if (Refresh)
        Invalidate();
}

void TPrintPaper::SetLayoutMode(int Mode)
{
    m_layoutMode = Mode;
    // The divisor depends on the layout mode, so the change goes through SetPageOrientation, which
    // recomputes it and repaints.
    SetPageOrientation(m_portrait, true);
}

void TPrintPaper::SetPageModus(int Mode, bool Refresh)
{
    // The page mode plays no part in computeDivisor, so a repaint is enough here.
    m_pageMode = Mode;
    if (Refresh)
        Invalidate();
}

void TPrintPaper::SetInstruments(int Count, bool Refresh)
{
    m_instruments = Count;
    if (Refresh)
        Invalidate();
}

// Takes the caller's divisor as given, without fitting it to the control, swapping the sides or
// repainting. A later SetPageOrientation, SetLayoutMode or SetAllValues replaces that divisor with
// a computed one.
void TPrintPaper::SetPageSize(int Width, int Height, int Divisor)
{
    m_width = Width;
    m_height = Height;
    m_divisor = Divisor;
}

void TPrintPaper::SetAllValues(bool Portrait, int TopMargin, int BottomMargin, int InnerMargin, int OuterMargin,
                               int SpareMargin, int HeaderDistance, int SpareDistance, int FooterDistance,
                               int PageWidth, int PageHeight, int Instruments, int LayoutMode, bool KeepOrientation,
                               bool Refresh)
{
    m_portrait = Portrait;
    m_top = TopMargin;
    m_bottom = BottomMargin;
    m_inner = InnerMargin;
    m_outer = OuterMargin;
    m_spareMargin = SpareMargin;
    m_header = HeaderDistance;
    m_spareDistance = SpareDistance;
    m_footer = FooterDistance;
    m_width = PageWidth;
    m_height = PageHeight;
    m_instruments = Instruments;
    m_layoutMode = LayoutMode;
    m_keepOrientation = KeepOrientation;
    // Comes last because it reads the page size, the layout mode and m_keepOrientation stored
    // above; it may still swap the two sides before it computes the divisor.
    SetPageOrientation(Portrait, Refresh);
}

// Starts a new track list: the old tracks are freed and the staff distance, which applies to all
// tracks, is set before InsertNextTrack adds the first one and refreshes the view.
void TPrintPaper::InsertFirstTrack(const std::string& Name, int StaffType, int Lines, bool Bracket,
                                   double StaffDistance)
{
    m_tracks.ClearAndFree();
    m_staffDistance = StaffDistance;
    InsertNextTrack(Name, StaffType, Lines, Bracket);
}

void TPrintPaper::InsertNextTrack(const std::string& Name, int StaffType, int Lines, bool Bracket)
{
    auto t = std::make_unique<TTrackItem>();
    t->Name = Name;
    t->StaffType = static_cast<std::uint8_t>(StaffType);
    t->LineCount = Lines;
    t->Bracket = Bracket;
    m_tracks.Add(std::move(t));
    Refresh();
}

// Changes a track in place but keeps its line count, which is set when the track is inserted. An
// index outside the list changes nothing, though the view is still refreshed.
void TPrintPaper::SetTrack(int Index, const std::string& Name, int StaffType, bool Bracket)
{
    if (Index >= 0 && Index < m_tracks.Count()) {
        TTrackItem& t = *m_tracks[Index];
        t.Name = Name;
        t.StaffType = static_cast<std::uint8_t>(StaffType);
        t.Bracket = Bracket;
    }
    Refresh();
}

void TPrintPaper::ClearLines()
{
    m_lines.clear();
    Invalidate();
}

void TPrintPaper::AddLine(int Position, bool Vertical, plat::TColor Colour, bool PageRelative)
{
    // A line beyond MaxLines is dropped silently; ClearLines makes room again. The stored order is
    // the drawing order, so later lines lie over earlier ones.
    if (static_cast<int>(m_lines.size()) >= MaxLines)
        return;
    m_lines.push_back({Position, PageRelative, Vertical, Colour});
    Invalidate();
}

void TPrintPaper::Paint() { PaintOn(GetCanvas(), width(), height()); }

// Chooses the view by page mode first; the layout mode matters only in the default branch. W and H
// place the frame, the right-hand page and the sketch's systems, while the scale of the sheet
// comes from the divisor and does not follow them.
void TPrintPaper::PaintOn(plat::Canvas& c, int W, int H) const
{
    SetSolidDrawing(c);
    DrawChamferedFrame(c, Color(), BorderColor, W, H, 0);
    const int d = divisor();
    // The spreads draw at half scale; the owner's divisor may be as large as
    // an int.
    const int half = d > INT_MAX / 2 ? INT_MAX : 2 * d;
    switch (m_pageMode) {
    case 1:
        drawPage(c, 10, 10, d, true, true, 0);
        drawSketch(c, H);
        break;
    case 2: drawSystems(c); break;
    case 4:
        drawPage(c, 10, 10, d, true, true, 0);
        drawGuides(c);
        break;
    default:
        switch (m_layoutMode) {
        // Here the bound edges are the outer ones: the left page is bound on its left and the
        // right page on its right. Layout mode 2 mirrors this, so that the inner margins meet in
        // the middle.
        case 0:
            drawPage(c, 10, 10, half, false, true, 1);
            drawPage(c, W / 2 + 10, 10, half, false, false, 2);
            break;
        case 1: drawPage(c, 10, 10, d, false, true, 0); break;
        case 2:
            drawPage(c, 10, 10, half, false, false, 1);
            drawPage(c, W / 2 + 10, 10, half, false, true, 2);
            break;
        default: break;
        }
    }
}

// Draws one sheet with its corner at x, y and q page units to the pixel: 2100 by 2970 at q = 42
// gives 50 by 70 pixels. A plain sheet stops after the paper, since its caller draws the content;
// number 0 leaves out the page number.
void TPrintPaper::drawPage(plat::Canvas& c, int x, int y, int q, bool plain, bool boundLeft, int number) const
{
    const int pw = m_width / q, ph = m_height / q;
    SetSolidDrawing(c);
    c.Pen.Color = plat::clGray;
    c.Brush.Color = plat::clGray;
    // The grey rectangle goes first, 3 pixels down and to the right, so that the paper covers all
    // but a shadow along the right and bottom edges.
    c.Rectangle(x + 3, y + 3, x + pw + 3, y + ph + 3);
    c.Pen.Color = plat::clWhite;
    c.Brush.Color = kPaper;
    c.Rectangle(x, y, x + pw, y + ph);
    if (plain)
        return;
    if (number > 0) {
        c.Font.Name = "Arial";
        c.Font.SetSize(14);
        c.Font.Style = plat::fsBold;
        c.Font.Color = plat::clRed;
        c.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
        c.SetBkMode(plat::TRANSPARENT);
        c.TextOut(x + pw / 2 - 5, y + ph / 2 - 14, std::to_string(number));
    }
    c.Pen.Color = plat::clRed;
    // The first position is the inner margin, measured from the bound edge, the second the outer
    // one. With width 2100, inner margin 200 and q = 42, the inner line is 4 pixels from the left
    // on a page bound left, and at 1900 / 42 = 45 on one bound right.
    const int a = boundLeft ? x + m_inner / q : x + (m_width - m_inner) / q;
    const int b = boundLeft ? x + (m_width - m_outer) / q : x + m_outer / q;
    for (int lx : {a, b})
        LineBetween(c, lx, y - 5, lx, y + ph + 5);
    c.Pen.Color = plat::clBlack;
    c.Brush.Color = plat::clBlack;
    const int mid = y + ph / 2;
    // Two round marks 160 units across lie 160 units in from the bound edge, their centres 1280
    // units above and below the middle of the page.
    const int l = boundLeft ? x + 160 / q : x + pw - 320 / q;
    const int r = boundLeft ? x + 320 / q : x + pw - 160 / q;
    c.Ellipse(l, mid - 1360 / q, r, mid - 1200 / q);
    c.Ellipse(l, mid + 1200 / q, r, mid + 1360 / q);
    c.Pen.Color = plat::clRed;
    for (int ly : {y + m_top / q, y + (m_height - m_bottom) / q})
        LineBetween(c, x - 5, ly, x + pw + 5, ly);
    c.Pen.Color = plat::clBlue;
    // Header and footer distances count from the top and bottom margins, not from the paper's
    // edge. They are added before the division so that the fraction is cut off once, not twice.
    for (int ly : {y + (m_header + m_top) / q, y + (m_height - m_bottom - m_footer) / q})
        LineBetween(c, x - 5, ly, x + pw + 5, ly);
}

void TPrintPaper::drawSketch(plat::Canvas& c, int H) const
{
    const int n = m_instruments;
    plainText(c, 100, 20, "Songname");
    plainText(c, 30, 44, std::to_string(n) + " " + (n == 1 ? SingularLabel : PluralLabel));
    // More instruments mean fewer systems (b), fewer lines to a stave and mostly tighter spacing
    // (sp), so that the sketch stays readable. The gap g counts in line spacings: for 4
    // instruments a stave takes 4 * 2 pixels and the gap 3 * 2, a step of 14.
    int b, sp, g, lines;
    if (n == 1) {
        b = 5, sp = 3, g = 4, lines = 5;
    } else if (n <= 3) {
        b = 4, sp = 3, g = 3, lines = 5;
    } else if (n <= 5) {
        b = 4, sp = 2, g = 3, lines = 4;
    } else if (n <= 7) {
        b = 3, sp = 2, g = 3, lines = 3;
    } else if (n <= 14) {
        b = 2, sp = 2, g = 3, lines = 2;
    } else {
        b = 1, sp = 2, g = 2, lines = 1;
    }
    const int pw = m_width / divisor();
    const int s = (H - 100) / b;
    // With no instruments one stave is still drawn, so the systems are not empty.
    const int staves = std::max(n, 1);
    c.Pen.Color = plat::clBlack;
    int t = 60;
    for (int sys = 0; sys < b; ++sys) {
        int y = t;
        for (int k = 0; k < staves; ++k) {
            for (int i = 0; i < lines; ++i)
                LineBetween(c, 20, y + sp * i, pw, y + sp * i);
            y += sp * lines + sp * g;
        }
        // Takes back the gap added after the last stave. For one instrument the lines run from 60
        // to 72 and y ends at 87, so the bottom is 87 - 12 - 1 = 74, just past the last line.
        const int bottom = y - sp * g - 1;
        LineBetween(c, 20, t, 20, bottom);
        LineBetween(c, pw, t, pw, bottom);
        t += s + 10;
    }
}

void TPrintPaper::drawGuides(plat::Canvas& c) const
{
    const int d = divisor();
    const int pw = m_width / d, ph = m_height / d;
    plainText(c, 100, 20, "Songname");
    plainText(c, 30, 64, std::to_string(m_instruments) + " " + SingularLabel);
    c.Pen.Color = plat::clBlack;
    for (int y = 90; y <= 102; y += 3)
        LineBetween(c, 20, y, pw, y);
    for (const TPaperLine& l : m_lines) {
        c.Pen.Color = l.Colour;
        // Page-relative positions are page units from the sheet's corner at 10, 10 and shrink with
        // the divisor. The others belong to the sample stave at y = 90 and have a fixed scale of
        // 6.66 units to the pixel: position 20 gives 3, which is the second stave line at 93.
        if (l.PageRelative) {
            if (l.Vertical)
                LineBetween(c, l.Position / d + 10, 10, l.Position / d + 10, ph + 10);
            else
                LineBetween(c, 10, l.Position / d + 10, pw + 10, l.Position / d + 10);
        } else {
            const int at = RoundHalfEven(l.Position / 6.66);
            if (l.Vertical)
                LineBetween(c, at + 10, 50, at + 10, 190);
            else
                LineBetween(c, 10, at + 90, pw + 10, at + 90);
        }
    }
}

void TPrintPaper::drawSystems(plat::Canvas& c) const
{
    const int d = divisor();
    const int pw = m_width / d, ph = m_height / d;
    SetSolidDrawing(c);
    c.Brush.Color = kPaper;
    c.Pen.Color = plat::clWhite;
    c.Rectangle(10, 10, pw + 10, ph + 10);
    // The font must be set before the names are measured, and must match that of plainText, or the
    // staves would start at the wrong distance from the names.
    c.Font.Name = "Arial";
    c.Font.SetSize(8);
    c.Font.Style = 0;
    int w = 30;
    for (int i = 0; i < m_tracks.Count(); ++i)
        w = std::max(w, c.TextWidth(m_tracks[i]->Name));
    // Staves run from xs to xe, right of the widest name, and k is the step between bar lines.
    // With w = 30 and pw = 200 they run from 50 to 190, with bars at 103 and 156.
    const int xs = w + 20, xe = pw - 10, k = (pw - w - 10) / 3;
    const int x0 = w + 23;
    auto staffLines = [&](int top, int count) {
        c.Pen.Color = plat::clBlack;
        for (int i = 0; i < count; ++i)
            LineBetween(c, xs, top + 3 * i, xe, top + 3 * i);
    };
    auto barLines = [&](int from, int to) {
        c.Pen.Color = plat::clBlack;
        LineBetween(c, xs + k, from, xs + k, to);
        LineBetween(c, xs + 2 * k, from, xs + 2 * k, to);
    };
    // While the tracks are drawn, f is the top of the current stave, dy the step to the next one
    // and bottom the last line reached, where the system's side lines end.
    int f = 20;
    int dy = RoundHalfEven(0.3 * m_staffDistance);
    int bottom = 20;
    for (int i = 0; i < m_tracks.Count(); ++i) {
        const TTrackItem& t = *m_tracks[i];
        const int type = t.StaffType;
        // These types get their name between the two staves, in their own case below. This list
        // and that case must agree, or a name would appear twice or not at all.
        const bool twoStaves = type == 1 || type == 9 || type == 10 || type == 15;
        if (!twoStaves)
            plainText(c, 12, f, t.Name);
        staffLines(f, std::max(t.LineCount, 0));
        const int n = t.LineCount;
        // Staves of one or two lines need less room, so their step is smaller: a staff distance of
        // 100 gives 10, 20 or 30 pixels. A single line has no height, so its bar lines reach 3
        // pixels to either side.
        if (n == 1) {
            barLines(f - 3, f + 3);
            dy = RoundHalfEven(0.1 * m_staffDistance);
        } else if (n == 2) {
            barLines(f, f + 3);
            dy = RoundHalfEven(0.2 * m_staffDistance);
        } else {
            barLines(f, f + (n == 3 ? 6 : (n == 4 || n < 1) ? 9 : 12));
            dy = RoundHalfEven(0.3 * m_staffDistance);
        }
        bottom = f + 3 * (std::max(n, 1) - 1);
        switch (type) {
        case 0: clefSign(c, x0, f - 8, "="); break;
        case 1:
        case 9:
        case 10:
        case 15: {
            plainText(c, 12, f + RoundHalfEven(dy / 2.0), t.Name);
            clefSign(c, x0, f - 8, "=");
            const int D = f + dy;
            const int second = type == 1 ? 5 : type == 10 ? 4 : 6;
            staffLines(D, second);
            const int end = type == 1 ? D + 12 : type == 10 ? D + 9 : D + 15;
            barLines(D - dy, end);
            LineBetween(c, w + 18, D - dy, w + 18, end);
            if (type == 1)
                clefSign(c, x0, D - 6, "<");
            else if (type == 10)
                clefSign(c, x0, D - 12, ":");
            else
                clefSign(c, x0, D - 2, ";");
            // Moving f to the second stave lets the common step at the end of the loop count from
            // there: with f = 20 and dy = 30 the second stave is at 50 and the next track at 80.
            f = D;
            bottom = D + 3 * (second - 1);
            break;
        }
        case 2: clefSign(c, x0, f - 6, "<"); break;
        case 3:
            clefSign(c, x0, f - 8, "=");
            clefSign(c, w + 24, f + 3, ">");
            break;
        case 4:
            clefSign(c, x0, f - 8, "=");
            clefSign(c, w + 27, f - 24, ">");
            break;
        case 5:
            clefSign(c, x0, f - 6, "<");
            clefSign(c, w + 24, f - 2, ">");
            break;
        case 6: clefSign(c, x0, f - 6, "?"); break;
        case 7: clefSign(c, x0, f - 8, "?"); break;
        case 8: {
            // Indexed by the line count. Fewer lines move the middle of the stave up, and these
            // offsets follow it, keeping the middle about 14 pixels below the sign's top; other
            // counts use 8.
            static constexpr int tops[5] = {0, 14, 13, 11, 10};
            clefSign(c, x0, f - (n >= 1 && n <= 4 ? tops[n] : 8), "@");
            break;
        }
        case 11:
            // Adds a sixth line below the five at f to f + 12 and draws the bar lines again, long
            // enough to reach it.
            c.Pen.Color = plat::clBlack;
            LineBetween(c, xs, f + 15, xe, f + 15);
            barLines(f, f + 16);
            clefSign(c, x0, f - 1, ";");
            break;
        case 13:
            clefSign(c, x0, f - 8, "=");
            clefSign(c, w + 24, f + 3, "|");
            break;
        case 14:
            clefSign(c, x0, f - 8, "=");
            clefSign(c, w + 27, f - 24, "|");
            break;
        default: break;
        }
        // Joins this stave to the next by running the bar lines through the gap, so it must come
        // before f moves on. For a pair, f is already the second stave.
        if (t.Bracket)
            barLines(f, f + dy);
        f += dy;
    }
    if (m_tracks.Count() == 0)
        return;
    c.Pen.Color = plat::clBlack;
    LineBetween(c, xs, 20, xs, bottom);
    LineBetween(c, xe, 20, xe, bottom);
}
