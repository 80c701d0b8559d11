/*
 * Paints single lines of owner-drawn lists. The public routines first look up the family or entry
 * for a list index, then most of them hand its name and picture to drawLibraryLine, which paints
 * in a fixed order: background, picture, text, bottom line. DrawEntryNameItem, DrawSymbolCell and
 * DrawByteItem paint by themselves because their colours or layout differ. Every call sets the
 * brush it needs, so no line depends on what was drawn before it.
 */
#include "midi_setup/u_LibListDraw.h"

#include <memory>
#include <string>

#include "Zor_Lib/Zor_tool.h"
#include "model/u_Device.h"
#include "model/u_EngineLink.h"
#include "model/u_Instrument.h"
#include "pictarn/pictarn.h"
#include "platform/plat_Bitmap.h"

namespace liblistdraw {

constexpr plat::TColor ListBackground = 0xD8DEE0;
constexpr int PictureX = 2, NameDx = 25, NameDy = 2, EntryNameDx = 5;

// A library line: background, picture (none for an empty name), name and
// the bottom line.
void drawLibraryLine(plat::Canvas& c, const plat::TRect& r, unsigned state, const std::string& picture,
                     const std::string& name)
{
    // Bit 0 of state alone decides between grey and the list colour. The fill has to come first,
    // since it covers the whole rectangle.
    c.Font.Color = plat::clBlack;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = (state & 1) != 0 ? plat::clGray : ListBackground;
    c.FillRect(r);
    if (!picture.empty()) {
        // A null bitmap is skipped and the line is still completed. The name keeps its offset of
        // 25 in either case, so names with and without pictures line up.
        if (std::unique_ptr<plat::Bitmap> bmp = pictarn::CreateBitmap(picture)) {
            bmp->Transparent = true;
            bmp->TransparentColorSet = true;
            bmp->TransparentColorValue = plat::clSilver;
            c.Draw(PictureX, r.Top, *bmp);
        }
    }
    // Transparent text mode keeps the background just painted visible behind the letters.
    c.SetBkMode(plat::TRANSPARENT);
    c.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    c.TextOut(r.Left + NameDx, r.Top + NameDy, name);
    // The bottom edge of the rectangle is exclusive: for a Bottom of 20 the line lies on row 19,
    // the last one of this item.
    DrawLine1(c, 0, r.Bottom - 1, r.Right, r.Bottom - 1, plat::clBlack);
}

void drawFamily(plat::Canvas& c, const plat::TRect& r, unsigned state, const TInstrFamily& family)
{
    drawLibraryLine(c, r, state, family.IconName(), family.FamName);
}

void drawController(plat::Canvas& c, const plat::TRect& r, unsigned state, const TController& ctrl)
{
    // a controller that carries no value has no range to picture
    drawLibraryLine(c, r, state, ctrl.CtrlType == 6 ? std::string() : ctrl.SymbolBitmapName(), ctrl.Name);
}

} // namespace liblistdraw

void DrawFamilyOfKindItem(plat::Canvas& canvas, const plat::TRect& rect, unsigned state, std::uint8_t kind,
                          const TOutDevice* device, int n)
{
    if (!device)
        return;
    // When no such family exists the canvas is left untouched, without even a background.
    if (const TInstrFamily* f = device->GetNthFamilyOfKind(n, kind))
        liblistdraw::drawFamily(canvas, rect, state, *f);
}

void DrawFamilyItem(plat::Canvas& canvas, const plat::TRect& rect, unsigned state, const TInstrFamilyList* families,
                    int index)
{
    // The index is checked against the count before Items is called, so a repaint for a row that
    // no longer exists draws nothing.
    if (!families || index < 0 || index >= families->Count())
        return;
    liblistdraw::drawFamily(canvas, rect, state, *families->Items(index));
}

void DrawFirstFamilyEntryItem(plat::Canvas& canvas, const plat::TRect& rect, unsigned state, std::uint8_t kind,
                              const TInstrFamilyList* families, int index)
{
    if (!families || families->Count() == 0)
        return;
    const TInstrFamily& first = *families->Items(0);
    const TInstrObj* entry = first.GetItem(index);
    // The cast yields null both for a missing entry and for one that is not a controller. Either
    // case falls through to the empty line below, so the row still gets its background and bottom
    // line.
    if (kind == famkind::Controllers) {
        if (const auto* ctrl = dynamic_cast<const TController*>(entry)) {
            liblistdraw::drawController(canvas, rect, state, *ctrl);
            return;
        }
    }
    // The test for entry protects the EntryName call in the next statement, which runs only when
    // named is true.
    const bool named = (kind == famkind::Sysex || kind == famkind::Combi) && entry;
    liblistdraw::drawLibraryLine(canvas, rect, state, std::string(), named ? entry->EntryName() : std::string());
}

void DrawControllerOfKindItem(plat::Canvas& canvas, const plat::TRect& rect, unsigned state, std::uint8_t kind,
                              const TOutDevice* device, int index)
{
    if (!device)
        return;
    const TInstrFamily* f = device->GetNthFamilyOfKind(0, kind);
    if (!f)
        return;
    // Unlike DrawFirstFamilyEntryItem, a missing entry paints nothing at all here, not even an
    // empty line.
    if (const auto* ctrl = dynamic_cast<const TController*>(f->GetItem(index)))
        liblistdraw::drawController(canvas, rect, state, *ctrl);
}

void DrawEntryNameItem(plat::Canvas& canvas, const plat::TRect& rect, unsigned /*state*/, plat::TColor textColour,
                       plat::TColor background, const TInstrFamily* family, const TOutDevice* /*device*/, int index)
{
    if (!family)
        return;
    const TInstrObj* entry = family->GetItem(index);
    if (!entry)
        return;
    // The kind comes from the family itself, not from the caller. An entry of another kind, such
    // as a controller, still gets background and bottom line, but with an empty text.
    const std::uint8_t k = family->FamType;
    const bool named = k == famkind::Instruments || k == famkind::Drums || k == famkind::Sysex || k == famkind::Combi;
    canvas.Brush.Style = plat::TBrushStyle::bsSolid;
    canvas.Brush.Color = background;
    canvas.FillRect(rect);
    canvas.Font.Color = textColour;
    canvas.SetBkMode(plat::TRANSPARENT);
    canvas.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    canvas.TextOut(rect.Left + liblistdraw::EntryNameDx, rect.Top + liblistdraw::NameDy, named ? entry->EntryName() : std::string());
    DrawLine1(canvas, 0, rect.Bottom - 1, rect.Right, rect.Bottom - 1, plat::clBlack);
}

void DrawFamilyLine(plat::Canvas& canvas, const plat::TRect& rect, unsigned state, const TInstrFamily* family)
{
    if (family)
        liblistdraw::drawFamily(canvas, rect, state, *family);
}

void DrawSymbolCell(plat::Canvas& canvas, const plat::TRect& rect, bool selected, const std::string& picture)
{
    canvas.Brush.Style = plat::TBrushStyle::bsSolid;
    canvas.Brush.Color = selected ? plat::clGray : liblistdraw::ListBackground;
    canvas.FillRect(rect);
    if (picture.empty())
        return;
    if (std::unique_ptr<plat::Bitmap> bmp = pictarn::CreateBitmap(picture)) {
        bmp->Transparent = true;
        bmp->TransparentColorSet = true;
        bmp->TransparentColorValue = plat::clSilver;
        // The picture follows the cell's left edge, unlike the fixed x of the library lines,
        // because symbol cells may stand side by side.
        canvas.Draw(rect.Left, rect.Top, *bmp);
    }
}

bool DeviceOnHardwarePort(const TOutDevice& device)
{
    // Without an engine link the list is empty, so the answer is false for every device.
    const TMidiPortList ports = EngineLink() ? EngineLink()->Ports() : TMidiPortList{};
    // The checks must stay in this order: the sign is tested before the cast to an unsigned type,
    // and the upper bound before the port is indexed.
    return device.DevPort >= 0 && static_cast<std::size_t>(device.DevPort) < ports.Outputs.size() &&
           ports.Outputs[static_cast<std::size_t>(device.DevPort)].Technology == TMidiPortInfo::MidiPort;
}

void DrawByteItem(plat::Canvas& canvas, const plat::TRect& rect, bool selected, bool fixed, std::uint8_t value,
                  const std::string& name)
{
    constexpr plat::TColor skyBlue = 0xF0CAA6;
    canvas.Brush.Style = plat::TBrushStyle::bsSolid;
    // Selection outranks fixed in both the background and the text colours, so a selected fixed
    // byte looks like any other selected one.
    canvas.Brush.Color = selected ? plat::clGray : fixed ? skyBlue : plat::clWhite;
    canvas.FillRect(rect);
    canvas.SetBkMode(plat::TRANSPARENT);
    canvas.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    canvas.Font.Color = selected ? plat::clYellow : fixed ? plat::clBlack : plat::clBlue;
    canvas.TextOut(rect.Left + 2, rect.Top + 2, HexByte(value));
    // The value and the name have separate colours, so the font colour is set again between the
    // two texts.
    canvas.Font.Color = selected ? plat::clWhite : plat::clBlack;
    canvas.TextOut(rect.Left + 30, rect.Top + 2, name);
    DrawLine1(canvas, rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom - 1, plat::clBlack);
}
