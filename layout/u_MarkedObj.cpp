/*
 * Implements the selection entries and the hit record they are built from. An entry copies the
 * record and then answers drawing, bounds and hit tests from it; the base class supplies answers
 * that do nothing or return false. Text and symbol entries work from MarkRect, a left, top, width
 * and height that must first be filled by DrawMark or UpdateBounds, which measure relative to the
 * object and then move the result to its place. Entries point to song objects without owning them,
 * while the list of tied notes belongs to the record or to the note entry.
 */
#include "layout/u_MarkedObj.h"

#include <algorithm>

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_SVG.h"
#include "Zor_Lib/zor_checked.h"
#include "glyphmill/u_GraficLibrary.h"
#include "layout/u_FreeDraw.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_MidiMsg.h"
#include "model/u_NotenAttribute.h"
#include "model/u_StrCounter.h"
#include "layout/u_BarNotes.h"
#include "layout/u_NoteFont.h"

namespace {


// The frame of a marked text or symbol moves to the object's place: its
// anchor on the screen plus its offset at the zoom; ExtraHeight adds room.
void moveToPlace(TMarkRect& r, const TSymbolMsgInfos& in, double zoom)
{
    // Only the offset is scaled; the screen anchor is added as it stands. With Left -5, ScreenX
    // 200, OffsetX 7 and zoom 1.5 the result is -5 + 200 + 10 = 205. Since this adds to the
    // rectangle, calling it twice on the same one would shift it twice.
    r.Left = zor::checkedAdd(r.Left, zor::checkedAdd(in.ScreenX, zor::checkedTruncInt(zoom * in.OffsetX)));
    r.Top = zor::checkedAdd(r.Top, zor::checkedAdd(in.ScreenY, zor::checkedTruncInt(zoom * in.OffsetY)));
    if (in.ExtraHeight != 0)
        r.Height = zor::checkedAdd(r.Height, in.ExtraHeight);
}

// Copies without subtracting, so the box must already carry its width in Right and its height in
// Bottom. A box of true edges 10 and 50 would come out 50 wide, not 40.
TMarkRect fromBox(const plat::TRect& box) { return {box.Left, box.Top, box.Right, box.Bottom}; }

} // namespace

// Every mode not listed, ssm_None and the hot-spot codes included, yields PartSymbol, so that
// result alone does not prove a symbol was hit.
std::uint8_t MarkedTypeOfSubSelect(TSubSelectMode mode)
{
    switch (mode) {
    case ssm_Chord: return mk::Chord;
    case ssm_Karaoke: return mk::Karaoke;
    case ssm_Lyric: return mk::Lyric;
    case ssm_TrackSymbol: return mk::TrackSymbol;
    case ssm_MacroSymbol: return mk::MacroSymbol;
    case ssm_TrackText: return mk::TrackText;
    case ssm_GlobalSymbol: return mk::GlobalSymbol;
    case ssm_Noten: return mk::Note;
    default: return mk::PartSymbol;
    }
}

// Written out because the unique_ptr in TiedNotes cannot be copied: the list is cloned, but its
// pointers still refer to the same notes. A field added to the record must be added here too, or
// copies will silently hold its default.
TSymbolMsgInfos::TSymbolMsgInfos(const TSymbolMsgInfos& other)
    : Tick(other.Tick)
    , Info(other.Info)
    , Length(other.Length)
    , Target(other.Target)
    , Text(other.Text)
    , Verse(other.Verse)
    , Note(other.Note)
    , NoteValue1(other.NoteValue1)
    , Channel(other.Channel)
    , Track(other.Track)
    , Voice(other.Voice)
    , NoteKey2(other.NoteKey2)
    , NoteList(other.NoteList)
    , ItemIndex(other.ItemIndex)
    , OffsetX(other.OffsetX)
    , OffsetY(other.OffsetY)
    , Staff(other.Staff)
    , TiedNotes(other.TiedNotes ? std::make_unique<std::vector<TNoteItem*>>(*other.TiedNotes) : nullptr)
    , ScreenX(other.ScreenX)
    , ScreenY(other.ScreenY)
    , ExtraHeight(other.ExtraHeight)
    , WithGrips(other.WithGrips)
    , BowTick(other.BowTick)
    , BowValue(other.BowValue)
    , BowPitch(other.BowPitch)
    , BowValue2(other.BowValue2)
    , PrevTick(other.PrevTick)
    , OffVelocity(other.OffVelocity)
    , PartIndex(other.PartIndex)
    , BarLeft(other.BarLeft)
    , PosX(other.PosX)
    , PosY(other.PosY)
    , LineIndex(other.LineIndex)
    , Caption(other.Caption)
{
    // Built-in arrays cannot be initialised from another array in the initialiser list, so they
    // are copied element by element here.
    std::copy(std::begin(other.BowPoints), std::end(other.BowPoints), BowPoints);
    std::copy(std::begin(other.Bow2Points), std::end(other.Bow2Points), Bow2Points);
    std::copy(std::begin(other.Further), std::end(other.Further), Further);
}

TSymbolMsgInfos& TSymbolMsgInfos::operator=(const TSymbolMsgInfos& other)
{
    if (this != &other) {
        // The copy is finished before the target changes, so a failed allocation leaves the target
        // intact. The next line needs the move assignment; without one it would call this operator
        // again without end.
        TSymbolMsgInfos copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void ClearHitRecord(TSymbolMsgInfos& infos)
{
    // Assigning a fresh record also frees an old tied-note list. The fields below then get -1
    // because 0 could be a real tick, index or track.
    infos = TSymbolMsgInfos();
    infos.Tick = -1;
    infos.ItemIndex = -1;
    infos.Track = -1;
    infos.Staff = -1;
    infos.PartIndex = -1;
    infos.LineIndex = -1;
}

// ---------------------------------------------------------------- base

void TMarkedObjBase::DrawFrame(plat::Canvas&, int, double, int) const {}
void TMarkedObjBase::DrawScaledFrame(plat::Canvas&, int, double, double, double, int, int, int) const {}
// With this default, UpdateSelectionFrame shows no frame for a single entry whose class does not
// override it.
bool TMarkedObjBase::GetBounds(plat::TRect&) const { return false; }
bool TMarkedObjBase::HitTest(int, int) const { return false; }

// ---------------------------------------------------------------- free drawing

void TMarkedFreeGlobalObj::DrawFrame(plat::Canvas& c, int offsetX, double zoom, int offsetY) const
{
    if (FreeObject)
        FreeObject->DrawFrame(c, offsetX, offsetY, zoom);
}

void TMarkedFreeGlobalObj::DrawScaledFrame(plat::Canvas& c, int offsetX, double zoom, double factorX, double factorY,
                                           int originX, int originY, int offsetY) const
{
    if (FreeObject)
        FreeObject->DrawScaledFrame(c, offsetX, offsetY, zoom, factorX, factorY, originX, originY);
}

bool TMarkedFreeGlobalObj::GetBounds(plat::TRect& r) const
{
    if (!FreeObject)
        return false;
    // Turns position and size into edges, as the selection frame expects: X 10 and Width 20 give
    // right 30. Without an object r stays untouched.
    r = {FreeObject->X, FreeObject->Y, zor::checkedAdd(FreeObject->X, FreeObject->Width),
         zor::checkedAdd(FreeObject->Y, FreeObject->Height)};
    return true;
}

bool TMarkedFreeGlobalObj::HitTest(int x, int y) const
{
    if (!FreeObject)
        return false;
    // The 64-bit edges avoid overflow in the sums. One unit of tolerance is added on each side, so
    // X 10 with Width 20 is hit from 9 to 31, and a line of zero width can still be hit from 9 to
    // 11.
    const std::int64_t l = FreeObject->X, t = FreeObject->Y;
    return l - 1 <= x && x <= l + FreeObject->Width + 1 && t - 1 <= y && y <= t + FreeObject->Height + 1;
}

// ---------------------------------------------------------------- MIDI event

TMarkedMidiObj::TMarkedMidiObj(std::int32_t tick, TMidiMsg* offMessage, TMidiMsg* message, std::int32_t absTick)
    : TMarkedObjBase(mk::MidiNote, tick)
    , Message(message)
    , OffMessage(offMessage)
    , AbsTick(absTick)
{
    // The three bytes are stored beside the pointer so that the entry can still be recognised by
    // content once the event has been rebuilt, as RelinkMarkedEvents does.
    if (message) {
        Status = message->Status;
        Data1 = message->Data1;
        Data2 = message->Data2;
    }
}

// ---------------------------------------------------------------- notes

TMarkedNotenObj::TMarkedNotenObj(TSymbolMsgInfos& infos)
    : TMarkedObjBase(mk::Note, infos.Tick)
    , Infos(infos)
    , TiedNotes(std::move(infos.TiedNotes))
    , Info(infos.Info)
{
    // Copying the record cloned the tied-note list, while TiedNotes took over the caller's own.
    // Dropping the clone leaves the entry with one list; the caller's record has none afterwards.
    Infos.TiedNotes.reset();
    for (plat::TPoint& p : Infos.BowPoints)
        p = {};
    for (plat::TPoint& p : Infos.Bow2Points)
        p = {};
    // A BowTick of -1 makes HitTestHotSpot skip this note until control points have been stored,
    // so the zeroed points above are never taken for hot spots.
    Infos.BowTick = Infos.BowValue = Infos.BowPitch = Infos.BowValue2 = -1;
    for (std::int32_t& v : Infos.Further)
        v = -1;
    if (Infos.Note && Infos.Note->Msg)
        Key = Infos.Note->Msg->Data1;
    // Keeps the tick and key as they were when marked. This must follow the assignment of Key, or
    // KeyBefore would hold the default instead.
    MarkTick = Tick;
    KeyBefore = Key;
    Length = Infos.Length;
}

// Frees the tied-note list but not the notes it points to.
TMarkedNotenObj::~TMarkedNotenObj() = default;

// When this returns false for a single marked note, no frame is shown and HitTestHotSpot tests the
// bow points instead.
bool TMarkedNotenObj::GetBounds(plat::TRect& r) const
{
    if (!Message)
        return false;
    r = Bounds;
    return true;
}

// Clears the head note and every note tied to it. It has to run before the entry is freed, because
// the tied-note list goes with the entry.
void ClearNoteMark(TMarkedNotenObj& entry)
{
    if (entry.Infos.Note)
        entry.Infos.Note->Marked = 0;
    if (entry.TiedNotes)
        for (TNoteItem* n : *entry.TiedNotes)
            if (n)
                n->Marked = 0;
}

bool IsSameNote(const TMarkedNotenObj& entry, const TSymbolMsgInfos& infos)
{
    const TNoteItem* wanted = infos.Note;
    if (!entry.Infos.Note || !wanted)
        return false;
    // Compares by value, not by address, so two note items with equal key, tick and value code
    // match. The list and index are those of the entry, also when a tied note is being tested.
    auto matches = [&](const TNoteItem* n) {
        return n && n->Key == wanted->Key && n->Tick == wanted->Tick && n->ValueCode == wanted->ValueCode &&
               entry.Infos.NoteList == infos.NoteList && entry.Infos.ItemIndex == infos.ItemIndex;
    };
    // A match on the head note settles the answer: if NoteKey2 differs the result is false, and
    // the tied notes are not consulted.
    if (matches(entry.Infos.Note))
        return entry.Infos.NoteKey2 == infos.NoteKey2;
    if (entry.TiedNotes)
        for (const TNoteItem* n : *entry.TiedNotes)
            if (matches(n))
                return true;
    return false;
}

// ---------------------------------------------------------------- texts

TMarkedStringObj::TMarkedStringObj(std::uint8_t kind, const TSymbolMsgInfos& infos)
    : TMarkedObjBase(kind, infos.Tick)
    , Infos(infos)
{
}

std::unique_ptr<TMarkedStringObj> TMarkedStringObj::CreateCopy(const TMarkedStringObj& entry)
{
    // The copy gets its own hit record, but its Target still points to the same song object as the
    // original.
    return std::make_unique<TMarkedStringObj>(entry);
}

void TMarkedStringObj::DrawFrame(plat::Canvas& c, int offsetX, double zoom, int offsetY) const
{
    DrawNotFrame(c, zor::checkedAdd(offsetX, zor::checkedRoundInt(MarkRect.Left * zoom)),
                 zor::checkedAdd(offsetY, zor::checkedRoundInt(MarkRect.Top * zoom)), zor::checkedRoundInt(MarkRect.Width * zoom),
                 zor::checkedRoundInt(MarkRect.Height * zoom), plat::clBlue);
}

bool TMarkedStringObj::GetBounds(plat::TRect& r) const
{
    if (!Infos.Target)
        return false;
    // Converts to edges: left 40 and width 60 give right 100. Without a target r is left alone and
    // no frame can be built from this entry.
    r = {MarkRect.Left, MarkRect.Top, zor::checkedAdd(MarkRect.Left, MarkRect.Width),
         zor::checkedAdd(MarkRect.Top, MarkRect.Height)};
    return true;
}

bool TMarkedStringObj::HitTest(int x, int y) const
{
    return PointInBox(MarkRect.Left, MarkRect.Top, MarkRect.Width, MarkRect.Height, x, y);
}

// Returns false, with dx and dy untouched, when there is no event or it has no deltas for the
// part, so callers must not use them then. A delta of 10 at zoom 1.5 becomes 15.
bool ScaledTextDeltas(const TStrCounter* event, std::int32_t partKey, double zoom, std::int32_t& dx,
                      std::int32_t& dy)
{
    std::int32_t x = 0, y = 0;
    if (!event || !event->GetPositionDeltas(partKey, x, y))
        return false;
    dx = zor::checkedRoundInt(x * zoom);
    dy = zor::checkedRoundInt(y * zoom);
    return true;
}

void AddGripRoom(std::int32_t left, std::int32_t& width, std::int32_t& height, double zoom)
{
    // At zoom 1 with left -10, d is 90: a width of 30 becomes 90 and a height of 25 becomes 115.
    // With left 100, d is -20 and both stay as they are.
    const std::int32_t d = zor::checkedSub(zor::checkedRoundInt(zoom * 80), left);
    width = std::max(width, d);
    if (d > 0)
        height = zor::checkedAdd(height, d);
}

// With measure set, chords and lyrics are measured anew and saved; otherwise the saved rectangle
// is reused, so one measuring call has to come first. Without a target nothing changes, FrameValid
// included.
void TMarkedStringObj::DrawMark(TZor_Canvas& c, std::int32_t partKey, bool measure, double zoom)
{
    if (!Infos.Target)
        return;
    auto* event = dynamic_cast<TStrCounter*>(Infos.Target);
    auto addDeltas = [&](TMarkRect& r) {
        std::int32_t dx = 0, dy = 0;
        if (ScaledTextDeltas(event, partKey, zoom, dx, dy)) {
            r.Left = zor::checkedAdd(r.Left, dx);
            r.Top = zor::checkedAdd(r.Top, dy);
        }
    };
    switch (Kind) {
    case mk::Chord:
        if (measure) {
            MarkRect = fromBox(TextRectCentred(c, StripAtSuffix(Infos.Text)));
            const int width = MarkRect.Width;
            // The measured left is discarded. For a width of 100 at zoom 1 it becomes -13 - 18 =
            // -31 without grips and -18 with them.
            MarkRect.Left = Infos.WithGrips ? 0 : -zor::checkedRoundInt(zoom * 13);
            MarkRect.Left = zor::checkedSub(MarkRect.Left, zor::checkedRoundInt(width * 0.18));
            addDeltas(MarkRect);
            // Saved before the grip room or trimming below, which runs on both paths; saving later
            // would apply it a second time on reuse.
            SavedMarkRect = MarkRect;
        } else {
            MarkRect = SavedMarkRect;
        }
        if (Infos.WithGrips && HasAtSign(Infos.Text)) {
            AddGripRoom(MarkRect.Left, MarkRect.Width, MarkRect.Height, zoom);
        } else {
            // Moves the top up by a tenth and cuts the height by three tenths: a height of 50
            // raises the top by 5 and becomes 35. The top comes first because it needs the
            // untrimmed height.
            MarkRect.Top = zor::checkedSub(MarkRect.Top, zor::checkedTruncInt(MarkRect.Height * 0.1));
            MarkRect.Height = zor::checkedSub(MarkRect.Height, zor::checkedTruncInt(MarkRect.Height * 0.3));
        }
        break;
    case mk::Lyric:
    case mk::Karaoke:
        if (measure) {
            MarkRect = fromBox(TextRectCentred(c, Infos.Text));
            addDeltas(MarkRect);
            SavedMarkRect = MarkRect;
        } else {
            MarkRect = SavedMarkRect;
        }
        break;
    case mk::TrackText: {
        // Runs on every call, whatever measure says. Right is taken as the width, but Bottom is a
        // true edge here, so the top is subtracted, unlike in fromBox.
        const plat::TRect box = DrawSymbolText(c, Infos.Text, zoom);
        MarkRect = {box.Left, box.Top, box.Right, box.Bottom - box.Top};
        SavedMarkRect = MarkRect;
        break;
    }
    case mk::MacroSymbol: {
        // The rectangle stands on the anchor and reaches upward: a macro height of 40 at zoom 0.5
        // gives top -20 and height 20. Without a macro it stays empty.
        MarkRect = {0, 0, 0, 0};
        if (event && event->Macro) {
            const int w = zor::checkedRoundInt(event->Macro->Width * zoom), h = zor::checkedRoundInt(event->Macro->Height * zoom);
            MarkRect = {0, -h, w, h};
        }
        SavedMarkRect = MarkRect;
        break;
    }
    default: break;
    }
    // Comes last because SavedMarkRect has to stay relative to the object; a saved rectangle that
    // was already placed would drift with each reuse.
    moveToPlace(MarkRect, Infos, zoom);
    FrameValid = true;
}

// ---------------------------------------------------------------- symbols

std::unique_ptr<TMarkedSymbolObj> TMarkedSymbolObj::CreateCopy(const TMarkedSymbolObj& entry)
{
    return std::make_unique<TMarkedSymbolObj>(entry);
}

plat::TRect TMarkedSymbolObj::ScaleRect(double factorX, double factorY, int originX, int originY) const
{
    // A temporary free-drawing box lends its scaling, so symbols and free drawings follow the same
    // rule during a resize.
    const TFreeDrawMainObject box(MarkRect.Left, MarkRect.Top, MarkRect.Width, MarkRect.Height, "");
    const TScaledRect r = box.ScaleRect(factorX, factorY, originX, originY);
    return {r.Left, r.Top, r.Right, r.Bottom};
}

void TMarkedSymbolObj::DrawScaledFrame(plat::Canvas& c, int offsetX, double zoom, double factorX, double factorY,
                                       int originX, int originY, int offsetY) const
{
    const TFreeDrawMainObject box(MarkRect.Left, MarkRect.Top, MarkRect.Width, MarkRect.Height, "");
    // The box takes offsetY right after offsetX, whereas this method receives it last.
    box.DrawScaledFrame(c, offsetX, offsetY, zoom, factorX, factorY, originX, originY);
}

void TMarkedSymbolObj::UpdateBounds(double zoom)
{
    const auto* symbol = dynamic_cast<const TGraficCharCounter*>(Infos.Target);
    if (!symbol)
        return;
    // The rectangle is rebuilt from the symbol each time, so repeated calls do not add up the
    // placement. A target that is not a TGraficCharCounter leaves MarkRect as it was.
    const TSymbolRect r = GetSymbolCharRect(*symbol, zoom);
    MarkRect = {r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top};
    moveToPlace(MarkRect, Infos, zoom);
}
