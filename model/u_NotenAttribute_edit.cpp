// Bows, packed values of old files, edit commands and layout bows of the
// attribute lists (declared in u_NotenAttribute.h).
#include "model/u_NotenAttribute.h"

#include <array>

#include "Zor_Lib/zor_checked.h"
#include "model/u_MidiMsg.h"

namespace {

// Gives the setters an attribute of the part that they may change in place. The part's own
// attribute comes back directly, while a shared default is first copied under the part number, so
// that other layouts keep the old values. With neither, a blank one is added, or nullptr returned
// if createWhenNone is false. The list owns the result.
template <class T>
T* ownOrCopy(TAttributeList& list, std::int32_t part, std::uint8_t type, bool createWhenNone)
{
    bool mustCopy = false;
    auto* a = dynamic_cast<T*>(list.FindForChange(part, type, mustCopy));
    if (a && !mustCopy)
        return a;
    if (a)
        return static_cast<T*>(list.Add(a->CopyForPart(part)));
    if (!createWhenNone)
        return nullptr;
    auto n = std::make_unique<T>();
    // Needed for bow ends: the default constructor of TBogenAttribut sets type 2, so a request for
    // type 13 would otherwise be stored as a bow start.
    n->Type = type;
    n->PartNr = part;
    return static_cast<T*>(list.Add(std::move(n)));
}

// Finds the item by pointer identity and ignores one that is not in the list. The caller's pointer
// is dead afterwards.
void deleteItem(TAttributeList& list, const TMainAttribut* a)
{
    int i = list.IndexOf(a);
    if (i >= 0)
        list.DeleteAndFree(i);
}

} // namespace

void TAttributeList::SetBow(std::int32_t part, std::int32_t endTick, std::int32_t tickDelta, std::int32_t endKey,
                            int shape, bool isStart, std::uint8_t bowTyp)
{
    auto* b = ownOrCopy<TBogenAttribut>(*this, part, isStart ? attr::BowStart : attr::BowEnd, true);
    // The bow may be an existing one or a copy of the default, so every old offset and split
    // position is cleared before the new shape is applied.
    b->BowP1X = b->BowP1Y = b->BowP2X = b->BowP2Y = 0;
    b->AnkerP1X = b->AnkerP1Y = b->AnkerP2X = b->AnkerP2Y = 0;
    b->BowChg = 0;
    b->TickEnd = endTick;
    b->TickDelta = tickDelta;
    b->EndRelKey = b->EndAbsKey = endKey;
    b->SplitBowP1X = b->SplitBowP1Y = b->SplitBowP2X = b->SplitBowP2Y = 0;
    b->BowTyp = bowTyp;
    // Shapes 1 to 3 move both anchors, 4 and 5 only the first, 6 and 7 only the second, in steps
    // of -10. Shape 2 gives -20 on both, shape 5 gives -20 on P1 and shape 7 gives -20 on P2.
    // Other values leave both at 0.
    if (shape >= 1 && shape <= 3)
        b->AnkerP1Y = b->AnkerP2Y = zor::checkedMul(-10, shape);
    else if (shape == 4 || shape == 5)
        b->AnkerP1Y = -10 * (shape - 3);
    else if (shape == 6 || shape == 7)
        b->AnkerP2Y = -10 * (shape - 5);
}

void TAttributeList::ToggleBowChg(std::int32_t part, int kind)
{
    // Kinds 2 and 3 live in BowChg of the start bow and exclude each other: choosing the same kind
    // again resets it to 0. Without a start bow nothing happens.
    if (kind == 2 || kind == 3) {
        auto* b = ownOrCopy<TBogenAttribut>(*this, part, attr::BowStart, false);
        if (b)
            b->BowChg = b->BowChg == kind ? 0 : static_cast<std::uint8_t>(kind);
        return;
    }
    // Other kinds toggle a switch attribute. For part 0 its presence is the state, so a second
    // call deletes it. Another part keeps its own switch and flips DeltaX: starting with no
    // switch, successive calls give 0, 1, 0. If a default switch exists, the part's copy starts at
    // 1, the opposite of the default's effect.
    bool mustCopy = false;
    TMainAttribut* s = FindForChange(part, attr::Switch, mustCopy);
    if (!s) {
        Add(std::make_unique<TMainAttribut>(attr::Switch, part, 0, 0));
    } else if (mustCopy) {
        TMainAttribut* c = Add(std::make_unique<TMainAttribut>(part, *s));
        if (part != 0)
            c->DeltaX = 1;
    } else if (part != 0) {
        s->DeltaX = s->DeltaX == 1 ? 0 : 1;
    } else {
        deleteItem(*this, s);
    }
}

void TAttributeList::DeleteBow(std::int32_t part)
{
    if (TMainAttribut* a = FindExactType(part, attr::BowStart))
        deleteItem(*this, a);
}

void TAttributeList::DeleteBow2(std::int32_t part)
{
    if (TMainAttribut* a = FindExactType(part, attr::BowEnd))
        deleteItem(*this, a);
}

void TAttributeList::SetBarInfoFromPacked(std::int32_t part, std::int32_t numbers, std::uint32_t setMask,
                                          std::uint32_t onMask)
{
    // Runs even when all three values are zero, so attributes of other types are lost too and
    // pointers into the list become invalid.
    ClearAndFree();
    if (numbers != 0 || setMask != 0 || onMask != 0)
        Add(TBarInfoAttribut::CreateFromPacked(part, numbers, setMask, onMask));
}

// Unpacks both words bit by bit. For example, flags 0x2153 give Header 3, Sign 1, ShowSign 0,
// Voice 1, articulation 1 and ChgDir 1; extra 0x0345 gives Vor 5, Tab 2 and xDelta 3. If nothing
// is set, the result is an empty list, not nullptr.
std::unique_ptr<TAttributeList> TAttributeList::CreateFromFlags(std::uint16_t flags, std::uint16_t extra)
{
    auto list = std::make_unique<TAttributeList>();
    auto n = std::make_unique<TNotenAttribut>(0);
    n->Header = flags & 0x0F;
    n->Sign = (flags >> 4) & 1;
    n->ShowSign = (flags >> 5) & 1;
    // The two-bit code is an index here; codes 2 and 3 both become voice 9.
    static constexpr std::array<int, 4> voiceOfCode = {0, 1, 9, 9};
    n->Voice = voiceOfCode[(flags >> 6) & 3];
    std::uint8_t artik = (flags >> 8) & 0x1F;
    n->ChgDir = (flags >> 13) & 1;
    n->Vor = extra & 0x1F;
    n->Tab = (extra >> 5) & 3;
    n->xDelta = (extra >> 8) & 7;
    if (n->Header || n->Sign || n->ShowSign || n->Voice || n->ChgDir || n->Vor || n->Tab || n->xDelta)
        list->Add(std::move(n));
    if (artik != 0)
        list->Add(std::make_unique<TNotenArtikulationAttribut>(0, artik, 0));
    return list;
}

void CopyAttributesToPart(TAttributeList& list, std::int32_t fromPart, std::int32_t toPart)
{
    // The count is fixed before copying because the copies go to the end of the same list. With
    // fromPart equal to toPart, a live count would keep copying its own copies.
    const int n = list.Count();
    for (int i = 0; i < n; ++i) {
        const TMainAttribut* a = list[i];
        if (!a || a->PartNr != fromPart)
            continue;
        switch (a->Type) {
        case attr::BowStart: case attr::Switch: case attr::Note: case attr::Artikulation: case attr::Chord:
        case attr::BowEnd:
            if (auto c = a->CopyForPart(toPart))
                list.Add(std::move(c));
            break;
        default:
            break;
        }
    }
}

void TransposeBowKeys(TAttributeList& list, int semitones, bool bowStarts, bool bowEnds)
{
    for (const auto& a : list) {
        auto* b = dynamic_cast<TBogenAttribut*>(a.get());
        if (!b || dynamic_cast<TRuntimeBogen*>(b))
            continue;
        if ((b->Type == attr::BowStart && bowStarts) || (b->Type == attr::BowEnd && bowEnds)) {
            // The new key is based on EndAbsKey and written to both fields. A result outside 1 to
            // 127 leaves the bow unchanged: 120 plus 12 is 132, so both keys stay as they were.
            std::int32_t k = zor::checkedAdd(b->EndAbsKey, semitones);
            if (k >= 1 && k <= 127)
                b->EndRelKey = b->EndAbsKey = k;
        }
    }
}

// Only Info changes places; part numbers, offsets and the run-time layout values stay with their
// attributes.
void SwapBarInfo(TBarInfoAttribut& a, TBarInfoAttribut& b) { std::swap(a.Info, b.Info); }

void MergeBarInfo(TBarInfoAttribut& target, const TBarInfoAttribut& source)
{
    const RBarInfoRec& s = source.Info;
    RBarInfoRec& t = target.Info;
    // Generic because the record mixes 8-bit and 32-bit fields. A new field in RBarInfoRec needs
    // its own line below, or merging will drop it.
    auto take = [](auto& to, auto from) {
        if (from != 0)
            to = from;
    };
    take(t.KeyChange, s.KeyChange);
    take(t.BarChange, s.BarChange);
    take(t.TuneChange, s.TuneChange);
    take(t.ShowBarNr, s.ShowBarNr);
    take(t.TakeNewStartBarNr, s.TakeNewStartBarNr);
    take(t.NewStartBarNr, s.NewStartBarNr);
    take(t.TakeDeltaToNextBar, s.TakeDeltaToNextBar);
    take(t.BarChangeEnd, s.BarChangeEnd);
    take(t.BarEndOpen, s.BarEndOpen);
    take(t.Taktaufteilung, s.Taktaufteilung);
    take(t.Pausendarstellung, s.Pausendarstellung);
}

namespace {
// The position in this table is the style index, so the order must stay fixed.
const char* const BeamStyleNames[13] = {"BS_4tel",   "BS_8tel",   "BS_16tel",  "BS_32tel",  "BS_64tel",
                                        "BS_2tel3",  "BS_4tel3",  "BS_8tel3",  "BS_16tel3", "BS_32tel3",
                                        "BS_4tel3S", "BS_8tel3S", "BS_None"};
}

int ParseBeamStyle(const std::string& line, const std::string& key)
{
    std::size_t p = line.find(key);
    if (key.empty() || p == std::string::npos)
        return 1;
    std::string rest = line.substr(p + 1);
    // Searches backwards because shorter names are contained in longer ones: "BS_4tel3S" also
    // contains "BS_4tel3" (6) and "BS_4tel" (0), but index 10 is tested first.
    for (int i = 12; i >= 0; --i)
        if (rest.find(BeamStyleNames[i]) != std::string::npos)
            return i;
    return 1;
}

std::string BeamStyleName(int index)
{
    if (index < 0 || index > 12)
        return "BS_None";
    return BeamStyleNames[index];
}

// ---------------------------------------------------------------- edit commands

void ApplyNoteAttributeCommand(int command, TZorList<TNoteMsg>& notes, std::int32_t part, int value)
{
    // Matters only to command 1, which passes clear as false for the first non-null note and true
    // for every later one.
    bool first = true;
    for (const auto& note : notes) {
        if (!note)
            continue;
        if (!note->Attributes)
            note->Attributes = std::make_unique<TAttributeList>();
        TAttributeList& l = *note->Attributes;
        switch (command) {
        case 0: l.SetVoice(part, value, false); break;
        case 1: l.ToggleChgDir(part, !first); break;
        case 2: l.SetHeader(part, value); break;
        case 3: l.ToggleSign(part); break;
        case 4: l.ToggleShowSign(part); break;
        case 5: l.SetSingle(part); break;
        case 6: l.SetVor(part, value); break;
        case 7: l.SetArtik(part, value); break;
        case 8: case 9: l.SetTab(part, value, false); break;
        case 14: l.SetChgPress(part, value == 1 ? 1 : 0); break;
        case 15: l.CycleXDelta(part); break;
        case 16: l.ToggleChgTriDir(part); break;
        case 17: l.ToggleVoiceGroup(part); break;
        case 18: l.ToggleChgArtDir(part); break;
        case 19: l.SetInClamp(part); break;
        default: break;
        }
        first = false;
    }
}

void ApplyCounterAttributeCommand(int command, const std::vector<std::unique_ptr<TAttributeList>*>& events,
                                  std::int32_t part, std::int32_t dx, std::int32_t dy)
{
    // Each entry points to the event's own list pointer, so a list created here is stored in the
    // event itself. This happens even for a command that then does nothing.
    for (std::unique_ptr<TAttributeList>* slot : events) {
        if (!slot)
            continue;
        if (!*slot)
            *slot = std::make_unique<TAttributeList>();
        if (command == 3)
            (*slot)->ToggleEnharm(part);
        else if (command == 21)
            (*slot)->AddDelta(part, dx, dy);
    }
}

// ---------------------------------------------------------------- layout bows

std::unique_ptr<TRuntimeBogen> TRuntimeBogen::CreateFrom(const TBogenAttribut& bow)
{
    std::unique_ptr<TRuntimeBogen> r(new TRuntimeBogen());
    // Copies only the bow part, leaving the layout fields at their defaults. It also overwrites
    // Type with the stored bow's type, which is why Type is set again afterwards.
    static_cast<TBogenAttribut&>(*r) = bow;
    r->Type = attr::RuntimeBow;
    return r;
}

std::unique_ptr<TRuntimeBogen> TRuntimeBogen::Create(const TRuntimeBogen& other)
{
    std::unique_ptr<TRuntimeBogen> r(new TRuntimeBogen());
    *r = other;
    return r;
}

void TRuntimeBogen::SetLayout(std::int32_t startX, std::int32_t startY, std::int32_t endTick, const void* owner,
                              std::int32_t startKey, std::uint8_t side)
{
    StartX = startX;
    StartY = startY;
    // The end tick goes into the inherited TickEnd, the field FindEndingRuntimeBogen compares;
    // EndTick is not touched.
    TickEnd = endTick;
    Owner = owner;
    StartKey = startKey;
    Side = side;
    Counter = 0;
}

void TRuntimeBogen::ContinueOnNewLine(std::int32_t x)
{
    StartX = x;
    // Height, value and side carry over from the end of the previous line, so EndY, EndValue and
    // RunValue1 must be set before this call.
    StartY = EndY;
    StartValue = EndValue;
    Side = static_cast<std::uint8_t>(RunValue1);
}

void AddRuntimeBogen(TBindeBogenListe& list, std::unique_ptr<TRuntimeBogen> bow) { list.Add(std::move(bow)); }

void AddRuntimeBogenCopies(TBindeBogenListe& target, const TBindeBogenListe& source, std::int32_t x)
{
    for (const auto& b : source) {
        if (!b)
            continue;
        // Moves the source bow as well, although its list is const; the copy then takes over the
        // new StartX.
        b->StartX = x;
        target.Add(TRuntimeBogen::Create(*b));
    }
}

bool FindEndingRuntimeBogen(TBindeBogenListe& list, const void* owner, std::int32_t key, bool remove,
                            std::int32_t tick, TRuntimeBogen*& found, std::unique_ptr<TRuntimeBogen>& taken)
{
    found = nullptr;
    for (int i = 0; i < list.Count(); ++i) {
        TRuntimeBogen* b = list[i];
        // A bow ending exactly at tick counts as ended, and the owner test keeps a line item from
        // ending the bow it started itself.
        if (b && b->TickEnd <= tick && b->Owner != owner && b->EndRelKey == key) {
            found = b;
            if (remove)
                taken = list.Extract(i);
            return true;
        }
    }
    return false;
}

// CopyForPart returns a base-class pointer, hence the release and cast. It keeps the part number,
// but a layout bow yields nullptr, leaving Bow empty.
TUndoBogenAttribut::TUndoBogenAttribut(std::int32_t notePos, std::int32_t tick, std::int32_t tickDiff,
                                       const TBogenAttribut& bow)
    : NotePos(notePos), Tick(tick), TickDiff(tickDiff),
      Bow(static_cast<TBogenAttribut*>(bow.CopyForPart(bow.PartNr).release()))
{
}
