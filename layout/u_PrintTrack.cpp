/*
 * Builds and copies the staffs of a score layout, works out their heights and offsets, and answers
 * questions about clefs, maps and keys. A staff gets its page distances from a Create form or a
 * reader; deriveLineSet then computes the line-view set from them, and the Dist set is what
 * StackTracks later turns into Top and TrackH. A changed distance therefore shows in the positions
 * only after stacking again. The list half searches the tracks and scales or shifts symbols and
 * free texts together, so that both stay on one time scale.
 */
#include "layout/u_PrintTrack.h"

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "model/u_Tonart.h"

using zor::checkedAdd;

namespace {

// Settings items of the accordion font offsets a new staff takes.
constexpr std::int32_t SettingPushBarDelta = 1645, SettingChordBassDelta = 1646;

bool isPageWideSymbol(std::uint8_t code) { return code == 110 || code == 111 || code == 240; }

} // namespace

bool IsTwoStaffKind(int kind) { return kind == 1 || kind == 9 || kind == 10 || kind == 15; }
// Kinds 9, 10 and 15 are in both sets: their height takes the split distance and their tuning is
// looked up as a preset. Kind 11 has a tuning but no split distance, kind 1 the reverse.
bool IsTablatureKind(int kind) { return kind == 9 || kind == 10 || kind == 11 || kind == 15; }

// ---------------------------------------------------------------- track

TPrintTrackObject::TPrintTrackObject() = default;
TPrintTrackObject::~TPrintTrackObject() = default;
TPrintTrackObject::TPrintTrackObject(TPrintTrackObject&&) noexcept = default;
TPrintTrackObject& TPrintTrackObject::operator=(TPrintTrackObject&&) noexcept = default;

std::unique_ptr<TPrintTrackObject> TPrintTrackObject::Create(std::int32_t dTop, std::int32_t dBottom,
                                                             std::int32_t dSplit, std::int32_t dText,
                                                             std::int32_t dChord, std::uint8_t staffKind)
{
    auto p = std::make_unique<TPrintTrackObject>();
    p->Strophen = true;
    p->GlobSymb = true;
    p->Volten = true;
    p->KeyType = staffKind;
    // The y fields must be set before deriveLineSet runs below, because it computes the line set
    // from them.
    p->DistTop = p->yFirst = dTop;
    p->DistBottom = p->yNext = dBottom;
    p->DistSplit = p->ySec = dSplit;
    p->DistText = p->yText = dText;
    p->DistChord = p->yChord = dChord;
    p->deriveLineSet();
    p->offsetsFromSettings();
    if (staffKind == StaffDrumMap) {
        const TNotenMapList* maps = ProgramNoteMaps();
        if (const TNotenMap* first = maps ? maps->Get(0) : nullptr) {
            // The staff owns a copy, so changes to its map do not reach the program's list.
            // Without a first map the staff keeps MapTyp 0 and five lines.
            p->NoteMap = TNotenMap::CreateCopy(*first);
            p->MapTyp = first->Type;
            p->nMapLine = first->nLines;
        }
    }
    // With 100 for each distance, kinds 1, 9, 10 and 15 come out 300 high and the other kinds 200.
    const std::int32_t two = checkedAdd(dTop, dBottom);
    if (staffKind == StaffTwoStaves) {
        p->TrackH = checkedAdd(two, dSplit);
        p->Voices = 1;
    } else {
        p->TrackH = IsTwoStaffKind(staffKind) ? checkedAdd(two, dSplit) : two;
        p->Voices = 0;
    }
    return p;
}

std::unique_ptr<TPrintTrackObject> TPrintTrackObject::Create(const TTrackHeader* header, std::int32_t dTop,
                                                             std::int32_t dBottom, std::int32_t dSplit,
                                                             std::int32_t dText, std::int32_t dChord,
                                                             std::uint8_t staffKind)
{
    auto p = Create(dTop, dBottom, dSplit, dText, dChord, staffKind);
    if (!header)
        return p;
    p->TrackNr = header->Number;
    p->Lyrics = header->LyricsOn;
    p->Chords = header->ChordsOn;
    p->GitCH = header->GitiChordsOn;
    p->TabArray = header->TabArray;
    p->TabIdx = header->TabIdx;
    p->TrackTitle = header->Name;
    p->ShortTitle = header->Name;
    if (staffKind == StaffTwoStaves || header->Voices != 0) {
        const std::int32_t two = checkedAdd(dTop, dBottom);
        p->TrackH = staffKind == StaffTwoStaves ? checkedAdd(two, dSplit) : two;
        p->Voices = 1;
    }
    return p;
}

std::unique_ptr<TPrintTrackObject> TPrintTrackObject::CreateCopy(const TPrintTrackObject& s)
{
    // The class cannot be copied directly because it owns its map and layout, so the fields are
    // carried over by hand. A field added to the class must be added here too, or the copy holds
    // its default value.
    auto p = std::make_unique<TPrintTrackObject>();
    p->TrackNr = s.TrackNr;
    p->SecTrackNr = s.SecTrackNr;
    p->KeyType = s.KeyType;
    p->Voices = s.Voices;
    p->SplitKey = s.SplitKey;
    p->Transpose = s.Transpose;
    p->Lyrics = s.Lyrics;
    p->Chords = s.Chords;
    p->Strophen = s.Strophen;
    p->GlobSymb = s.GlobSymb;
    p->FromMeta = s.FromMeta;
    p->Volten = s.Volten;
    p->GitCH = s.GitCH;
    p->AllArr = s.AllArr;
    p->ShowNoteSymb = s.ShowNoteSymb;
    p->DistTop = s.DistTop;
    p->DistBottom = s.DistBottom;
    p->DistSplit = s.DistSplit;
    p->DistText = s.DistText;
    p->DistChord = s.DistChord;
    p->FromLast = s.FromLast;
    p->ToNext = s.ToNext;
    p->TrackTitle = s.TrackTitle;
    p->TabArray = s.TabArray;
    p->TabIdx = s.TabIdx;
    p->ShortTitle = s.ShortTitle;
    p->MapIndex = s.MapIndex;
    p->nMapLine = s.nMapLine;
    p->WithHarmFont = s.WithHarmFont;
    p->NoSign = s.NoSign;
    p->MapTyp = s.MapTyp;
    if (s.NoteMap)
        p->NoteMap = TNotenMap::CreateCopy(*s.NoteMap);
    p->Lindfor = s.Lindfor;
    p->SmallNote = s.SmallNote;
    p->SingleNote = s.SingleNote;
    p->RFromLast = s.RFromLast;
    p->RToNext = s.RToNext;
    p->Enharm = s.Enharm;
    // Symbols and texts are cloned entry by entry, so an edit in one staff cannot change the
    // other.
    for (const auto& e : s.TrackGraficList)
        p->TrackGraficList.Add(TGraficCharCounter::CreateCopy(*e));
    for (const auto& e : s.FreeTrackTextList)
        p->FreeTrackTextList.Add(TStrCounter::CreateCopy(*e));
    p->yDruckBDelta = s.yDruckBDelta;
    p->HarmChordBassDelta = s.HarmChordBassDelta;
    p->LEyFirst = s.LEyFirst;
    p->LEyNext = s.LEyNext;
    p->LEySec = s.LEySec;
    p->LEyText = s.LEyText;
    p->LeyChord = s.LeyChord;
    p->yFirst = s.yFirst;
    p->yNext = s.yNext;
    p->ySec = s.ySec;
    p->yText = s.yText;
    p->yChord = s.yChord;
    p->Top = s.Top;
    p->TrackH = s.TrackH;
    if (s.Layout)
        p->Layout = s.Layout->CreateCopy();
    // The library entry is shared, not cloned: source and copy point to the same object, and it
    // has to outlive both.
    p->LayoutRef = s.LayoutRef;
    return p;
}

void TPrintTrackObject::SetTextDefaults()
{
    // The distances are saved first because the assignment below replaces the whole object,
    // including its map, layout, symbols and texts. The y fields are not saved and fall back to
    // their initial values, such as 90 for yFirst.
    const std::int32_t top = DistTop, bottom = DistBottom, split = DistSplit, text = DistText, chord = DistChord;
    *this = TPrintTrackObject();
    DistTop = top;
    DistBottom = bottom;
    DistSplit = split;
    DistText = text;
    DistChord = chord;
    offsetsFromSettings();
}

void TPrintTrackObject::deriveLineSet()
{
    // The initial values of the class follow the same rule: 90 and 140 give 126 and 196, and 145
    // gives 159.5, rounded to 160. Text and chord distances are taken over unscaled.
    LEyFirst = zor::checkedRoundInt(yFirst * 1.4);
    LEyNext = zor::checkedRoundInt(yNext * 1.4);
    LEySec = zor::checkedRoundInt(ySec * 1.1);
    LEyText = yText;
    LeyChord = yChord;
}

void TPrintTrackObject::finishRead(bool layoutOffsets)
{
    // The preset index is not part of the binary records, so it is found again from the tuning;
    // other staff kinds get -1.
    TabIdx = IsTablatureKind(KeyType) ? FindTabPreset(TabArray) : -1;
    TrackH = checkedAdd(yFirst, yNext);
    if (KeyType == StaffTwoStaves)
        TrackH = checkedAdd(TrackH, ySec);
    ShowTrack = true;
    LayoutRef = nullptr;
    // A layout whose bar lines run down to the accordion block draws the
    // push bar, and takes the offsets that leave room for it.
    if (layoutOffsets && Layout && Layout->Taktstriche) {
        yDruckBDelta = 50;
        HarmChordBassDelta = 70;
    }
    deriveLineSet();
    // The distances in force start from the page set just read, so corrections to the y fields
    // have to be made before this call.
    DistTop = yFirst;
    DistBottom = yNext;
    DistSplit = ySec;
    DistText = yText;
    DistChord = yChord;
}

void TPrintTrackObject::offsetsFromSettings()
{
    // The second arguments, 0 and 80, equal the initial values of the two fields.
    yDruckBDelta = MainSettingInt(SettingPushBarDelta, 0);
    HarmChordBassDelta = MainSettingInt(SettingChordBassDelta, 80);
}

void TPrintTrackObject::SetAccordionLayout(const THarmonicaLayout& layout, const THarmonicaLayout* ref)
{
    Layout = layout.CreateCopy();
    LayoutRef = ref;
    MapTyp = 2;
    WithHarmFont = true;
    // Only a staff that was not yet an accordion staff gets the standard line count and distances.
    // Giving an accordion staff another layout keeps the distances it already has. KeyType is set
    // after this test, since setting it earlier would make the test fail each time.
    if (KeyType != StaffAccordion) {
        nMapLine = 5;
        DistBottom = 175;
        DistText = 132;
        yDruckBDelta = layout.DruckBalkenDelta;
        HarmChordBassDelta = layout.SpaceBassChord;
    }
    KeyType = StaffAccordion;
}

void TPrintTrackObject::SetNoteMapFromKeys(const TMapKeyTable& keys, std::int32_t lines, bool noSign)
{
    NoteMap = TNotenMap::CreateFromKeyTable(keys, lines, noSign);
    // The map kind follows the new map, and 0 means that none was created.
    MapTyp = NoteMap ? NoteMap->Type : 0;
}

std::int32_t TPrintTrackObject::MapKeyToLine(std::int32_t key) const
{
    // Without a map both directions of the lookup answer NoMapLine, so callers have one value to
    // test for.
    return NoteMap ? KeyTableLine(NoteMap->KeyTable, key) : NoMapLine;
}

std::int32_t TPrintTrackObject::MapLineToKey(std::int32_t line) const
{
    return NoteMap ? NoteMap->FindKeyOfLine(line) : NoMapLine;
}

std::int32_t TPrintTrackObject::MapKeyToHead(std::int32_t key) const
{
    return NoteMap ? KeyTableHead(NoteMap->KeyTable, key) : 0;
}

bool TPrintTrackObject::UsesAlternateScore() const
{
    return KeyType == StaffAccordion && Layout && Layout->AlternateScore;
}

bool TPrintTrackObject::HasLindforMap() const
{
    // Decides by the name of the map in use, while AnyLindforTrack looks at the stored Lindfor
    // flag; the two can differ.
    return MapTyp != 0 && NoteMap && NoteMap->MapName.find("Lindfor") != std::string::npos;
}

std::uint8_t TPrintTrackObject::FindSectionSymbol(bool octaves, bool lowerStaff, bool& lower, std::int32_t& value,
                                                  std::uint8_t def, std::int32_t tick, bool exact) const
{
    // Both results are cleared first, so a caller never sees values left from an earlier call when
    // nothing is found.
    lower = false;
    value = 0;
    const TGraficCharCounter* found = nullptr;
    const std::int32_t staff = lowerStaff ? 1 : 0;
    for (const auto& e : TrackGraficList) {
        // Stopping here relies on the list being in tick order. Since later hits overwrite earlier
        // ones, the last matching symbol at or before the tick wins.
        if (e->Tick > tick)
            break;
        if (exact) {
            // The exact form accepts only the last clef code, 159, and does not compare the staff;
            // the caller learns the staff from lower.
            if (e->Tick == tick && e->Char == SymbolClefLast)
                found = e.get();
            continue;
        }
        if (e->Char >= SymbolClefFirst && e->Char <= SymbolClefLast && e->Data == staff)
            found = e.get();
        else if (octaves && (e->Char == SymbolOctaveDown || e->Char == SymbolOctaveUp) &&
                 static_cast<std::int64_t>(e->Tick) + e->LengthT >= tick)
            value = e->Char == SymbolOctaveDown ? -7 : 7;
    }
    // Without a clef the default kind is returned, but an octave shift found on the way stays in
    // value.
    if (!found)
        return def;
    lower = found->Data == 1;
    if (!octaves)
        value = found->Tick;
    return static_cast<std::uint8_t>(found->Val2);
}

// ---------------------------------------------------------------- list

TPrintTrackList::TPrintTrackList(const TPrintTrackList& source) : TZorList<TPrintTrackObject>()
{
    for (const auto& t : source)
        Add(TPrintTrackObject::CreateCopy(*t));
}

void TPrintTrackList::StackTracks(std::int32_t top)
{
    std::int32_t y = top;
    for (const auto& t : *this) {
        // A hidden track still gets a Top, the one its successor will have. From 0, a staff of
        // 200, a hidden one and a staff of 300 get 0, 200 and 200, and the running y ends at 500.
        t->Top = y;
        std::int32_t h = 0;
        if (t->ShowTrack) {
            h = checkedAdd(t->DistTop, t->DistBottom);
            if (IsTwoStaffKind(t->KeyType))
                h = checkedAdd(h, t->DistSplit);
        }
        t->TrackH = h;
        y = checkedAdd(y, h);
    }
}

TPrintTrackObject* TPrintTrackList::Find(std::int32_t trackNumber) const
{
    // Returns the first match in staff order; the list keeps ownership. The second track number of
    // a staff is not searched.
    for (const auto& t : *this)
        if (t->TrackNr == trackNumber)
            return t.get();
    return nullptr;
}

bool TPrintTrackList::HasStaffTrack() const
{
    // Drum map (8), accordion (12) and kind 11 do not count here. An empty list answers false, as
    // in the two queries below.
    for (const auto& t : *this)
        if (t->KeyType != 8 && t->KeyType != 11 && t->KeyType != 12)
            return true;
    return false;
}

bool TPrintTrackList::HasNonAccordionTrack() const
{
    for (const auto& t : *this)
        if (t->KeyType != StaffAccordion)
            return true;
    return false;
}

bool TPrintTrackList::AnyLindforTrack() const
{
    for (const auto& t : *this)
        if (t->Lindfor)
            return true;
    return false;
}

void TPrintTrackList::ScaleTicks(double factor)
{
    for (const auto& t : *this) {
        t->TrackGraficList.ScaleTicks(factor);
        t->FreeTrackTextList.ScaleTicks(factor);
    }
}

void TPrintTrackList::ShiftTicks(std::int32_t fromTick, std::int32_t delta)
{
    for (const auto& t : *this) {
        if (delta >= 0) {
            t->TrackGraficList.ShiftTicksFrom(fromTick, delta);
            t->FreeTrackTextList.ShiftTicksFrom(fromTick, delta);
        } else {
            // The backward shift takes a positive distance, so -480 is passed as 480. The checked
            // subtraction covers the smallest 32-bit value, which has no positive counterpart.
            const std::int32_t back = zor::checkedSub(std::int32_t{0}, delta);
            t->TrackGraficList.ShiftTicksBack(fromTick, back);
            t->FreeTrackTextList.ShiftTicksBack(fromTick, back);
        }
    }
}

void TPrintTrackList::MoveGlobalSymbols(TGraficCollection& globalList)
{
    if (Empty())
        return;
    TGraficCollection& first = First()->TrackGraficList;
    // Running from the end keeps the indices still to be visited valid when an entry is deleted.
    // The copy is made first because the delete frees the original.
    for (int i = first.Count() - 1; i >= 0; --i)
        if (isPageWideSymbol(first.Items(i)->Char)) {
            globalList.InsertCopy(*first.Items(i));
            first.DeleteAndFree(i);
        }
    // Later tracks lose these symbols without handing them over, so the global list receives only
    // those of the first track.
    for (int k = 1; k < Count(); ++k) {
        TGraficCollection& g = Items(k)->TrackGraficList;
        for (int i = g.Count() - 1; i >= 0; --i)
            if (isPageWideSymbol(g.Items(i)->Char))
                g.DeleteAndFree(i);
    }
}

std::int32_t StaffKeyAtBar(const TTonartListe* keyMap, std::int32_t bar, const TPrintTrackObject& track)
{
    // The track's own transposition is applied after the lookup, so two staffs can show different
    // keys at the same bar.
    return keyMap ? TransposeKey(KeyAtBar(*keyMap, bar), track.Transpose, track.Enharm) : 0;
}

bool ChordNamesSharpAtBar(const TTonartListe* keyMap, std::int32_t bar, const TPrintTrackObject& track)
{
    return IsSharpKey(StaffKeyAtBar(keyMap, bar, track));
}
