// The conversions of songs whose parts are older than version 5: score
// symbols that stood for texts become texts of the print tracks, the other
// part symbols move to the print tracks, and the voices of old piano staffs
// move to the second staff.
#include "song/u_TapeO.h"

#include "Zor_Lib/zor_checked.h"
#include "model/u_StrCounter.h"

namespace {

constexpr double OldTextSize = 6.0;
constexpr std::uint8_t PianoStaff = 1;
constexpr int SecondStaffVoice = 3;

// The text an old symbol code stood for; empty for a symbol that stays one.
// Codes f to k were the repeat instructions.
const char* oldSymbolText(std::uint8_t code, bool partSymbol)
{
    switch (code) {
    case 'f': return "D.C. al Fine";
    case 'g': return "D.S. al Fine";
    case 'h': return "D.C. al Coda";
    case 'i': return "D.S. al Coda";
    case 'j': return "al Coda";
    case 'k': return "Fine";
    default: break;
    }
    if (!partSymbol)
        return "";
    switch (code) {
    case '=': return "tr.";
    case '?': return "rit.";
    case '@': return "rall.";
    case 'A': return "acc.";
    case 'B': return "a tempo";
    case 'G': return "Solo";
    default: return "";
    }
}

bool isRepeatInstruction(std::uint8_t code) { return code >= 'f' && code <= 'k'; }

// The formatted text of an old symbol: "Times New Roman" at size 6, the
// further code value 2 for the repeat instructions and 0 for the others.
std::string oldSymbolFormattedText(const std::string& text, std::uint8_t code)
{
    std::string coded = MakeFontCodedText(text, 0, false, false, false, false, OldTextSize, "Times New Roman");
    // The character after "@F" and the alignment is the further code + 1.
    const std::size_t at = coded.rfind("@F");
    if (at != std::string::npos && at + 3 < coded.size())
        coded[at + 3] = static_cast<char>((isRepeatInstruction(code) ? 2 : 0) + 1);
    return coded;
}

void addOldText(TPrintTrackObject& p, const TGraficCharCounter& symbol, std::int32_t tick, bool partSymbol)
{
    const std::string text = oldSymbolText(symbol.Char, partSymbol);
    (void)p.FreeTrackTextList.AddTextEx(tick, oldSymbolFormattedText(text, symbol.Char), nullptr, 0,
                                        symbol.GetYPos(), symbol.GetXDelta(), 0);
}

} // namespace

void TTapeSong::ConvertOldSymbols()
{
    for (const auto& reg : ArrangeList) {
        if (reg->RegTyp != ScoreRegister || !reg->ScoreData)
            continue;
        for (const auto& p : reg->ScoreData->PrintTracks()) {
            TGraficCollection& own = p->TrackGraficList;
            for (int i = 0; i < own.Count(); ++i) {
                const TGraficCharCounter& symbol = *own[i];
                if (!isRepeatInstruction(symbol.Char))
                    continue;
                addOldText(*p, symbol, symbol.Tick, false);
                own.DeleteAndFree(i--);
            }
            if (p->TrackNr < 1 || p->TrackNr > SongTrackCount)
                continue;
            for (const auto& part : Track(p->TrackNr).Parts) {
                for (const auto& symbol : part->GraficList) {
                    const std::int32_t tick = zor::checkedAdd(part->StartTick, symbol->Tick);
                    if (*oldSymbolText(symbol->Char, true) != '\0') {
                        addOldText(*p, *symbol, tick, true);
                    } else {
                        auto copy = TGraficCharCounter::CreateCopy(*symbol);
                        copy->Tick = tick;
                        (void)own.InsertCopy(*copy);
                    }
                }
                if (part->OldTexts)
                    for (const auto& text : *part->OldTexts) {
                        auto copy = TStrCounter::CreateCopy(*text);
                        copy->Tick = zor::checkedAdd(part->StartTick, text->Tick);
                        (void)p->FreeTrackTextList.InsertSorted(std::move(copy));
                    }
            }
        }
    }
    for (const auto& t : Tracks)
        for (const auto& part : t->Parts) {
            part->GraficList.ClearAndFree();
            part->OldTexts.reset();
        }
}

void TTapeSong::ConvertOldVoices()
{
    for (int r = 0; r < ArrangeList.Count(); ++r) {
        const TRegisterObject* reg = ArrangeList[r];
        if (!reg->ScoreData)
            continue;
        for (const auto& p : reg->ScoreData->PrintTracks()) {
            if (p->KeyType != PianoStaff)
                continue;
            p->Voices = 1;
            if (p->TrackNr < 1 || p->TrackNr > SongTrackCount)
                continue;
            for (const auto& part : Track(p->TrackNr).Parts)
                for (const auto& entry : part->NoteList)
                    for (TMidiMsg& m : entry->Messages) {
                        const int kind = GetMsgKind(m);
                        if (kind != 144 && kind != 128)
                            continue;
                        const int voice = m.GetVoice(r);
                        if (voice != 0)
                            m.SetVoice(r, voice + SecondStaffVoice, false);
                    }
        }
    }
}
