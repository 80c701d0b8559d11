// Drawing a row of the event list (declared in F_Event.h): background by
// kind, the position as bar, beat and tick, the kind label, the track and
// up to three value columns. The texts are made at draw time.
#include <cstdio>

#include "Zor_Lib/u_global.h"
#include "model/u_Device.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_Part.h"
#include "model/u_StrCounter.h"
#include "model/u_Tonart.h"
#include "model/u_TrackHeader.h"
#include "platform/plat_Canvas.h"
#include "sequencer/F_Event.h"
#include "song/u_TapeO.h"

namespace {

constexpr plat::TColor White = 0xFFFFFF, Black = 0x000000;

// "%-3d" and "%-4d".
std::string leftNumber(int value, int width)
{
    char buf[16];
    // Numbers are padded on the right to the given width, so 7 with width 3 becomes "7" and two
    // spaces; longer numbers are not cut to the width.
    std::snprintf(buf, sizeof buf, "%-*d", width, value);
    return buf;
}

// German names of the major keys, indexed by the number of sharps here and of flats in the next
// table. H is the English B, and B is the English B flat.
const char* const MajorSharp[] = {"C", "G", "D", "A", "E", "H", "Fis", "Cis"};
const char* const MajorFlat[] = {"C", "F", "B", "Es", "As", "Des", "Ges", "Ces"};

} // namespace

// Sets both colours for a row that is not selected. Notes and kinds without a case of their own
// keep black on white.
void TEventForm::RowColors(const TEditObj& row, std::uint32_t& background, std::uint32_t& text)
{
    background = White;
    text = Black;
    switch (row.Kind) {
    case evkind::Chord:
        background = 0xD8DEE0;
        break;
    case evkind::Lyric:
        background = 0x808080;
        text = White;
        break;
    case evkind::Midi: {
        const TMidiMsg* m = row.Msg();
        // Tempo is tested with its full status before the channel bits are masked off; a row
        // without a message gives 0 and stays white.
        const int command = !m ? 0 : m->Status == 16 ? 16 : m->Status & 0xF0;
        switch (command) {
        case 16:
            background = 0x0000FF;
            break;
        case 160:
        case 208:
            background = 0x80FF80;
            break;
        case 176:
            // Controller 7, the channel volume, has its own colour to stand out from the other
            // controllers.
            background = m->Data1 == 7 ? 0xFFFF00 : 0x80FFFF;
            break;
        case 192:
            background = 0x008000;
            text = White;
            break;
        case 224:
            background = 0xFF00FF;
            break;
        default:
            break;
        }
        break;
    }
    case evkind::Sysex:
    case evkind::GlobalSysex:
        background = 0x00FF00;
        break;
    case evkind::Key:
        background = 0x808000;
        break;
    case evkind::Meta:
        background = 0x808000;
        text = White;
        break;
    case evkind::UnpairedOff:
    case evkind::UnpairedOn:
        // The same background as tempo; the white text tells the two apart.
        background = 0x0000FF;
        text = White;
        break;
    default:
        break;
    }
}

std::string TEventForm::keyChangeName(std::uint8_t code) const
{
    // Zero and positive counts are sharps, negative ones flats: 2 gives "D-Dur" and -3 gives
    // "Es-Dur". Counts beyond seven give an empty name.
    const int n = KeySignatureAccidentals(code);
    if (n >= 0 && n <= 7)
        return std::string(MajorSharp[n]) + "-Dur";
    if (n < 0 && n >= -7)
        return std::string(MajorFlat[-n]) + "-Dur";
    return {};
}

// Makes the text for a controller row. The short form shows the value, the detailed form the
// controller number. Controller 7 at 100, for example, ends in 100 in the short form and in 7 in
// the detailed one. Without a message the text is empty.
std::string TEventForm::GetSubCtrlString(const TEditObj& row, bool detail) const
{
    const TMidiMsg* m = row.Msg();
    if (!m)
        return {};
    const int controller = m->Data1, value = m->Data2;
    // Controllers 120 to 127 are the channel mode messages of the MIDI standard. They have fixed
    // texts regardless of the device and of the detail flag; only 122 and 126 also show their
    // value.
    switch (controller) {
    case 120:
        return GetLangTextE(6069);
    case 121:
        return GetLangTextE(6070);
    case 122:
        return GetLangTextE(6071) + " " + GetLangTextE(6072) + " " + std::to_string(value);
    case 123:
        return GetLangTextE(6073);
    case 124:
        return GetLangTextE(6074);
    case 125:
        return GetLangTextE(6075);
    case 126:
        return GetLangTextE(6076) + " " + GetLangTextE(6077) + " " + std::to_string(value);
    case 127:
        return GetLangTextE(6078);
    default:
        break;
    }
    std::string name;
    bool named = false;
    const TInstrLib* lib = m_host ? m_host->Library() : nullptr;
    // A controller's name depends on the device of the track's instrument. Without a library, a
    // valid track or an instrument, the number is shown instead.
    if (lib && m_song && row.Track >= 1 && row.Track <= 64) {
        const TTrackHeader& t = m_song->Track(row.Track);
        if (t.Instrument)
            named = lib->GetControllerName(t.Instrument->DeviceName, controller, name);
    }
    const std::string ctrl = GetLangTextE(6045), val = GetLangTextE(6046);
    if (!detail)
        return named ? name + " = " + val + ":" + std::to_string(value)
                     : ctrl + " #" + std::to_string(controller) + " = " + val + ":" + std::to_string(value);
    return named ? name + " = " + ctrl + ":" + std::to_string(controller) : ctrl + ":" + std::to_string(controller);
}

// Finds the instrument or drum kit that a program change selects on the track's device. An empty
// result means the device could not be determined; a fixed text means the device is known but has
// no entry for that bank and program.
std::string TEventForm::programName(const TEditObj& row) const
{
    const TMidiMsg* m = row.Msg();
    const TInstrLib* lib = m_host ? m_host->Library() : nullptr;
    if (!m || !row.Part || !lib || !m_song || row.Track < 1 || row.Track > 64)
        return {};
    const TTrackHeader& t = m_song->Track(row.Track);
    if (!t.Instrument)
        return {};
    TResolvedInstr r;
    const int result = lib->ResolveInstrDef(*t.Instrument, r);
    if ((result != resolve::Instrument && result != resolve::DrumFamily) || !r.Device)
        return {};
    // The same program number can select different sounds depending on the bank, so the bank
    // messages in force at this tick are part of the search. A missing one counts as 0.
    const TBankMsgs bank = BankMsgsInForce(*row.Part, row.PartTick());
    const int msb = bank.Msb ? bank.Msb->Data2 : 0, lsb = bank.Lsb ? bank.Lsb->Data2 : 0;
    const bool drums = t.Type == 1;
    // Tracks of type 1 search with kind 2 and return the family name, the others with kind 1 and
    // the instrument name.
    const auto def = r.Device->FindInstrDefByPatch(drums ? 2 : 1, m->Data1, msb, lsb);
    if (!def)
        return GetLangTextE(6040);
    return drums ? def->FamilyName : def->InstrName;
}

// Writes bar, beat and tick, each against the right edge of its column. It relies on the caller
// having set the font and left baseline alignment, since it subtracts the measured text width
// itself. Without a meter list all three numbers stay 0.
void TEventForm::drawPosition(plat::Canvas& c, const TEditObj& row, int bottom)
{
    std::int32_t bar = 0, beat = 0, inBeat = 0;
    if (m_song && m_song->TaktArtList)
        m_song->TaktArtList->TickToBarBeatTick(row.Tick, bar, beat, inBeat);
    const std::string b = std::to_string(bar) + ":", be = std::to_string(beat) + ":";
    std::string t = std::to_string(inBeat);
    // The tick is filled up to three digits: 7 becomes 007, 45 becomes 045, and 120 stays as it
    // is.
    if (inBeat >= 0 && inBeat < 10)
        t = "00" + t;
    else if (inBeat >= 10 && inBeat < 100)
        t = "0" + t;
    c.TextOut(m_barRight - c.TextWidth(b), bottom, b);
    c.TextOut(m_beatRight - c.TextWidth(be), bottom, be);
    c.TextOut(m_tickRight - c.TextWidth(t), bottom, t);
}

// Paints one row from the current event data. The background comes first, then the position, the
// columns of the kind, the track number and the dividing line. An index outside the rows draws
// nothing.
void TEventForm::DrawRow(plat::Canvas& c, int index, const plat::TRect& rect, bool selected)
{
    if (!m_song || index < 0 || index >= static_cast<int>(m_rows.size()))
        return;
    const TEditObj& row = m_rows[static_cast<std::size_t>(index)];
    // The font has to be set before drawPosition, which measures its texts.
    c.Font.Name = "MS Sans Serif";
    c.Font.SetHeight(-9);
    std::uint32_t background = White, textColor = Black;
    RowColors(row, background, textColor);
    // A selected row is white on black whatever its kind, so the kind's colours are replaced.
    if (selected) {
        background = Black;
        textColor = White;
    }
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = background;
    c.FillRect(rect);
    // With a clear brush the text is drawn without a box of its own over the filled row.
    c.Brush.Style = plat::TBrushStyle::bsClear;
    c.Font.Color = textColor;
    // The canvas's former alignment is kept and put back at the end, because the track number
    // switches it as well.
    const unsigned oldAlign = c.SetTextAlign(plat::TA_LEFT | plat::TA_BASELINE);
    const int y = rect.Bottom - 2;
    const int x = rect.Left;
    drawPosition(c, row, y);
    const std::string K = GetLangTextE(6056), V = GetLangTextE(6057), L = GetLangTextE(6058);
    bool track = false;
    const auto out = [&](int at, const std::string& s) { c.TextOut(x + at, y, s); };
    const TMidiMsg* m = row.Msg();
    switch (row.Kind) {
    case evkind::Note:
        if (m && row.Part) {
            out(m_kindX, GetLangTextE(6061));
            out(m_value1, K + " " + leftNumber(m->Data1, 3));
            // The end of the note is searched from one tick after its start. Without one, a fixed
            // text takes the place of the length.
            const TMsgFind off = row.Part->NoteList.FindNextMsgOfKind(128, m->Data1, row.PartTick() + 1);
            std::string vel = V + " " + leftNumber(m->Data2, 3);
            // A note can also be ended by a note-on with velocity 0. The release velocity is
            // therefore added only for an ending that is not status 144 and whose velocity is not
            // 0, as in 100/64.
            if (off && off.Msg->Data2 != 0 && off.Msg->Status != 144)
                vel = V + " " + std::to_string(m->Data2) + "/" + std::to_string(off.Msg->Data2);
            out(m_value2, vel);
            out(m_value3, off ? L + " " + leftNumber(off.Tick - row.PartTick(), 3) : GetLangTextE(6059));
            track = true;
        }
        break;
    case evkind::Chord:
        if (const TStrCounter* s = row.Text()) {
            out(m_kindX, GetLangTextE(6042));
            const std::string& text = s->GetText();
            // The part of the text before '@' is the chord name. What follows is not printed; a
            // fixed text after a plus sign shows that it is there. With nothing after the '@',
            // just the name appears.
            const std::size_t at = text.find('@');
            std::string shown = text.substr(0, at);
            if (at != std::string::npos && at + 1 < text.size())
                shown += " +" + GetLangTextE(6041);
            out(m_value1, shown);
        }
        break;
    case evkind::Lyric:
        if (const TStrCounter* s = row.Text()) {
            out(m_kindX, GetLangTextE(6043));
            out(m_value1, s->GetText());
        }
        break;
    case evkind::Midi:
        if (m) {
            const std::string val = GetLangTextE(6046);
            switch (m->Status == 16 ? 16 : m->Status & 0xF0) {
            case 16:
                out(m_kindX, GetLangTextE(6053));
                // Tempo is read from Flags, not from the data bytes. It belongs to the whole song,
                // so no track number is drawn.
                out(m_value1, val + ":" + leftNumber(m->Flags, 3));
                break;
            case 160:
                out(m_kindX, GetLangTextE(6048));
                out(m_value1, K + ":" + leftNumber(m->Data1, 3));
                out(m_value2, val + ":" + leftNumber(m->Data2, 3));
                track = true;
                break;
            case 176:
                out(m_kindX, GetLangTextE(6045));
                out(m_value1, GetSubCtrlString(row, false));
                track = true;
                break;
            case 192:
                out(m_kindX, GetLangTextE(6051));
                out(m_value1, programName(row) + " = " + val + ":" + leftNumber(m->Data1, 3));
                track = true;
                break;
            case 208:
                out(m_kindX, GetLangTextE(6049));
                out(m_value1, val + ":" + leftNumber(m->Data1, 3));
                track = true;
                break;
            case 224:
                out(m_kindX, GetLangTextE(6044));
                // The same 14-bit value as in the dialog, from -8192 with both bytes 0 to 8191
                // with both at 127.
                out(m_value1, val + ": " + leftNumber((m->Data1 | (m->Data2 << 7)) - 8192, 4));
                track = true;
                break;
            default:
                out(m_kindX, GetLangTextE(6054));
                break;
            }
        }
        break;
    case evkind::Sysex:
    case evkind::GlobalSysex:
        if (const TSysexCounter* s = row.Sysex(); s && s->Message) {
            out(m_kindX, GetLangTextE(6055));
            // Messages up to a length of 15 are written out; longer ones are replaced by a fixed
            // text so they don't overrun the row.
            out(m_value1, s->Message->CalcLength() > 15 ? GetLangTextE(6079) : s->Message->ToText());
            // A message of the song has no track to show, only one that belongs to a part.
            track = row.Kind == evkind::Sysex;
        }
        break;
    case evkind::Key:
        if (const TTonartObj* k = row.KeyEntry())
            out(m_kindX, GetLangTextE(6080) + " " + keyChangeName(k->Tonart));
        break;
    case evkind::Meta:
        if (const TMetaStrCounter* meta = row.Meta()) {
            out(m_kindX, GetLangTextE(6060));
            // Types 1 to 7 and 127 have texts of their own; the remaining types share the last
            // one.
            const int typeText = meta->Type == 1   ? 6022
                                 : meta->Type == 2 ? 6062
                                 : meta->Type == 3 ? 6065
                                 : meta->Type == 4 ? 6066
                                 : meta->Type == 5 ? 6085
                                 : meta->Type == 6 ? 6063
                                 : meta->Type == 7 ? 6064
                                 : meta->Type == 127 ? 6067
                                                     : 6068;
            out(m_value1, GetLangTextE(typeText));
            // Contents shorter than 31 are shown in full, longer ones as the same fixed text used
            // for long SysEx messages.
            out(m_value2 + 4, meta->Length() < 31 ? meta->GetText() : GetLangTextE(6079));
        }
        break;
    case evkind::UnpairedOff:
    case evkind::UnpairedOn:
        if (m) {
            out(m_kindX, GetLangTextE(6040));
            out(m_value1, K + " " + leftNumber(m->Data1, 3));
            out(m_value2, V + " " + leftNumber(m->Data2, 3));
        }
        break;
    default:
        break;
    }
    if (track) {
        // Right alignment makes m_trackRight the right edge of the number, so tracks with one and
        // two digits line up.
        c.SetTextAlign(plat::TA_RIGHT | plat::TA_BASELINE);
        c.TextOut(x + m_trackRight, y, std::to_string(row.Track));
    }
    c.SetTextAlign(oldAlign);
    // The dividing line is drawn last on the row's lowest pixel line, so the background fill can't
    // cover it.
    c.Pen.Color = Black;
    c.Pen.Style = plat::TPenStyle::psSolid;
    c.Pen.Width = 1;
    c.MoveTo(0, rect.Bottom - 1);
    c.LineTo(rect.Right, rect.Bottom - 1);
}
