#pragma once
// Unit u_MarkedList: TMarkedList, a selection of score objects and events.
// The song owns one, in which the event editors mark MIDI events; every score
// editor view owns its own. It holds the selection entries (u_MarkedObj) in
// tick order, the frame drawn round a single selected object with its resize
// hot spots, and the anchor the score editor keeps while it drags a hot spot.
//
// Sources: u_MarkedList.cpp (marking, unmarking, lookups, questions about
// notes, clipboard copies), u_MarkedList_frame.cpp (selection frame, hot
// spots and resize factors).
//
// Rules callers rely on: entries of every kind but free drawings stand in
// ascending tick; entries of one tick keep their marking order; whoever
// removes an entry clears the marked flag of the song object it refers to.
// Qt-free.

#include <cstdint>
#include <memory>

#include "Zor_Lib/Zor_tool.h"
#include "layout/u_MarkedObj.h"
#include "model/u_MidiMsg.h"

class TCounter;
class TFreeDrawMainObject;
class TMidiMsg;
class TPart;
class TStrCounter;
class TZor_Canvas;

// Bits of TMarkedList::HotSpotSet: which hot spots the frame offers.
namespace hss {
inline constexpr int None = 0, All = 1, Corners = 2, EdgeMiddles = 3, TopBottom = 4, LeftRight = 5, Left = 6,
                     Right = 7, Top = 8, Bottom = 9;
}

// The entry whose hot spot is being dragged and the values the score editor
// keeps with it.
struct TMarkedAnchor {
    TMarkedObjBase* Entry = nullptr;   // not owned
    std::int32_t Values[7] = {};
};

// A rectangle as left, top, width and height.
struct TFrameBox {
    std::int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};

// What a hot-spot drag does to the frame: the scale of each axis and the
// point that stays where it is.
struct TResizeScale {
    double FactorX = 1.0, FactorY = 1.0;
    std::int32_t OriginX = 0, OriginY = 0;
};

class TMarkedList : public TZorList<TMarkedObjBase> {
public:
    TMarkedList() = default;

    // ---- life and anchor
    void ClearAnchor() { Anchor = {}; }
    // Every note entry forgets its notated note (the layout is rebuilt).
    void DetachNotes();

    // ---- unmarking: the entry is freed and its object's marked flag cleared
    void UnmarkAll();
    void UnmarkType(std::uint8_t kind);
    void UnmarkOtherTypes(std::uint8_t kind);
    // An index beyond the list does nothing.
    void UnmarkAt(int index);
    // Removes note entries of another track or staff and staff-bound symbol
    // and text entries (kinds 7 to 10) of another track.
    void UnmarkOtherTrack(std::int32_t track, std::int32_t staff);
    void UnmarkString(const TSymbolMsgInfos& infos, std::uint8_t kind);
    void UnmarkSymbol(const TSymbolMsgInfos& infos, std::uint8_t kind);
    void UnmarkNote(const TSymbolMsgInfos& infos);

    // ---- marking
    // The new entry, the existing one (no toggle), or none (removed by the
    // toggle, or a record without note list). The record's tied-note list
    // passes to a new entry.
    TMarkedNotenObj* MarkNote(TSymbolMsgInfos& infos, bool toggle);
    // The index of the new entry, -1 when the object was marked already.
    int MarkString(TZor_Canvas& canvas, const TSymbolMsgInfos& infos, std::int32_t partKey, double zoom, bool toggle,
                   std::int32_t fontSize, plat::TFontStyles fontStyle, const std::string& fontName, std::uint8_t kind);
    int MarkSymbol(const TSymbolMsgInfos& infos, TSubSelectMode mode, double zoom, bool toggle, std::uint8_t kind);
    void ToggleFreeObject(std::int32_t group, bool toggle, TFreeDrawMainObject* object);

    // ---- finding
    [[nodiscard]] bool HasMarks() const { return !Empty(); }
    [[nodiscard]] bool HasType(std::uint8_t kind) const;
    // The kind every entry has; 0 when they differ or there is none.
    [[nodiscard]] std::uint8_t GetCommonType() const;
    [[nodiscard]] TMarkedObjBase* FindAt(int x, int y) const;
    [[nodiscard]] TMarkedFreeGlobalObj* FindFreeObject(const TFreeDrawMainObject* object) const;
    [[nodiscard]] TMarkedFreeGlobalObj* GetCommonFreeObject() const;
    [[nodiscard]] TMarkedStringObj* FindMarkedString(const TSymbolMsgInfos& infos) const;
    [[nodiscard]] TMarkedObjBase* FindMarkedSymbol(const TSymbolMsgInfos& infos, TSubSelectMode mode) const;
    [[nodiscard]] TMarkedNotenObj* FindMarkedNote(const TSymbolMsgInfos& infos) const;
    [[nodiscard]] TMarkedNotenObj* FindMarkedNoteOf(std::int32_t tick, std::int32_t key, const void* noteList) const;
    [[nodiscard]] TMarkedNotenObj* GetLastMarkedNote() const;
    [[nodiscard]] TMarkedNotenObj* GetSingleMarkedNote() const;
    // A new list (not owning) of the entries of the kind in the group of the
    // first such entry, from the last to the first.
    [[nodiscard]] std::vector<TMarkedObjBase*> CollectGroup(std::uint8_t kind) const;
    [[nodiscard]] std::int32_t GetFirstGroup() const;

    // ---- questions about notes
    [[nodiscard]] int CountMarkedTracks() const;
    [[nodiscard]] std::int32_t NextMarkedTrack(std::int32_t after) const;
    [[nodiscard]] int CountMarkedVoices(std::int32_t track) const;
    [[nodiscard]] std::int32_t NextMarkedVoice(std::int32_t track, std::int32_t after) const;
    [[nodiscard]] bool IsLyricPair(std::int32_t verse) const;
    void SetNoteHighlights();
    void ClearNoteHighlights();
    // Stores the control points of a drawn slur or tie in the first note
    // entry at that tick and key (by the note's own tick and key when
    // byNote); second selects the second set.
    void SetNoteSlurPoints(const TNoteItem* note, std::int32_t tick, bool second, bool byNote,
                           const plat::TPoint (&points)[4], std::int32_t value, std::int32_t pitch,
                           std::int32_t value2);

    // ---- copies for the clipboard (none when nothing was copied)
    [[nodiscard]] std::unique_ptr<TNoteMsgList> CopyMarkedNotes(std::int32_t track, std::int32_t voice,
                                                                const TPart& part);
    [[nodiscard]] std::unique_ptr<TZorList<TStrCounter>> CopyMarkedChords(bool karaoke) const;
    [[nodiscard]] std::unique_ptr<TZorList<TMarkedStringObj>> CopyMarkedLyrics(std::int32_t verse) const;

    // ---- frame and hot spots (u_MarkedList_frame.cpp)
    void UpdateSelectionFrame();
    void UpdateSingleSymbolFrame();
    void UpdateSymbolBounds(double zoom);
    void DrawSelectionFrame(plat::Canvas& c) const;
    // The hot spot under the point (0 when none); size is the side of a
    // hot-spot square in page units.
    [[nodiscard]] TSubSelectMode HitTestHotSpot(int x, int y, bool unmarkOthers, int size);
    // dx, dy: start minus current position in page units. A code that is no
    // frame hot spot leaves the result as given.
    void ComputeResizeScale(std::int32_t dx, std::int32_t dy, int hotSpot, TResizeScale& result) const;
    // dx, dy in pixels.
    void DrawResizeFrames(plat::Canvas& c, int offsetX, int hotSpot, double zoom, int dy, int dx, int offsetY) const;
    [[nodiscard]] bool HotSpotAllowed(int bit) const { return (HotSpotSet & (1u << bit)) != 0; }

    plat::TRect FrameRect;      // left, top, right, bottom in page units
    TFrameBox ScreenFrame;      // in pixels; the score editor sets it before drawing
    bool FrameShown = false;
    std::int32_t FrameMarginX = 0, FrameMarginY = 0;
    std::uint16_t HotSpotSet = 1;   // bit 0 alone: nothing offered
    std::uint8_t EditorFlag = 0;
    TMarkedAnchor Anchor;

private:
    // Frees the entry at i after clearing its object's marked flag.
    void removeAt(int i);
    // Removes the first text or symbol entry of the kind that refers to the
    // target.
    void removeFirstOfTarget(std::uint8_t kind, const TCounter* target);
    // Where a note, text or symbol entry of that tick goes.
    [[nodiscard]] int insertionIndex(std::int32_t tick) const;
    void setHotSpots(std::initializer_list<int> bits);
};

// The note entry with the smallest tick (the first of equal ticks; ticks at
// or above 1658880000 never chosen) and the one with the largest (the last
// of equals; negative ticks never chosen).
[[nodiscard]] TMarkedNotenObj* FirstMarkedNote(const TMarkedList& list);
[[nodiscard]] TMarkedNotenObj* LastMarkedNote(const TMarkedList& list);
// The kind-2 entry at the tick with the message whose note-off is the given
// one or none.
[[nodiscard]] TMarkedMidiObj* FindMarkedMidiEvent(const TMarkedList& list, std::int32_t tick, const TMidiMsg* message,
                                                  const TMidiMsg* offMessage);
// Whether a kind-2 entry whose absolute tick lies in [tick - before, tick +
// after] holds a message of that key.
[[nodiscard]] bool IsMidiEventMarkedAt(const TMarkedList& list, std::int32_t tick, std::int32_t key,
                                       std::int32_t after, std::int32_t before);
// Re-points the entries of kinds 12 to 16 at the tick whose bytes equal the
// message's to the message (after an event was rebuilt).
void RelinkMarkedEvents(TMarkedList& list, std::int32_t tick, TMidiMsg* message);
