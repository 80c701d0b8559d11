#include "model/u_NotationTables.h"
#include "render/u_ChordSpelling.h"

#include <algorithm>

#include "Zor_Lib/zor_checked.h"
#include "accordion/zor_Harmonica.h"
#include "layout/u_PrintTrack.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_MidiMsg.h"
#include "model/u_NotenAttribute.h"
#include "model/u_Tonart.h"
#include "layout/u_BarNotes.h"
#include "layout/u_NoteFont.h"

namespace {

// Steps within the octave (C = 0 .. B = 6) of the sharps and of the flats in
// the order a key signature adds them.
constexpr int SharpOrder[7] = {3, 0, 4, 1, 5, 2, 6}; // F C G D A E B
constexpr int FlatOrder[7] = {6, 2, 5, 1, 4, 0, 3};  // B E A D G C F

// The flat side of the spelling: pitch class to step and accidental.
constexpr int FlatStepOfClass[12] = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};
constexpr bool FlatOfClass[12] = {false, true, false, true, false, false, true, false, true, false, true, false};

constexpr int StepC = 0, StepD = 1, StepE = 2, StepF = 3, StepG = 4, StepA = 5, StepB = 6;

constexpr std::uint16_t TieFlags = nif::Continuation | nif::BeforeBar;

[[nodiscard]] bool showsNoSignature(int staffKind, const TPrintTrackObject& track)
{
    return staffKind == StaffDrumMap || staffKind == 11 || staffKind == StaffAccordion || track.NoSign;
}

[[nodiscard]] bool graceStaff(int staffKind)
{
    return staffKind == 9 || staffKind == 10 || staffKind == 11 || staffKind == 15;
}

// A spelled pitch: octave, step within the octave (may leave 0-6 by one for
// B sharp and C flat), accidental (acc codes).
struct TSpelled {
    int Octave = 0;
    int Step = 0;
    std::uint8_t Accidental = acc::None;
};

[[nodiscard]] TSpelled spellPitch(int pitch, int key, bool flatSide)
{
    TSpelled s;
    s.Octave = std::max(pitch / 12 - 1, 0);
    const int pc = pitch % 12;
    if (flatSide) {
        s.Step = FlatStepOfClass[pc];
        s.Accidental = FlatOfClass[pc] ? acc::Flat : acc::None;
        if (key == 8 && pc == 11) { // C flat of the octave above
            s.Step = StepC + 7;
            s.Accidental = acc::Flat;
        }
        return s;
    }
    const TDiatonicStep d = KeyToDiatonicStep(pc + 12, 0);
    s.Step = d.Step;
    s.Accidental = d.Sharp ? acc::Sharp : acc::None;
    if ((key == 7 || key == 1) && pc == 5) { // E sharp
        s.Step = StepE;
        s.Accidental = acc::Sharp;
    } else if (key == 1 && pc == 0) { // B sharp of the octave below
        s.Step = StepB - 7;
        s.Accidental = acc::Sharp;
    }
    return s;
}

// The other spelling a note's enharmonic switch asks for. A note spelled E
// sharp or B sharp moves to F or C and carries a natural, which keeps its
// pitch; C flat and F flat stay.
void otherSpelling(TSpelled& s)
{
    const int step = ((s.Step % 7) + 7) % 7;
    switch (s.Accidental) {
    case acc::Flat:
        if (step != StepC && step != StepF) {
            --s.Step;
            s.Accidental = acc::Sharp;
        }
        break;
    case acc::Sharp:
        if (step == StepE || step == StepB) {
            ++s.Step;
            s.Accidental = acc::Natural;
        } else {
            ++s.Step;
            s.Accidental = acc::Flat;
        }
        break;
    default:
        if (step == StepE || step == StepB) {
            ++s.Step;
            s.Accidental = acc::Flat;
        } else if (step == StepC || step == StepF) {
            --s.Step;
            s.Accidental = acc::Sharp;
        }
        break;
    }
}

// The accidental printed for a note of the given own accidental against the
// one in force at its step.
[[nodiscard]] std::uint8_t printedAccidental(std::uint8_t own, std::uint8_t inForce, bool forced)
{
    const bool natural = own == acc::None || own == acc::Natural;
    if (forced)
        return own == acc::None ? acc::Natural : own;
    switch (inForce) {
    case acc::Sharp: return natural ? acc::Natural : own == acc::Sharp ? acc::None : acc::Flat;
    case acc::Flat: return natural ? acc::Natural : own == acc::Flat ? acc::None : acc::Sharp;
    case acc::Natural: return natural ? acc::None : own;
    default: return own;
    }
}

[[nodiscard]] std::size_t stepIndex(int step) { return static_cast<std::size_t>(step); }

} // namespace

// ---------------------------------------------------------------- tables

void FillKeySignatureTable(TStaffStepTable& table, int keyCode, bool noSignature)
{
    table.fill(acc::None);
    if (noSignature)
        return;
    const int n = KeySignatureAccidentals(keyCode);
    const int count = n < 0 ? -n : n;
    for (int octave = 0; octave < 10; ++octave)
        for (int i = 0; i < count; ++i) {
            const int step = n > 0 ? SharpOrder[i] : FlatOrder[i];
            table[stepIndex(octave * 7 + step)] = n > 0 ? acc::Sharp : acc::Flat;
        }
}

void TChordColumn::Reset()
{
    Count = 0;
    Items.fill(nullptr);
    Keys.fill(255);
    Sides.fill(0);
}

bool TChordColumn::Add(TNoteItem* item)
{
    if (Count >= ChordColumnMax)
        return false;
    Items[static_cast<std::size_t>(Count++)] = item;
    return true;
}

int StaffKeyCode(const TSpellContext& ctx)
{
    if (!ctx.KeyMap || !ctx.Track)
        return 0;
    return TransposeKey(KeyAtBar(*ctx.KeyMap, ctx.BarNr), ctx.Track->AbsTrans, ctx.Track->Enharm);
}

// ---------------------------------------------------------------- accordion

const THarmonicaLayout* TrackAccordionLayout(const TPrintTrackObject& track)
{
    return track.Layout ? track.Layout.get() : track.LayoutRef;
}

TAccordionNote AccordionNote(const THarmonicaLayout* layout, std::uint8_t key, int row, int press)
{
    TAccordionNote n;
    std::uint8_t r = static_cast<std::uint8_t>(std::clamp(row, 0, HarmTrebleRows - 1));
    bool push = press == 1;
    std::uint8_t head = 0;
    const std::uint8_t pitch = AccordionKeyToNotation(layout, key, r, push, head);
    // No button for the key: the key itself stands on the staff.
    n.Pitch = pitch == 0 || pitch > 127 ? key : pitch;
    n.Head = head;
    n.Row = r < HarmTrebleRows ? r : static_cast<std::uint8_t>(std::clamp(row, 0, HarmTrebleRows - 1));
    n.Press = push ? 1 : 0;
    return n;
}

void StoreAccordionChoice(TMidiMsg& noteOn, std::int32_t scoreNr, std::uint8_t row, std::uint8_t press)
{
    // The row first: it creates the attribute list of a note without one, so
    // that a pull direction (0) is stored too.
    noteOn.SetTab(scoreNr, row);
    noteOn.SetChgPress(scoreNr, press);
}

void StoreAccordionChoices(TMidiCounterColl& events, std::int32_t scoreNr,
                           const std::vector<TAccordionChoice>& choices)
{
    for (const TAccordionChoice& c : choices) {
        if (!c.Msg)
            continue;
        TMidiList* list = events.GetTickMsgList(c.Tick);
        int index = list ? list->IndexOf(c.Msg) : -1;
        if (index < 0) {
            // Not at the tick given (a note carried into the bar): look for
            // the message itself.
            std::int32_t tick = 0, offTick = 0;
            (void)events.FindMsgTick(c.Msg, tick, offTick);
            list = tick == TickSentinel ? nullptr : events.GetTickMsgList(tick);
            index = list ? list->IndexOf(c.Msg) : -1;
        }
        if (index >= 0)
            StoreAccordionChoice(*list->Items(index), scoreNr, c.Row, c.Press);
    }
}

namespace {

// First pass of an accordion column: one bellows direction for the chord,
// the mapped pitch and head on every item; rows[i] the row each note uses.
void agreeOnDirection(const TSpellContext& ctx, TChordColumn& column, std::array<int, ChordColumnMax>& rows,
                      std::vector<TAccordionChoice>* choices)
{
    const THarmonicaLayout* layout = TrackAccordionLayout(*ctx.Track);
    int press = 0;
    for (int i = 0; i < column.Count; ++i) {
        TNoteItem& it = *column.Items[static_cast<std::size_t>(i)];
        const TNotenAttribut* attr = it.NoteAttr;
        const std::uint8_t key = it.Msg ? it.Msg->Data1 : it.Key;
        if (i == 0) {
            // The direction the first note stands in: the stored one, unless
            // its mapping takes another row or has to choose the push (what
            // the layout stores for it once the accordion step has run).
            const int row = attr ? attr->Tab : 0;
            press = attr ? attr->ChgPress : 0;
            const TAccordionNote own = AccordionNote(layout, key, row, press);
            if (own.Chosen(row, press))
                press = own.Press;
        }
        const TAccordionNote n = AccordionNote(layout, key, attr ? attr->Tab : 0, press);
        it.Key = n.Pitch;
        it.HeadCode = n.Head;
        rows[static_cast<std::size_t>(i)] = n.Row;
        if (!attr && it.Msg && choices)
            choices->push_back({it.Msg, zor::checkedSub(it.SourceTick, ctx.PartStart), n.Row,
                                static_cast<std::uint8_t>(press)});
    }
}

// Second pass of an accordion column drawn in the alternate score: signs by
// note head, and the row offset of every note (Aux1) when the chord spans
// more than one row.
void markAlternateScore(TChordColumn& column, const std::array<int, ChordColumnMax>& rows)
{
    const int n = column.Count;
    auto item = [&](int i) -> TNoteItem& { return *column.Items[static_cast<std::size_t>(i)]; };
    auto paired = [](const TNoteItem& it) { return it.HeadCode == 1 || it.HeadCode == 2; };
    for (int i = 0; i + 1 < n; ++i) {
        TNoteItem& a = item(i);
        TNoteItem& b = item(i + 1);
        if (paired(a) && paired(b) && std::abs(a.Step - b.Step) == 1) {
            a.Spare = 4;
            b.Spare = 4;
        }
    }
    for (int i = 0; i < n; ++i) {
        TNoteItem& it = item(i);
        if ((it.HeadCode == 1 || it.HeadCode == 2 || it.HeadCode == 4) && it.Spare != 4)
            it.Spare = 1;
    }
    bool used[HarmTrebleRows] = {};
    int distinct = 0;
    for (int i = 0; i < n; ++i) {
        const int r = rows[static_cast<std::size_t>(i)];
        if (!used[r])
            ++distinct;
        used[r] = true;
    }
    if (distinct < 2)
        return;
    int lowest = -1, second = -1;
    for (int r = 0; r < HarmTrebleRows; ++r)
        if (used[r]) {
            if (lowest < 0)
                lowest = r;
            else if (second < 0)
                second = r;
        }
    for (int i = 0; i < n; ++i) {
        const int r = rows[static_cast<std::size_t>(i)];
        int mark = 0;
        if (r == lowest)
            mark = 0;
        else if (distinct == 2 || r == second)
            mark = 1;
        else
            mark = -1;
        item(i).Aux1 = mark;
    }
}

} // namespace

// ---------------------------------------------------------------- spelling

int GraceNoteKeyOffset(int mainKey, int graceStep, int graceKind, int runningAccidental, int staffKind)
{
    int e = 0;
    switch (graceKind) {
    case 10: case 14: e = -1; break;
    case 11: case 15: e = 1; break;
    case 12: case 16: e = 0; break;
    default: e = runningAccidental == acc::Sharp ? 1 : runningAccidental == acc::Flat ? -1 : 0; break;
    }
    // DiatonicStepToKey counts step 28 as key 60, which is the step raised
    // by an octave; staff kind 9 takes the octave away again.
    std::int32_t key = DiatonicStepToKey(graceStep);
    if (staffKind == 9)
        key = zor::checkedSub(key, 12);
    return zor::checkedSub(zor::checkedAdd(key, e), mainKey);
}

void SpellChordColumn(const TSpellContext& ctx, TChordColumn& column, TStaffStepTable& running,
                      std::vector<TAccordionChoice>* choices)
{
    if (!ctx.Track)
        throw zor::ZorError("Chord spelling without a print track");
    if (column.Count < 0 || column.Count > ChordColumnMax)
        throw zor::ZorError("Chord column count out of range");
    const int kind = ctx.StaffKind;
    const bool accordion = kind == StaffAccordion;
    const bool plainPitch = kind == StaffDrumMap || kind == 11 || accordion;
    const bool noSignature = showsNoSignature(kind, *ctx.Track);

    std::array<int, ChordColumnMax> rows{};
    if (accordion)
        agreeOnDirection(ctx, column, rows, choices);

    const int key = plainPitch ? 0 : StaffKeyCode(ctx);
    const bool flatSide = !plainPitch && !IsSharpKey(key);

    int prevStep = 0;
    int prevColumn = 0; // column of the last printed accidental, 0 none
    for (int i = 0; i < column.Count; ++i) {
        TNoteItem& it = *column.Items[static_cast<std::size_t>(i)];
        const int pitch = plainPitch ? it.Key : std::clamp(zor::checkedAdd(int{it.Key}, ctx.Track->AbsTrans), 0, 127);
        TSpelled s = spellPitch(pitch, key, flatSide);
        if (!accordion && it.SignKind() == 1)
            otherSpelling(s);
        // A B sharp in the lowest octave lies below the first step: kept on
        // the table.
        const int step = std::clamp(s.Octave * 7 + s.Step, 0, StaffStepCount - 1);
        it.Step = static_cast<std::uint8_t>(step);

        const std::size_t pos = static_cast<std::size_t>(i);
        const std::uint8_t inForceBefore = running[stepIndex(step)];
        if (it.Flags & nif::Carried) {
            column.Keys[pos] = static_cast<std::uint8_t>(pitch);
            column.Sides[pos] = flatSide ? 1 : 0;
            // A natural carried in is a natural in force: "none" would let
            // the key signature speak for the step again.
            running[stepIndex(step)] = s.Accidental == acc::None ? acc::Natural : s.Accidental;
        }
        if (!(it.Flags & nif::TiedOn)) {
            column.Keys[pos] = static_cast<std::uint8_t>(pitch);
            column.Sides[pos] = flatSide ? 1 : 0;
        }

        const bool forced = it.ShownSign() != 0 && !(it.Flags & nif::LastPiece);
        // A note tied into the first bar of a system shows its sharp or flat
        // again, and a natural only where the key signature has a sign on
        // its step: a plain tied note gets no natural.
        const bool restated = (it.Flags & nif::Carried) && ctx.FirstBarOfSystem && !forced;

        std::uint8_t printed = acc::None;
        if (noSignature)
            printed = acc::None;
        else if (restated)
            printed = s.Accidental != acc::None ? s.Accidental
                      : inForceBefore == acc::Sharp || inForceBefore == acc::Flat ? acc::Natural
                                                                                  : acc::None;
        else
            printed = printedAccidental(s.Accidental, running[stepIndex(step)], forced);
        if (!noSignature && printed != acc::None && ((it.Flags & nif::LastPiece) || !(it.Flags & TieFlags)))
            running[stepIndex(step)] = printed;

        if (printed != acc::None) {
            int col = 1;
            if (prevColumn > 0 && prevStep - step < 5 && prevColumn < 3)
                col = prevColumn + 1;
            prevStep = step;
            prevColumn = col;
            printed = static_cast<std::uint8_t>(printed + 3 * (col - 1));
        }
        it.Spare = printed;
        if (restated && printed != acc::None)
            it.Flags |= nif::Restated;
        else
            it.Flags &= static_cast<std::uint16_t>(~nif::Restated);

        if (graceStaff(kind)) {
            const int grace = it.GraceKind();
            if (grace >= 9 && grace <= 16) {
                int aux = step;
                if (grace >= 13 && step + 1 < StaffStepCount)
                    aux = step + 1;
                else if (grace <= 12 && step - 1 >= 0)
                    aux = step - 1;
                it.Aux1 = GraceNoteKeyOffset(pitch, aux, grace, running[stepIndex(aux)], kind);
            }
        }
    }

    if (accordion && ctx.Track->UsesAlternateScore())
        markAlternateScore(column, rows);
}

void SpellBarColumns(const TSpellContext& ctx, TBarNoteObject& notes, TChordColumn& column, TStaffStepTable& running,
                     std::vector<TAccordionChoice>* choices)
{
    column.Reset();
    std::int32_t tick = 0;
    auto close = [&] {
        if (column.Count > 0)
            SpellChordColumn(ctx, column, running, choices);
        column.Count = 0;
    };
    for (int i = 0; i < notes.Count(); ++i) {
        TNoteItem* it = notes.Items(i);
        if (!it->isNote()) {
            close();
            continue;
        }
        if (column.Count > 0 && it->Tick != tick)
            close();
        if (column.Count == 0)
            tick = it->Tick;
        (void)column.Add(it);
    }
    close();
}
