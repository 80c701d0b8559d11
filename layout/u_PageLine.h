#pragma once
// Systems and staffs of a page: TPageLineObject (one line of music across
// the page with its bar layouts and one staff per shown print track) and
// TPageLineTrackObject (one staff: its distances as adjusted for this
// system, its place in the system and the notated contents of its eight
// voice layers). Systems are computed on every layout pass and never
// stored. Vertical values are page units (1/600 inch) unless they are
// screen values (page units times the zoom, truncated).

#include <array>
#include <cstdint>
#include <memory>

#include "Zor_Lib/Zor_tool.h"
#include "platform/plat_Canvas.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_LineInfo.h"
#include "layout/u_PrintTrack.h"
#include "model/u_MidiCounterColl.h"
#include "model/u_NotenAttribute.h"
#include "layout/u_BarNotes.h"

class TZor_Canvas;
class TMidiMsg;
class TPart;
class TStrCounterColl;
class TTonartListe;
class TPrintSectionData;
struct TSymbolMsgInfos;

// What the box visits of a system's objects report to: Wants sees each
// object's kind (a sub-select code) and box; Take the record of one it
// wanted, and ends the visit by returning true.
class TObjectBoxVisitor {
public:
    virtual ~TObjectBoxVisitor() = default;
    virtual bool Wants(int kind, const plat::TRect& box) = 0;
    virtual bool Take(int kind, TSymbolMsgInfos& info) = 0;
};

class TPrintBaseObject {
public:
    TPrintBaseObject(std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom)
        : Left(left), Top(top), Right(right), Bottom(bottom)
    {
    }
    virtual ~TPrintBaseObject() = default;
    std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

inline constexpr int VoiceLayerCount = 8;

// One voice layer of a staff, bar by bar.
struct TVoiceLayer {
    TZorList<TBarStructObject> Structs;
    TZorList<TBarNoteObject> Notes;
    TNoteCounterColl Counters;
};

// The other laid-out pieces of the note at index i of a bar of the layer
// (tied over bar lines or inside the bar): the earlier ones back to the
// note's start, then the later ones up to its last piece; a rest ends the
// search forwards.
void CollectTiedPieces(const TVoiceLayer& layer, int bar, int i, std::vector<TNoteItem*>& tied);

class TPageLineTrackObject {
public:
    TPageLineTrackObject(bool shown, TPrintTrackObject* printTrack, std::int32_t top, std::int32_t staffLineY,
                         std::int32_t secondStaffY, std::int32_t bottom, std::int32_t tick);
    TPageLineTrackObject(const TPageLineTrackObject&) = delete;
    TPageLineTrackObject& operator=(const TPageLineTrackObject&) = delete;

    // Writes kind and voices into the print track and recomputes its staff
    // height.
    void SetStaffKind(std::uint8_t kind, std::uint8_t voices);
    // Layer 1 to 8; anything else raises the range error.
    [[nodiscard]] TVoiceLayer& Layer(int layer);
    [[nodiscard]] const TVoiceLayer& Layer(int layer) const;
    [[nodiscard]] int StaffKind() const { return PrintTrack ? PrintTrack->KeyType : 0; }

    // ---- contents across the layers (u_PageLine_staff.cpp)
    // Whether the layer's bar at barNotes' place in layer 1 holds only
    // rests; true when barNotes is not in layer 1 or the layer has no such bar.
    [[nodiscard]] bool IsLayerAllRests(int layer, const TBarNoteObject* barNotes) const;
    [[nodiscard]] bool IsBarAllRests(int layer, int bar) const;
    // How far the current rest of barNotes (layer code restLayerCode) moves
    // to clear the voice of otherLayerCode (positive: down); false when the
    // rest is not drawn. Codes 0 to 7.
    bool GetRestOffset(int restLayerCode, int otherLayerCode, double zoom, int clefCode, std::int32_t& offset,
                       std::int32_t tick, TBarNoteObject& barNotes) const;
    // Heads shared by a one-voice note and the next layer's note.
    void PairLayerNotes(std::int32_t partNr, int bar, int layer);
    [[nodiscard]] TNoteItem* FindPairedNote(std::int32_t partNr, int bar, std::int32_t tick, int step,
                                            int layer) const;
    [[nodiscard]] bool HasTieAtLineEnd() const;
    // Ties of layer 1 reaching endTick or beyond, as runtime bows; the count.
    int CollectOpenTies(TBindeBogenListe& target, std::int32_t endTick) const;

    bool Shown = true;
    std::int32_t Top = 0;
    std::int32_t StaffLineY = 0, SecondStaffY = 0;
    std::int32_t Bottom = 0;
    std::int32_t Offset = 0;
    std::int32_t FirstDist = 0, SecondDist = 0, NextDist = 0, TextDist = 0, ChordDist = 0;
    std::int32_t Height = 0;
    std::int32_t TrackNumber = 0;
    std::uint8_t ClefCode = 0;
    TPrintTrackObject* PrintTrack = nullptr; // not owned
    int PrintTrackIndex = 0;                 // its index in the print track list
    std::array<TVoiceLayer, VoiceLayerCount> Layers;
    TBindeBogenListe Ties;        // ties and slurs the drawing works with
    TBindeBogenListe TiesCarried; // from the previous system
    TBindeBogenListe TiesOpen;    // left open at the end of this system
    std::uint8_t CarriedState = 0;
    std::int32_t DrawValue1 = -1, DrawValue2 = -1;
};

class TPageLineObject : public TPrintBaseObject {
public:
    // A system at (left, top) of the screen height; one staff per visible
    // print track, placed by its stored staff entry (a missing entry is a
    // visible staff without changes). The bars are handed over.
    TPageLineObject(std::int32_t firstBar, std::int32_t tick, std::unique_ptr<TBarInfoColl> bars,
                    TPrintTrackList& printTracks, const TLineInfoObject* lineInfo, std::int32_t left,
                    std::int32_t top, std::int32_t height, double zoom);

    void MoveTo(std::int32_t top, std::int32_t height, double zoom, std::int32_t extra);
    void LayoutStaffs(const TLineInfoObject* lineInfo, std::int32_t bottomDistance, bool useStaffBottom);

    [[nodiscard]] TBarInfoObject* FindBarOfTick(std::int32_t tick, TPageLineTrackObject*& firstStaff) const;
    bool FindBarByNumber(std::int32_t barNumber, int staffIndex, TPageLineTrackObject*& staff,
                         TBarInfoObject*& bar) const;
    [[nodiscard]] std::int32_t XToTick(std::int32_t x, std::int32_t grid) const;
    void UpdateRight();
    // The line's bar placement with the system's left, top and bottom.
    void PlaceBar(int i, double zoom, std::int32_t& right, std::int32_t& moved);
    void AlignFoldedBars();
    void JustifyBars(std::int32_t width, double zoom);

    // ---- notes (u_PageLine_staff.cpp)
    [[nodiscard]] TNoteItem* FindNoteOfMessage(std::int32_t trackNumber, int staffIndex, const TMidiMsg& message,
                                               std::int32_t tick, std::int32_t sourceTick,
                                               TPrintTrackObject*& printTrack) const;
    [[nodiscard]] TNoteItem* FindNoteInLayer(const TPageLineTrackObject& staff, int layer, const TMidiMsg& message,
                                             std::int32_t tick, std::int32_t sourceTick) const;
    // Screen rectangle of the note head; layerCode 0 to 7 (4 and above the
    // lower staff of a kind-1 track) or a one-voice code 9 to 15.
    void GetNoteRect(TBarInfoObject& bar, const TNoteItem& item, plat::TRect& rect, double zoom, std::int32_t& y,
                     std::int32_t& x, std::int32_t systemTop, const TPageLineTrackObject& staff,
                     int layerCode) const;

    // ---- hit tests (u_PageLine_hits.cpp)
    // Bar and staff under the point: code 0 nothing, 1 near the bar's
    // start, 2 inside, 3 near its end. Mode 1 takes every y on the first
    // and last system.
    TBarInfoObject* FindAt(std::int32_t x, std::int32_t y, bool lastSystem, bool firstSystem, int mode, double zoom,
                           int& code, TPageLineTrackObject*& staff) const;
    // FindAt with hysteresis between staffs; staff and bar are in-out.
    void FindStaffAt(std::int32_t x, std::int32_t y, bool strict, double zoom, int& code,
                     TPageLineTrackObject*& staff, TBarInfoObject*& bar, const TPageLineObject* current) const;
    // Codes 14 first bar's left edge, 15 a bar's right edge, 16 the last's.
    [[nodiscard]] TBarInfoObject* FindBarEdgeAt(std::int32_t x, double zoom, int& code) const;
    // Codes 9 to 13 with the staff, 8 and none for the system bottom.
    [[nodiscard]] TPageLineTrackObject* FindStaffMarkAt(std::int32_t y, double zoom, int& code) const;
    // 28 (a page-wide symbol of the bar) or 0.
    int HitTestGlobalSymbols(std::int32_t x, std::int32_t y, double zoom, int bar, const TPageLineTrackObject& staff,
                             const TPrintTrackObject& printTrack, const TGraficCollection& symbols,
                             TSymbolMsgInfos& info) const;
    // The part's symbols (24) and lyrics (22), the print track's texts (27,
    // 26 for a graphic macro) and symbols (25), in this order; 0 for none.
    // The lyric fonts come from the print section.
    int HitTestTexts(std::int32_t x, std::int32_t y, double zoom, TZor_Canvas& canvas, int bar,
                     const TPageLineTrackObject& staff, const TPart* part, const TPrintTrackObject& printTrack,
                     const TPrintSectionData& section, TSymbolMsgInfos& info) const;
    // Chord names (20) when the print track shows chords and chord texts
    // are given, else karaoke texts (21) when it shows lyrics; 0 for none.
    // The texts stand where they were moved to for the score number; chord
    // names are measured as shown, spelled in the keys of keyMap (none: C).
    int HitTestChordsAndKaraoke(std::int32_t x, std::int32_t y, double zoom, TZor_Canvas& canvas,
                                const TPrintSectionData& section, int bar, const TPageLineTrackObject& staff,
                                const TPrintTrackObject& printTrack, std::int32_t scoreNumber,
                                const TTonartListe* keyMap,
                                const TStrCounterColl* chordTexts, const TStrCounterColl* karaokeTexts,
                                TSymbolMsgInfos& info) const;
    // The same boxes visited one by one (page units from the system's
    // origin at the zoom): the visitor decides which it takes; info is
    // filled for each taken object before Take. The kind that ended the
    // visit, or 0. Chord names (chords) or karaoke texts come from texts.
    int VisitGlobalSymbolBoxes(double zoom, int bar, const TPageLineTrackObject& staff,
                               const TPrintTrackObject& printTrack, const TGraficCollection& symbols,
                               TObjectBoxVisitor& visitor, TSymbolMsgInfos& info) const;
    int VisitTextBoxes(double zoom, TZor_Canvas& canvas, int bar, const TPageLineTrackObject& staff,
                       const TPart* part, const TPrintTrackObject& printTrack, const TPrintSectionData& section,
                       TObjectBoxVisitor& visitor, TSymbolMsgInfos& info) const;
    int VisitChordBoxes(double zoom, TZor_Canvas& canvas, const TPrintSectionData& section, int bar,
                        const TPageLineTrackObject& staff, const TPrintTrackObject& printTrack,
                        std::int32_t scoreNumber, const TTonartListe* keyMap, const TStrCounterColl* texts,
                        bool chords, TObjectBoxVisitor& visitor, TSymbolMsgInfos& info) const;
    // 29 (a note) or 0; the hit item and its tied pieces are marked.
    int HitTestNotes(std::int32_t x, std::int32_t y, double zoom, int bar, const TPageLineTrackObject& staff,
                     const TMidiCounterColl* part, TSymbolMsgInfos& info) const;

    void ClearLayers();
    void DeleteBarFromLayers(int i);
    [[nodiscard]] std::int32_t GetStaffTrackNumber(int i) const;
    [[nodiscard]] bool OnlyMapOrAccordionStaffs() const;
    [[nodiscard]] int StaffCount() const { return Staffs.Count(); }
    [[nodiscard]] int BarCount() const { return Bars ? Bars->Count() : 0; }

    // Page-editor marks: red staff lines, green chord and text lines, black
    // system bottom, from x1 to x2.
    void DrawStaffDistanceMarks(TZor_Canvas& c, std::int32_t x1, double lineScale, double zoom, std::int32_t x2,
                                std::int32_t y0) const;
    // The bar frames with the staff marks across the system.
    void DrawBarFrames(TZor_Canvas& c, std::int32_t x0, double lineScale, double zoom, std::int32_t y0) const;
    // The same for the single-line view: the origin is subtracted.
    void DrawBarFramesInLine(TZor_Canvas& c, std::int32_t x0, double lineScale, double zoom, std::int32_t y0) const;
    // Staff-relative guide lines of a guide-line layout.
    void DrawHelpLines(TZor_Canvas& c, std::int32_t x0, int layoutIndex, double lineScale, double zoom,
                       std::int32_t width, std::int32_t y0) const;

    std::int32_t FirstBar = 0;
    std::int32_t StartTick = 0, EndTick = 0;
    TZorList<TPageLineTrackObject> Staffs;
    std::unique_ptr<TBarInfoColl> Bars;
    bool TiesCarriedIn = false;
    bool TiesOpenAtEnd = false;
    std::int32_t Height = 0;

private:
    // The staff marks across the system, origin (x0, y0) added.
    void drawFrameMarks(TZor_Canvas& c, std::int32_t x0, double lineScale, double zoom, std::int32_t y0) const;
};

using TPageLineList = TZorList<TPageLineObject>;

// Whether a point at y has gone far enough into the found staff to leave
// the current one: moving down, past the found staff's first line; moving
// up, above its first line + 80 (+ its second distance with withSecond).
[[nodiscard]] bool LeavesStaff(const TPageLineTrackObject& current, const TPageLineTrackObject& found, std::int32_t y,
                               double zoom, bool withSecond);

// The first system of the list whose tick range holds the tick and yields a
// bar; see the implementation for what the out-values hold on a miss.
bool FindLineOfTick(const TPageLineList& systems, std::int32_t tick, TPageLineObject*& system,
                    TPageLineTrackObject*& firstStaff, TBarInfoObject*& bar);
bool FindLineByBarNumber(const TPageLineList& systems, std::int32_t barNumber, int staffIndex,
                         TPageLineObject*& system, TPageLineTrackObject*& staff, TBarInfoObject*& bar);
