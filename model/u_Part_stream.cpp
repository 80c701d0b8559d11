// TPart: binary record 251 (new and old forms) and the "<PartData>" block.
#include "model/u_Part.h"

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_Strings.h"
#include "model/u_NotenAttribute.h"

namespace {

// The version comes from the reader's table and not from the record itself, so the table must be
// filled before a part is read.
int partVersion(const TReader& r) { return r.LoadedObjectVersions[ovi::Part]; }

// Parts before the current note form: channel bits go, velocity-0 note-ons
// become note-offs, very old flag words are cleared and old note flags turn
// into attribute lists.
void upgradeOldNotes(TNoteCounterColl& notes, int partVer, int noteVer)
{
    // Either an old note form or part version 1 is enough to distrust the flag words.
    const bool clearFlags = noteVer <= 1 || partVer == 1;
    for (const auto& e : notes)
        for (TMidiMsg& m : e->Messages) {
            // The result holds no channel bits: a sounding note-on of status 147 becomes 144.
            // Everything that is not a note-on ends as 128, so this may only run on a list of
            // notes.
            m.Status = GetMsgKind(m) == 144 ? 144 : 128;
            if (clearFlags)
                m.Flags = 0;
        }
    // The clearing above has to come first, or the flag words it discards would be turned into
    // attributes. With note version 2 and part version 2 nothing is cleared and the flags are
    // converted as read.
    if (noteVer < 3)
        notes.ConvertLegacyFlags();
    notes.DeleteEmptyTicks();
}

// Old and new records share this run of fields, so a change here affects both. The order matches
// what WriteToWriter puts out from StartTick to Condition; the two bar fields have a width that
// depends on the stream, the ticks are fixed at 32 bits.
void readFixedRows(TReader& r, TPart& p)
{
    p.StartTick = r.ReadI32();
    p.EndTick = r.ReadI32();
    p.LoopEnd = r.ReadI32();
    p.TaktNum = ReadIntOfSize(r);
    p.DoLoop = r.ReadU8() != 0;
    p.StartTaktNr = ReadIntOfSize(r);
    p.Condition = r.ReadU8();
}

} // namespace

std::unique_ptr<TPart> TPart::CreateFromReader(TReader& r)
{
    // Fields that an older record does not hold keep the values set up here.
    auto p = std::make_unique<TPart>("", 0, 0, ptype::Normal, 2, 1, 0);
    const int ver = partVersion(r);
    (void)r.ReadU16(); // record tag
    p->Name = ReadVersionedFixedString(r, r.LoadedObjectVersions[ovi::StringForm], ShortNameWidth);
    // Versions above 4 have one fixed layout and return from this branch; the older ones are read
    // piece by piece below. The stream has no field names, so each read must follow the order of
    // the writer exactly.
    if (ver > 4) {
        p->BeatStyle = r.ReadU8();
        readFixedRows(r, *p);
        p->NoteList.ReadFromReader(r);
        p->CtrlList.ReadFromReader(r);
        p->GraficList = std::move(*TGraficCollection::CreateFromReader(r));
        p->SysexList = std::move(*TSysexCounterColl::CreateFromReader(r));
        p->MetaList = std::move(*TMetaStrCounterColl::CreateFromReader(r));
        p->LyricsList = std::move(*TStrCounterColl::CreateFromReader(r, true));
        p->MainTrackNr = ReadIntOfSize(r);
        p->nChilds = ReadIntOfSize(r);
        p->MainPartNr = ReadIntOfSize(r);
        p->PartColor = r.ReadU32();
        return p;
    }
    // Version 1 has two extra bytes before the beam style and an integer after it. They are read
    // past only to keep the following fields aligned.
    if (ver == 1) {
        r.Skip(2);
        p->BeatStyle = r.ReadU8();
        (void)ReadIntOfSize(r);
    } else {
        p->BeatStyle = r.ReadU8();
    }
    readFixedRows(r, *p);
    p->NoteList.ReadFromReader(r);
    // A version 1 record ends after its notes; a version 2 record ends after the SysEx list.
    if (ver >= 2) {
        p->CtrlList.ReadFromReader(r);
        p->GraficList = std::move(*TGraficCollection::CreateFromReader(r));
        p->SysexList = std::move(*TSysexCounterColl::CreateFromReader(r));
    }
    // This works on the notes in memory and takes nothing from the stream, so it does not disturb
    // the reads around it.
    upgradeOldNotes(p->NoteList, ver, r.LoadedObjectVersions[ovi::MidiMsgInPart]);
    // Versions 3 and 4 carry this list, and in version 4 it stands before the meta and lyric
    // lists, so it has to be read first.
    if (ver == 3 || ver == 4)
        p->OldTexts = TStrCounterColl::CreateFromReader(r, true);
    if (ver == 4) {
        p->MetaList = std::move(*TMetaStrCounterColl::CreateFromReader(r));
        p->LyricsList = std::move(*TStrCounterColl::CreateFromReader(r, true));
    }
    return p;
}

// Writes the layout that CreateFromReader expects for versions above 4, whatever version the part
// was loaded from. OldTexts has no place in it, so content still held only there is not saved. A
// field added here needs its read at the same position.
void TPart::WriteToWriter(TWriter& w) const
{
    w.WriteU16(rtag::Part);
    WriteVersionedFixedString(w, w.StreamVersion, Name, ShortNameWidth);
    w.WriteU8(BeatStyle);
    w.WriteI32(StartTick);
    w.WriteI32(EndTick);
    w.WriteI32(LoopEnd);
    // The width of this integer follows the writer's stream version, and ReadIntOfSize is its
    // counterpart when loading.
    WriteVersionedInt(w, TaktNum);
    w.WriteU8(DoLoop ? 1 : 0);
    WriteVersionedInt(w, StartTaktNr);
    w.WriteU8(Condition);
    NoteList.WriteToWriter(w);
    CtrlList.WriteToWriter(w);
    GraficList.WriteToWriter(w);
    SysexList.WriteToWriter(w);
    MetaList.WriteToWriter(w);
    LyricsList.WriteToWriter(w, true);
    // For other stream versions the record ends after the lyrics.
    if (w.StreamVersion == 4 || w.StreamVersion == 5) {
        WriteVersionedInt(w, MainTrackNr);
        WriteVersionedInt(w, nChilds);
        WriteVersionedInt(w, MainPartNr);
        w.WriteU32(PartColor);
    }
}

// ---------------------------------------------------------------- text

void TPart::WriteToText(TTextLines& lines, const std::string& prefix) const
{
    const std::string p = prefix + " ";
    lines.push_back(prefix + "<PartData>");
    if (!Name.empty())
        lines.push_back(p + "PartName=" + QuoteText(Name));
    lines.push_back(p + "BeatStyle=" + BeamStyleName(BeatStyle));
    lines.push_back(p + "PartStart=" + std::to_string(StartTick));
    lines.push_back(p + "PartEnd=" + std::to_string(EndTick));
    lines.push_back(p + "TaktNum=" + std::to_string(TaktNum));
    // This row and the other conditional ones are left out at a default value. ReadFromText sets
    // only the fields it meets, so a new part must start with that same value or the text form
    // would not read back alike.
    if (DoLoop)
        lines.push_back(p + "DoLoop=TRUE");
    if (LoopEnd != 0)
        lines.push_back(p + "LoopEnd=" + std::to_string(LoopEnd));
    lines.push_back(p + "StartTaktNr=" + std::to_string(StartTaktNr));
    if (Condition != ptype::Normal)
        lines.push_back(p + "Condition=" + PartTypeName(Condition));
    if (MainTrackNr != -1)
        lines.push_back(p + "MainTrackNr=" + std::to_string(MainTrackNr));
    if (nChilds != -1)
        lines.push_back(p + "nChilds=" + std::to_string(nChilds));
    if (MainPartNr != -1)
        lines.push_back(p + "MainPartNr=" + std::to_string(MainPartNr));
    // For example 0xFF000005 is written as -16777211, and the cast to unsigned in ReadFromText
    // restores it.
    if (PartColor != DefaultPartColor)
        // Colours are signed 32-bit numbers in the text form (system colours
        // carry the high byte), so they read back as integers.
        lines.push_back(p + "PartColor=" + std::to_string(static_cast<std::int32_t>(PartColor)));
    // An empty list writes no tags at all, and the reader then leaves its list untouched. The tags
    // must match the strings that ReadFromText searches for.
    auto block = [&](const char* tag, bool empty, auto write) {
        if (empty)
            return;
        lines.push_back(p + "<" + tag + ">");
        write();
        lines.push_back(p + "</" + tag + ">");
    };
    block("NoteList", NoteList.Empty(), [&] { NoteList.WriteToText(lines, p); });
    block("CtrlList", CtrlList.Empty(), [&] { CtrlList.WriteToText(lines, p); });
    block("GraficList", GraficList.Empty(), [&] { GraficList.WriteToText(lines, p + " "); });
    block("SysexList", SysexList.Empty(), [&] { SysexList.WriteToText(lines, p); });
    block("MetaList", MetaList.Empty(), [&] { MetaList.WriteToText(lines, p); });
    block("LyricsList", LyricsList.Empty(), [&] { LyricsList.WriteToText(lines, p, false); });
    lines.push_back(prefix + "</PartData>");
}

void TPart::ReadFromText(const TTextLines& lines, int& index)
{
    const int n = static_cast<int>(lines.size());
    // On entry index stands on the opening tag, which the first increment skips; on return it
    // stands on the closing tag. Tags and keys are found anywhere in a line, so indentation does
    // not matter, but the first match in the chain wins: a new key that contains an existing one
    // must be tested before it.
    for (++index; index < n; ++index) {
        const std::string& l = lines[static_cast<std::size_t>(index)];
        if (l.find("</PartData>") != std::string::npos)
            return;
        // The nested reader moves index through its block and is expected to leave it on the
        // closing tag, since the loop increments it next.
        if (l.find("<NoteList>") != std::string::npos)
            NoteList.ReadFromText(lines, index, "</NoteList>");
        else if (l.find("<CtrlList>") != std::string::npos)
            CtrlList.ReadFromText(lines, index, "</CtrlList>");
        else if (l.find("<GraficList>") != std::string::npos)
            GraficList.ReadFromText(lines, index, 0, "</GraficList>");
        else if (l.find("<SysexList>") != std::string::npos)
            SysexList.ReadFromText(lines, index, "</SysexList>");
        else if (l.find("<MetaList>") != std::string::npos)
            MetaList.ReadFromText(lines, index, "</MetaList>");
        else if (l.find("<LyricsList>") != std::string::npos)
            LyricsList.ReadFromText(lines, index, "</LyricsList>", true);
        else if (l.find("PartName=") != std::string::npos) {
            // The name runs from the first quote after the key to the next-to-last character, so
            // the line must end with the closing quote. For " PartName='Alto'" q is 10 and the
            // size 16, which takes 4 characters from 11. No quote, or nothing after it, gives an
            // empty name.
            const std::size_t q = l.find('\'', l.find("PartName="));
            Name = q == std::string::npos || q + 1 >= l.size() ? std::string() : l.substr(q + 1, l.size() - q - 2);
        } else if (l.find("DoLoop=") != std::string::npos)
            DoLoop = ReadBoolAfterKey(l, "DoLoop=");
        else if (l.find("BeatStyle=") != std::string::npos)
            BeatStyle = static_cast<std::uint8_t>(ParseBeamStyle(l, "BeatStyle"));
        else if (l.find("Condition=") != std::string::npos)
            Condition = static_cast<std::uint8_t>(ParsePartType(l));
        else if (l.find("PartStart=") != std::string::npos)
            StartTick = ReadIntAfterKey(l, "PartStart=");
        else if (l.find("PartEnd=") != std::string::npos)
            EndTick = ReadIntAfterKey(l, "PartEnd=");
        else if (l.find("TaktNum=") != std::string::npos)
            TaktNum = ReadIntAfterKey(l, "TaktNum=");
        else if (l.find("LoopEnd=") != std::string::npos)
            LoopEnd = ReadIntAfterKey(l, "LoopEnd=");
        else if (l.find("StartTaktNr=") != std::string::npos)
            StartTaktNr = ReadIntAfterKey(l, "StartTaktNr=");
        else if (l.find("MainTrackNr=") != std::string::npos)
            MainTrackNr = ReadIntAfterKey(l, "MainTrackNr=");
        else if (l.find("nChilds=") != std::string::npos)
            nChilds = ReadIntAfterKey(l, "nChilds=");
        else if (l.find("MainPartNr=") != std::string::npos)
            MainPartNr = ReadIntAfterKey(l, "MainPartNr=");
        else if (l.find("PartColor=") != std::string::npos)
            PartColor = static_cast<std::uint32_t>(ReadIntAfterKey(l, "PartColor="));
    }
    // Running out of lines is an error here, while the list reader accepts a missing end tag.
    // Fields read up to this point stay set.
    throw EReadError("part block without \"</PartData>\"");
}
