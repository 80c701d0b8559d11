// The row of a style's instrument list (declared in u_styles.h).
#include "styles/u_styles.h"

#include <string>

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_SVG.h"
#include "model/u_TrackHeader.h"

namespace {

// Column offsets from the row's left edge; Device < 0: not drawn.
struct TRowLayout {
    // Volume and Channel are the right edges of their numbers, since those are drawn
    // right-aligned; the other offsets are left edges.
    int Name, Volume, Channel, Sound, Circle, Device;
};
// The index is the layout number. Layout 2 puts the circle before the name and leaves the device
// out.
constexpr TRowLayout RowLayouts[3] = {
    {20, 105, 135, 154, 280, 300},
    {20, 95, 115, 134, 250, 270},
    {20, 70, 90, 100, 3, -1},
};

constexpr int NameColumnWidth = 100, DeviceWidth = 80, SoundWidth = 120;
// The list box's window colour.
constexpr plat::TColor WindowBackground = plat::clWhite;
// Distances in the row's own coordinates: the circle covers Top + 4 to Top + 14.
constexpr int TextDy = 2, CircleDy = 4, CircleSize = 10;

// The text with trailing characters removed until it fits the width (at
// least one kept) and "." appended when anything was removed.
std::string cutToWidth(TZor_Canvas& c, const std::string& text, int width)
{
    if (c.TextWidth(text) <= width)
        return text;
    // The callback answers true while the text is still too wide, and the last argument is the
    // number of characters that must remain.
    const std::string s = DropCharsWhileTooWide(text, [&](const std::string& t) { return c.TextWidth(t) > width; }, 1);
    return s.size() < text.size() ? s + "." : s;
}

} // namespace

void DrawStyleInstrumentRow(TZor_Canvas& c, const TStyleObject& style, int layout, const plat::TRect& rect,
                            bool selected, int index)
{
    const TRowLayout& l = RowLayouts[layout >= 0 && layout <= 2 ? layout : 0];
    c.SetBrush(plat::TBrushStyle::bsSolid, selected ? plat::clGray : WindowBackground);
    c.FillRect(rect);
    // The background is already painted here, so an index outside the list leaves a blank row
    // instead of old pixels.
    if (index < 0 || index >= style.Instruments.Count())
        return;
    const TStyleInstr& in = *style.Instruments[index];
    // Selection wins over the gray that marks an instrument without patterns, because gray text
    // would vanish on the gray selection bar.
    const plat::TColor ink = selected ? plat::clWhite : in.Patterns.Empty() ? plat::clGray : plat::clBlack;
    const int x = rect.Left;
    const int y = rect.Top + TextDy;

    c.SetFontColor(ink);
    c.SetBkMode(plat::TRANSPARENT);
    c.SetTextAlign(static_cast<std::uint16_t>(plat::TA_RIGHT | plat::TA_TOP));
    c.TextOut(x + l.Volume, y, std::to_string(in.Volume));
    // Channels are stored from 0 and shown from 1, so stored 9 appears as 10.
    c.TextOut(x + l.Channel, y, std::to_string(in.Channel + 1));
    // Back to left alignment before the text columns; otherwise the name would end at its offset
    // instead of starting there.
    c.SetTextAlign(static_cast<std::uint16_t>(plat::TA_LEFT | plat::TA_TOP));
    c.TextOut(x + l.Name, y, cutToWidth(c, in.Name, NameColumnWidth));
    if (l.Device >= 0)
        c.TextOut(x + l.Device, y, cutToWidth(c, in.Instrument.DeviceName, DeviceWidth));
    // On the drum channel the family name is shown in place of the instrument name.
    const std::string& sound = in.Channel == GmDrumChannel ? in.Instrument.FamilyName : in.Instrument.InstrName;
    c.TextOut(x + l.Sound, y, cutToWidth(c, sound, SoundWidth));

    c.SetPen(1, plat::TPenStyle::psSolid, plat::clGray);
    c.SetBrush(plat::TBrushStyle::bsSolid, in.Active ? plat::clLime : plat::clWhite);
    const int cx = x + l.Circle;
    const int cy = rect.Top + CircleDy;
    c.Ellipse(cx, cy, cx + CircleSize, cy + CircleSize);

    // The separator lies on the row's last pixel line, Bottom - 1, inside its own rectangle, so
    // painting the next row does not cover it.
    if (!selected)
        c.DrawLine(rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom - 1, plat::clBlack);
}
