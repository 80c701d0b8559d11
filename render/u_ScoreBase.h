#pragma once
// TScoreBase: the layout engine every notation view shares (page editor,
// line editor, band editor, fixed strip). Bound to one song and one score
// layout, it turns the song's MIDI notes, symbols and texts into laid-out
// systems: it builds the bars of a system (FillPageLine), interprets each
// bar's events per staff and voice layer into notated contents, measures
// the bars and breaks the line. The control half that paints lives in the
// interface library (render/u_ScoreControl); this half is Qt-free.
//
// Sources:
//   u_ScoreBase.cpp          state, binding, key tables, line state,
//                            PrepareLayout, ClearLine, the accordion step
//   u_ScoreBase_fill.cpp     FillPageLine, building bars, RemeasureLine
//   u_ScoreBase_bar.cpp      interpreting one bar of one voice layer
//   u_ScoreBase_tied.cpp     what each bar ties over, and the bars before
//                            a layout call's first interpreted afresh
//   u_ScoreBase_measure.cpp  MeasureBar, note and text columns, bar
//                            symbols, the chord display text
//   u_ScoreBase_symbols.cpp  symbol glyphs, fingerings, text events
//   u_ScoreBase_content.cpp  bar contents: staff lines, numbers, marks,
//                            courtesy signatures, bar lines, free texts,
//                            tablature string lines
//   u_ScoreBase_draw.cpp     DrawPageLine and the voice-layer walk
//                            DrawNotes
//   u_ScoreBase_barsymbols.cpp the score symbols of a bar
//   u_ScoreBase_notes.cpp    rests, single notes and chords, tablature
//                            numbers, accordion push bars
//   u_ScoreBase_beams.cpp    beamed groups and tuplets
//   u_ScoreBase_slurs.cpp    ties, bows and the SlurDrawn hook
//   u_ScoreBase_lines.cpp    symbols reaching from one tick to another
//                            (hairpins, trill lines, slides, bends,
//                            vibrato) and their line routines
//   u_ScoreBase_lyrics.cpp   lyrics, chord names and verses of a bar
//   u_ScoreBase_header.cpp   DrawLineHeader, DrawClefKeyMeter
//
// The song is read, never changed, by the layout: the one exception is the
// accordion step (RecordAccordionChoices), which writes the rows and bellows
// directions the layout chose into the notes' attributes and takes the song
// non-const for that. Ticks, bars and widths are overflow-checked and table
// indexes range-checked (zor::ZorError). The view's scratch state (current
// system, bar, staff, key tables, chord columns) is shared by every entry
// point: layout and drawing of one view must not interleave. User-interface
// thread only.

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Zor_Lib/Zor_tool.h"
#include "platform/plat_Canvas.h"
#include "layout/u_LineInfo.h"
#include "render/u_ChordSpelling.h"
#include "layout/u_LineWidths.h"
#include "render/u_MarkGlyphs.h"

class TAttributeList;
class TBarInfoObject;
class TBarNoteObject;
class TBarStructObject;
class TGraficCharCounter;
class TGraficCollection;
class TLineInfoObject;
class TMidiCounter;
class TMidiCounterColl;
class TMidiMsg;
class TNoteItem;
class TNoteMsg;
class TPageLineObject;
class TPageLineTrackObject;
class TPrintTrackObject;
class TPrintSectionData;
struct TBeamGroupRecord;
class TScoreData;
class TStrCounter;
class TStrCounterColl;
struct TStaffDistances;
class TTABList;
class TTaktArtListe;
class TTapeSong;
class TTonartListe;
class TZor_Canvas;
using TNoteMsgList = TZorList<TNoteMsg>;

// View kinds.
namespace svk {
inline constexpr std::uint8_t Band = 0, Page = 3, Strip = 4, Line = 5;
}

// Indexes of the view's drawing colours (TScoreBase::Colours), and the
// colour of whatever the editor has marked, whichever colour it has else.
namespace scol {
inline constexpr int Symbol = 0, Note = 1, StaffLine = 2, Text = 3, Chord = 4;
inline constexpr plat::TColor Marked = MarkedColour;
}

// What the line routines of one spanning symbol share: the output, the
// symbol's colour ($FF0000 when marked), the glyph scale (the scale, times
// 0.7 on a small staff) and the height of a trill wave's dashes.
struct TLineDrawState {
    TZor_Canvas* Canvas = nullptr;
    plat::TColor Colour = 0;
    double GlyphScale = 1.0;
    std::int32_t DashHeight = 1;
};

// Where the texts of one staff in one bar go: the output, the system's x,
// the staff's top (before its own offsets), the glyph scale, the staff and
// the bar layout being drawn, and whether that bar ends its system.
struct TStaffTextFrame {
    TZor_Canvas* Canvas = nullptr;
    std::int32_t SystemX = 0;
    std::int32_t StaffTop = 0;
    double GlyphScale = 1.0;
    TPageLineTrackObject* Staff = nullptr;
    TBarInfoObject* Bar = nullptr;
    bool LastOfSystem = false;
};

// Bar positions in a system.
namespace sbp {
inline constexpr std::uint8_t First = 0, Last = 1, Inner = 2;
}

// The notes of one event list as start and end ticks, for the notes
// sounding at a bar line: an indexed stand-in for
// TMidiCounterColl::GetSoundingNotes, which walks the whole list on every
// call. A note starts at its note-on and ends at the first later note-off of
// its key (a key struck again ends its sounding note first); it sounds at a
// tick after its start and before its end. Valid while the list is
// unchanged and alive: the view builds it afresh for every layout call.
//
// The list is read on demand, as far as the ticks asked for need (to the
// end of every note begun before the tick): a layout reads the events of
// each bar once, while they are at hand, instead of the whole piece ahead
// of its first bar. What the index answers does not depend on how far it
// has read.
class TSoundingIndex {
public:
    TSoundingIndex() = default;
    explicit TSoundingIndex(const TMidiCounterColl& events) { Build(events); }
    // Starts the index of the list afresh, in the room the index already has.
    void Build(const TMidiCounterColl& events);
    // The notes sounding at the tick (relative to the list), as the plain
    // walk gives them: key, velocity, start, note-off tick, the note-on's
    // flags and attributes. A note without note-off sounds from its start
    // on (note-off tick 0), wherever the tick lies in the list.
    void NotesAt(std::int32_t tick, TNoteMsgList& target) const;

private:
    struct Note {
        std::int32_t Start = 0;
        std::int32_t End = 0; // TickSentinel while its end is not read
        const TMidiMsg* On = nullptr;
    };
    // Reads entries until every note begun before the tick has its end.
    void readTo(std::int32_t tick) const;
    void readEntry(const TMidiCounter& entry) const;
    const TMidiCounterColl* m_events = nullptr;
    mutable int m_next = 0;           // the next entry to read
    mutable bool m_read = false;      // the whole list is read
    mutable std::size_t m_firstOpen = 0; // no note before it lacks its end
    mutable std::array<int, 128> m_keyOpen{}; // per key: its note lacking an end, or -1
    mutable std::vector<Note> m_notes; // ascending start
    mutable std::int32_t m_longest = 0; // longest note with a note-off read
    mutable std::vector<Note> m_open;   // notes without note-off, once all is read
    mutable TNoteMsgList m_spare;       // given back by the targets, to be written over
};

// Indexes of TScoreBase::Colours.
namespace svc {
inline constexpr int Symbol = 0, Note = 1, StaffLine = 2, Text = 3, Chord = 4;
}

// What the page-line drawing hands to the drawing of one bar of one staff.
struct TBarContentArgs {
    int BarX = 0;          // left edge of the bar
    int StaffTop = 0;      // top of the staff before its own offsets
    int SystemX = 0;       // left edge of the system
    int StaffIndex = 0;    // 0 the top staff
    bool NumberThisBar = false;
    std::int32_t BarNumber = 0; // as the view shows it
    std::string PartText;  // part name (or marker text) for the bar
    int BarWidth = 0;      // up to the closing bar line
    int GapWidth = 0;      // room after the closing bar line
    TPageLineTrackObject* Staff = nullptr;
    TStaffDistances Dist;  // stored distances of the staff in this system
    std::int32_t BarStart = 0, BarEnd = 0; // first and last tick
    std::int32_t PartStart = 0;
    std::uint8_t BarPosition = 2;
    bool NoMarks1 = false, NoMarks2 = false; // suppress the editing marks
    int BarLineTop = 0, BarLineBottom = 0;
    bool ChordFont = true, GermanH = true;
};

// The state of one bar-content drawing that the bar-symbol, lyric and
// chord-name drawing read.
struct TBarContentState {
    int StaffY = 0;         // the staff's own top line
    double GlyphScale = 1.0;
    int RightEdge = 0;      // reduced by courtesy signatures
    int Key = 0, NextKey = 0;
    std::uint16_t Meter = 0x0404, NextMeter = 0x0404;
    int CourtesyKeyWidth = 0;
    int EndSymbol = 0;      // 0, 127, 130 or 131
    int DrumShift = 0;
    int SecondStaffY = 0;
    std::int32_t TickOffset = 0;
    bool ShowPartText = false;
    const TBarContentArgs* Args = nullptr; // the bar being drawn
};

// What DrawNotes and the note drawing it calls work with.
struct TNotesWalkArgs {
    int BarX = 0;
    int BarIndex = 0;  // the bar's index in its system
    int Layer = 1;     // voice layer 1-8
    TPageLineTrackObject* Staff = nullptr;
    int LayerCode = 0;
    int TabMiddle = 0, TabOffset = 0;
    int StaffPart = 0; // staff kind in force
    std::int32_t EndTick = 0, StartTick = 0;
    int TopLineY = 0;
};

// The notes sounding into the next bar, per voice layer of a staff.
using TCarriedLayers = std::array<TNoteMsgList, 8>;

// What a voice layer's bar tied over its end: the staff (its index in the
// system, its song track and staff kind), the layer (1-8), the tick of the
// bar line after it and the pitches tied over that bar line. The next
// printed bar, when it starts at that tick, carries on exactly those
// pitches.
struct TTiedOverRecord {
    int StaffIndex = 0;
    int TrackNr = 0;
    int Kind = 0;
    int Layer = 1;
    std::int32_t Tick = 0;
    std::bitset<256> Pitches;
};

class TScoreBase {
public:
    // Nothing bound; smallest value 2, preferred value 1, text zoom 2.0,
    // colours black; an empty tablature list of its own.
    TScoreBase();
    virtual ~TScoreBase();
    TScoreBase(const TScoreBase&) = delete;
    TScoreBase& operator=(const TScoreBase&) = delete;

    // "NotionsWindow" for every view.
    [[nodiscard]] virtual std::string GetViewName() const;

    // ---- binding (u_ScoreBase.cpp)
    // Binds the view as the descendants do: song, layout and score number,
    // view kind, the song's maps and text lists, the layout's global symbols,
    // the printed bar count, the page size, linear layout (band and strip),
    // the scale from the print section's note size and zoom 1; the page,
    // line and strip views also copy the section's swing, smallest and
    // preferred value, pickup and short final bar. The line editor computes
    // its header room.
    void BindSong(const TTapeSong& song, TScoreData& layout, std::uint8_t viewKind, std::int32_t scoreNumber);
    // The reference canvas for text widths while the output is a printer.
    void SetCanvas(TZor_Canvas* canvas) { m_measureCanvas = canvas; }
    [[nodiscard]] TScoreData* GetScoreData() const { return m_layout; }
    [[nodiscard]] const TTapeSong* Song() const { return m_song; }

    // ---- key tables and line state (u_ScoreBase.cpp)
    // Fills the table for the key code (all 0 for drum-map, tablature and
    // accordion staffs and "NoSign" print tracks) and copies it into the
    // staff's running accidentals. The print track is the current system's
    // staff i, else print track i.
    void SetTrackKeySignature(TStaffStepTable& table, int staffIndex, int keyCode);
    // Running accidentals back to the key tables; every chord-column record
    // emptied.
    void ResetLineState();
    // Frees a system's bar layouts and every voice layer's entries.
    void ClearLine(TPageLineObject* system);
    // Usable width (band and page view) and the staffs stacked.
    void PrepareLayout();
    [[nodiscard]] TStaffStepTable& KeyTable(int staffIndex);
    [[nodiscard]] TStaffStepTable& RunningAccidentals(int staffIndex);
    [[nodiscard]] TChordColumn& ChordColumnRecord(int staffIndex);

    // One layout: FillPageLine, RemeasureLine and MeasureBar each open one
    // and the outermost builds the sounding-note index of a part's events
    // on first use and keeps it until it ends, as it keeps what each bar it
    // interpreted tied over its end. A caller that lays out many systems of
    // an unchanged song holds one over all of them, so that the index is
    // built once, not once a system, and each system's first bar continues
    // the bar before it as laid out; a system laid out in a call of its own
    // interprets the bars before it afresh (u_ScoreBase.cpp).
    class TLayoutCall {
    public:
        explicit TLayoutCall(TScoreBase& view);
        ~TLayoutCall();
        TLayoutCall(const TLayoutCall&) = delete;
        TLayoutCall& operator=(const TLayoutCall&) = delete;

    private:
        TScoreBase& m_view;
    };

    // ---- line filling (u_ScoreBase_fill.cpp). Bars are printed bar numbers.
    void FillPageLine(TZor_Canvas& canvas, std::int32_t firstBar, std::int32_t lastBar, TPageLineObject& system,
                      const TLineInfoObject* lineInfo, std::int32_t stripTrack, bool flowMode, bool noWidthLimit);
    void RemeasureLine(TZor_Canvas& canvas, TPageLineObject& system);

    // ---- measuring (u_ScoreBase_measure.cpp)
    void MeasureBar(TZor_Canvas& canvas, std::int32_t firstBar, TPageLineObject& system, std::int32_t lastBar);
    // The text a chord symbol is shown with (the shared ChordDisplayText for
    // this view's score number and the song's key at bar 0).
    [[nodiscard]] std::string ChordDisplayText(const std::string& text, const TAttributeList* attributes,
                                               std::int32_t transposition, bool chordFont, bool sharpKey,
                                               bool german) const;

    // ---- staff line header (u_ScoreBase_header.cpp)
    // The header of one staff at the start of a system or at a change inside
    // it: the system's opening bar line, the clef or clefs with the brace of
    // a two-staff system, the staff name, the key and the time signature.
    // Drawn at the view's Scale (0.7 of it on a small staff for the lower
    // staff's place and the glyphs).
    struct TLineHeader {
        int X = 0;                        // header x (output units)
        int Y = 0;                        // y the staff's offsets count from
        bool AfterBar = false;            // the header stands after a bar line
        bool SystemBar = false;           // draw the system's opening bar line
        std::uint16_t MeterCode = 0x0404; // numerator low byte, denominator high byte
        std::string StaffName;
        std::int32_t NameOffset = 0;      // name x left of X (times the text zoom)
        int SystemTop = 0, SystemBottom = 0;
        bool InsideLine = false;          // a change inside the system
        std::int32_t PreviousBar = -1;    // song bar before a change, -1 none
        std::int32_t KeyXOffset = 0;      // page units, inside a line
        std::int32_t BarNumber = 1;       // song bar of the key
        std::int32_t Tick = 0;            // song tick of the clef symbols
        std::int32_t StaffYOffset = 0;    // page units: staff y = Y + trunc((this +
        std::int32_t BarYOffset = 0;      //   this) x scale)
        std::int32_t LowerOffset = 0;     // added to the staff's second distance
        const TPageLineTrackObject* Staff = nullptr;
        bool DrawKey = true, DrawName = false, DrawMeter = true, DrawClef = true;
        bool DrawBrace = true, BraceShift = false;
    };
    void DrawLineHeader(TZor_Canvas& canvas, const TLineHeader& h);
    // The time signature of one staff (meterCode: numerator low byte,
    // denominator high byte): the numbers, or the alla-breve sign of the
    // print section for 4/4 and 2/2. header: drawn as part of a line header;
    // lowerOffset: added to the staff's second distance; y: the staff top.
    void DrawClefKeyMeter(TZor_Canvas& canvas, int x, bool header, std::uint16_t meterCode, bool insideLine,
                          const TPageLineTrackObject& staff, std::int32_t lowerOffset, int y);
    // ---- symbols reaching from one tick to another (u_ScoreBase_lines.cpp)
    // All positions are device units; s is the view's Scale. Nothing here
    // divides by a scaled step that may be 0 at small zooms: such a step
    // draws nothing.
    //
    // One hairpin, trill line, straight, hooked or arrowed line, slide,
    // vibrato or bend (codes 156, 161, 162, 186-198, 200-209): from the
    // symbol's tick x (tickX + its x delta) to the x of tickOffset + tick +
    // data value, limited to the current system. Writes the symbol's
    // run-time extent (LayoutValue: the drawn length in page units). Does
    // nothing without a current system.
    void DrawArticulationSymbol(TZor_Canvas& c, std::int32_t systemX, std::int32_t tickX, std::int32_t staffTop,
                                std::int32_t tickOffset, const TGraficCharCounter& symbol, double glyphScale);
    // The tick limited to the current system's first and last tick (as it
    // stands without a current system).
    [[nodiscard]] std::int32_t ClampTickToSystem(std::int32_t tick) const;
    // The print section's fingering font at round(height x music zoom
    // factor x glyph scale) in the state's colour; transparent background.
    void SetFingeringFont(const TLineDrawState& st) const;
    // A filled triangle with its tip at (x, y), 20 units long and 14 high,
    // opening to the left when pointing right; brush clear afterwards.
    void DrawLineArrowHead(const TLineDrawState& st, std::int32_t x, std::int32_t y, bool pointingRight) const;
    // A chain of dashes 15 units long every 20 units from startX towards
    // endX (from endX when it lies left of startX), 24 units later with the
    // lead-in; with side off the dashes stand that much higher. The
    // closing stroke ends the chain with a short upright line. Returns the
    // right end of the last dash (startX when nothing is drawn).
    std::int32_t DrawTrillWave(const TLineDrawState& st, std::int32_t startX, std::int32_t y, std::int32_t endX,
                               bool leadIn, bool side, bool closingStroke) const;
    // As many "v" of the symbol face as fit the length in steps of 16
    // units, written rotated by the angle (degrees, counter-clockwise).
    void DrawVibratoChain(const TLineDrawState& st, std::int32_t x, std::int32_t y, std::int32_t length,
                          int angle) const;
    // A guitar bend of code 200-209 from (startX, y + yOffset) up to the
    // tip at endX with its amount above; 205-209 also fall back (the
    // release). 203 and 208 write "full" in the tablature font.
    void DrawBendFigure(const TLineDrawState& st, std::int32_t startX, std::int32_t y, std::int32_t endX, int code,
                        std::int32_t yOffset = 0) const;
    // One curve from (x1, y1) to (x2, y2) as an outline of no area.
    void DrawBendCurve(const TLineDrawState& st, std::int32_t x1, std::int32_t y1, std::int32_t x2, bool rising,
                       std::int32_t y2) const;
    // Offsets from (x1, y1) of a text beside the slide line to (x2, y2),
    // distance apart from it.
    static void PlaceSlideText(std::int32_t& dx, std::int32_t& dy, std::int32_t x1, std::int32_t y2,
                               std::int32_t x2, std::int32_t y1, std::int32_t distance);

    // ---- lyrics, chord names and verses (u_ScoreBase_lyrics.cpp)
    // Texts hang at lineOffset notation units below the staff top. Events
    // are found in the bar by their tick rounded to the 1/64 note. The view
    // reads the song only: a text's vertical shift lives in the drawing.
    // mode 0: the song's lyrics (karaoke list) at the font height; mode 1:
    // chord names (chord list), with a grip diagram on a GitCH track.
    void DrawTextLine(const TStaffTextFrame& f, const TStrCounterColl& list, std::int32_t fontHeight,
                      std::int32_t lineOffset, int mode);
    // The verse syllables of the part (ticks relative to PartStart) that
    // lie in the bar, each in its verse line's font.
    void DrawVerses(const TStaffTextFrame& f, const TStrCounterColl& list, std::int32_t lineOffset);

    // ---- the accordion step (u_ScoreBase.cpp)
    // Writes the rows and bellows directions chosen while laying out
    // accordion staffs into the notes' attributes for the score number
    // (creating an attribute list where a note has none); the count of
    // notes written. The choices are dropped afterwards.
    int RecordAccordionChoices(TTapeSong& song);
    [[nodiscard]] int PendingAccordionChoices() const { return static_cast<int>(m_accordion.size()); }

    // ---- drawing a page line (u_ScoreBase_symbols.cpp, u_ScoreBase_content.cpp,
    // u_ScoreBase_draw.cpp). Output units are page units times Scale; the
    // music-font settings must be filled for the output first.

    // One score symbol at the origin (x0, y0) in the font setting (the
    // symbol face, or the "Orv6 Noten" face for code 32); small draws at
    // cue size. Marked symbols are blue whatever the colour.
    static void DrawSymbolGlyph(TZor_Canvas& c, const TGraficCharCounter& symbol, const TFontSetting& font, int x0,
                                int y0, double zoom, bool small, plat::TColor colour);
    // A fingering sign (codes 163-172 circled digits, 210-219 letters and
    // signs, 225-234 digits) in the face given; other codes draw nothing.
    static void DrawFingeringSymbol(TZor_Canvas& c, const TGraficCharCounter& symbol, const std::string& fontName,
                                    plat::TFontStyles style, int size, int x0, int y0, double zoom, bool small,
                                    plat::TColor colour);
    // A formatted text event at (x, y), or its graphic macro when it has one.
    static void DrawTextEvent(TZor_Canvas& c, const TStrCounter& text, int x, int y, double zoom, double fontZoom,
                              plat::TColor colour);

    // Everything of one bar of one staff that is not a note.
    void DrawBarContent(TZor_Canvas& c, const TBarContentArgs& a);
    // One print-field mark: kind 0 start of bar 1, 1 a field start inside a
    // system, 2 end of the last field, 3 a field start at a system's start.
    void DrawFieldMarker(TZor_Canvas& c, int x, int y, bool filled, int kind);
    // The free text events of a list whose tick (plus tickOffset) lies in
    // barStart..barEnd.
    void DrawFreeTexts(TZor_Canvas& c, const TStrCounterColl& list, TBarInfoObject& bar, std::int32_t barStart,
                       std::int32_t barEnd, std::int32_t tickOffset, int systemX, int staffTop, bool small);
    // The string lines of a tablature staff over one bar, broken where the
    // tablature list holds a fret number.
    void DrawTabStringLines(TZor_Canvas& c, int x, int y, int width, const TPrintTrackObject& track,
                            const TStaffDistances& dist);
    [[nodiscard]] const TBarContentState& BarContentState() const { return m_bar; }
    [[nodiscard]] TTABList& TabList() { return *m_tabList; }

    // One laid-out system at x (output units): brackets, opening bar line,
    // bar by bar header, contents, notes and string lines, then the ties
    // left open. flagA and flagB suppress the editing marks; rightLimit
    // stops at bars beyond it; yOffset moves everything vertically.
    void DrawPageLine(TZor_Canvas& c, int x, const TLineInfoObject* lineInfo, TPageLineObject& system, bool flagA,
                      bool flagB, bool firstOfPage, int rightLimit, int yOffset);
    // The items of one voice layer of the current bar from StartTick to
    // EndTick.
    void DrawNotes(TZor_Canvas& c, TBarNoteObject& notes, const TNotesWalkArgs& a);

    // ---- score symbols of a bar (u_ScoreBase_barsymbols.cpp). Steps of
    // DrawBarContent: they read its state (m_bar) and draw nothing outside
    // it. A symbol is in the bar when TickOffset + its tick lies from the
    // bar's first to its last tick. The only writes to the song are the
    // symbols' run-time extents (LayoutValue, page units).
    //
    // The part's symbols that carry bar settings, as glyphs, hairpins and
    // lines; never bar lines, voltas, breaks or band texts. A show-note-
    // symbols value other than 0 lets only dynamics and a few signs through.
    void DrawPartSymbols(TZor_Canvas& c, std::uint8_t showNoteSymb);
    // The symbols of a print track or of the layout: repeats, bar lines and
    // voltas, one- and two-bar repeat signs (a two-bar sign in the previous
    // system's last bar goes on at this system's first bar), multi-bar
    // rests with their count at the group's end, slash beats, fingerings,
    // the band view's navigation texts and plain glyphs. With foldTest set
    // the end symbols are drawn only at the group end.
    void DrawBarSymbols(TZor_Canvas& c, const TGraficCollection& list, bool foldTest, bool groupEnd);
    // A slash on every beat of the bar unless it holds a multi-bar rest.
    void DrawSlashBeats(TZor_Canvas& c, const TGraficCollection& list);
    // The band view's beat marks, one a beat.
    void DrawBandBeatMarks(TZor_Canvas& c);

    // Which drawing the walk called for what (tests): one line per call,
    // "rest", "note", "beam" or "tuplet" with the item's tick; a rest also
    // with its layer code and vertical offset.
    std::vector<std::string>* WalkLog = nullptr;
    // ---- notes, rests, groups, ties and slurs of a staff
    //      (u_ScoreBase_notes.cpp, u_ScoreBase_beams.cpp, u_ScoreBase_slurs.cpp)
    // What the notes walk of a staff hands to every drawing call below. x
    // values are device units from the system x (SystemX), y values device
    // units; the bar note list's cursor is the walk's own and the calls
    // move it past what they draw.
    struct TStaffWalk {
        TZor_Canvas* Canvas = nullptr;
        TPageLineTrackObject* Staff = nullptr;
        TBarInfoObject* Bar = nullptr;
        // The next bar of the system and the layer's contents of it; none
        // in the system's last bar.
        TBarInfoObject* NextBar = nullptr;
        TBarNoteObject* NextNotes = nullptr;
        TBarNoteObject* Notes = nullptr;
        int X = 0;              // the column's x
        int Y = 0;              // staff origin
        int StaffKind = 0;      // the clef kind in force at the tick
        int LayerCode = 0;      // 0-7 a voice layer, 9-11 and 13-15 a single voice
        int FirstLayerCode = 0; // 0, or 4 on the lower staff of a two-staff system
        int StepShift = 0;      // added to the steps of single notes (clef and octave shift)
        // Rest offsets: the walk's, clear of the other voice, on tablature lines.
        int RestOffset = 0, RestClearOffset = 0, TabLineOffset = 0;
        // A tablature drawn under the notes (kinds 9, 10, 15 and tablature
        // staffs) at Y + TabOffset; its rests with SecondStaff at Y + SecondStaffOffset.
        bool TabFlag = false;
        int TabOffset = 0;
        bool SecondStaff = false;
        int SecondStaffOffset = 0;
        bool FirstOfSystem = false;   // the bar is the first of its system
        bool FixedUnit = false;       // the walk hands over groups of a fixed beam unit
        std::int32_t StartTick = 0;   // the walk's start tick
        // The push bar of an accordion staff: open, its start x, the tick the walk set it at.
        bool PushOpen = false;
        int PushStartX = 0;
        std::int32_t PushRefTick = 0;
        int PushState = 0;            // the chord's bellows-change value, returned
    };

    // While it lives, a walk over notes that are all hidden (TNoteItem's
    // flag: their moved copies are being dragged) draws onto a surface that
    // keeps nothing; other notes draw as ever.
    class THiddenNotesScope {
    public:
        THiddenNotesScope(TStaffWalk& w, const TBarNoteObject& notes, int first, int count);
        ~THiddenNotesScope();
        THiddenNotesScope(const THiddenNotesScope&) = delete;
        THiddenNotesScope& operator=(const THiddenNotesScope&) = delete;

    private:
        TStaffWalk& m_walk;
        TZor_Canvas* m_canvas;
        std::unique_ptr<TZor_Canvas> m_silent;
    };

    // One rest item at the cursor tick (its bar note list's current item):
    // the rest glyph of the staff kind and the tablature rest, the push bars
    // of an accordion staff under it; the cursor moves past the rest and the
    // list to its next item. Nothing is drawn without draw.
    void DrawRestFill(TStaffWalk& w, std::int32_t& tick, bool draw);
    // The note or chord at the cursor that is neither beamed nor in a
    // tuplet: ledger lines, stem and flag, heads, tablature numbers, bows,
    // ties and articulation; the cursor moves past the chord.
    void DrawSingleNote(TStaffWalk& w, std::int32_t& tick);
    // The beat group beginning at the cursor; the cursor moves to its last
    // column's tick + 1 (never past the group's end).
    void DrawBeamGroup(TStaffWalk& w, std::int32_t& tick);
    // The tuplet span of the kind (10 eighth triplets in a quarter, 13
    // quarter triplets in a half, 14 half triplets in a whole, any other
    // sixteenth triplets in an eighth) beginning at the cursor; the cursor
    // moves by the span.
    void DrawTupletGroup(TStaffWalk& w, std::int32_t& tick, int tupletKind);

    // The fret numbers of one note on the tablature lines at y and, for the
    // last note of a chord, its rhythm stem. extremeString: in/out the
    // chord's outermost string; noteString: the note's last string (0-based);
    // stemSide 1 or 3 puts the stem right of the numbers.
    void DrawTabChord(TZor_Canvas& c, const TNoteItem& item, int x, int y, int stemCode, int numberCode,
                      int layerCode, int& extremeString, int& noteString, bool lastOfChord, int stemSide,
                      const TPageLineTrackObject& staff, bool inBeam, double zoom);
    // The push bar under an accordion staff at x (from the system x):
    // opened with push, drawn to the bar end once the walk reaches endTick,
    // closed and drawn without push. True when the bar was closed or reached
    // its end tick.
    bool DrawPushBar(TStaffWalk& w, std::int32_t endTick, std::int32_t eventTick, std::int32_t walkTick, bool push,
                     int x);
    // The push marks of the text-event list over the span from tick (to the
    // current item's end + 1 when span is 0).
    void DrawPushBarsInRange(TStaffWalk& w, std::int32_t tick, std::int32_t span);
    // Where the running x of a drum-map or accordion staff starts when the
    // walk of the bar begins at tick s, from the system x: a later bar of
    // the system starts at its bar line (tick s less the bar's start and
    // lead room), the song's first printed bar 30 units before tick s, the
    // first bar of any other system at the system's left edge. A push bar
    // opened at tick s runs from there.
    [[nodiscard]] int WalkStartX(TBarInfoObject& bar, bool firstOfSystem, std::int32_t s) const;
    // The event after index of the current note list when its tick + offset
    // lies before limit (always with limit 0 or below); none at the end.
    [[nodiscard]] const TMidiCounter* NextMidiCounterBefore(int index, std::int32_t limit,
                                                            std::int32_t offset) const;

    // A bow of the note opens here, or a bow ending at the note is closed
    // and drawn (with the SlurDrawn call of a marked note or bow). x: the
    // note's x (device units, system x included). Returns false.
    bool DrawNoteBows(TZor_Canvas& c, int x, int y, const TNoteItem& item, TPageLineTrackObject& staff,
                      int staffKind, int direction, double zoom, double smallZoom, int stepShift);
    // Every bow still open on the staff drawn to endX (end of the system).
    void DrawOpenBows(TZor_Canvas& c, TPageLineTrackObject& staff, int endX, std::int32_t endTick);
    // The tie drawn in from the left to a note that began before its bar;
    // tabString below 256 adds the tie on the tablature lines at y + tabOffset.
    void DrawIncomingTie(TZor_Canvas& c, int x, int y, const TNoteItem& item, const TPageLineTrackObject& staff,
                         int staffKind, double zoom, int direction, int tabString, bool tabFlag, int tabOffset,
                         int stepShift);
    // The tie from a note to targetX (the next note, the next bar's first
    // note or the end of the system).
    void DrawOutgoingTie(TZor_Canvas& c, int x, int y, int targetX, const TNoteItem& item,
                         const TPageLineTrackObject& staff, int staffKind, double zoom, int direction, int tabString,
                         bool tabFlag, int tabOffset, int stepShift, bool chord);
    // Kind 1, below the notes for stems up, above for stems down, x + 10.
    void PrepareTieRecord(TShortTieRecord& record, int x, int step, int direction) const;
    // Told of every bow drawn at a marked note or a marked bow: the note
    // item (none for a bow left open without one), the bow's start tick, its
    // note tick, its key, the scale 100, the four control points in device
    // units, the note's marked flag and whether the bow continues from an
    // earlier system. Empty here; the editing views keep the points.
    virtual void SlurDrawn(const TNoteItem* item, std::int32_t startTick, std::int32_t noteTick, int key, int scale,
                           const std::array<plat::TPoint, 4>& points, bool marked, bool continued);
    // The accordion texts of a bar whose notes a slash or repeat sign
    // stands for: left from the system x, right the bar line's x (device
    // units). Empty here; the accordion views draw their texts.
    virtual void DrawAccordionBarText(TBarInfoObject& bar, int left, int right);
    // The push-mark events (their PressChg values) of the song, read by the
    // accordion push bars; none by default.
    const TStrCounterColl* PushMarks = nullptr;

protected:
    // The colour of a note: $FF0000 marked, 255 for key 255, else the note colour.
    [[nodiscard]] plat::TColor noteColour(const TNoteItem& item) const;
    // SystemX + round((x of tick - less) x zoom) in the bar.
    [[nodiscard]] int columnX(TBarInfoObject& bar, std::int32_t tick, int less);
    [[nodiscard]] const TPrintSectionData* printSection() const;
    // One head of a column with its accidental, marks and dots.
    void drawHead(const TStaffWalk& w, const TNoteItem& it, int x, int stepShift, bool secondInChord,
                  plat::TColor colour, int dir);
    // The ledger lines of a column above and below the staff.
    void drawLedgers(TZor_Canvas& c, int x, int y, const TLedgerRecord& above, const TLedgerRecord& below,
                     int staffKind, double zoom) const;
    // The incoming and outgoing ties of one item of a drawn column.
    void drawTiesOfItem(TStaffWalk& w, const TNoteItem& it, int x, int dir, int tabString, bool tabFlag, bool chord);
    // The columns of a beamed or tuplet group (u_ScoreBase_beams.cpp).
    struct TGroupPass;
    // The first pass over one column: kind, extremes, connection code, x
    // and ledger lines; rests enter as restKind.
    void collectGroupColumn(TStaffWalk& w, TGroupPass& g, TBeamGroupRecord& r, int pos, std::uint8_t restKind,
                            bool& beamStarted);
    // The second pass over one column: heads, bows, tablature numbers (their
    // stems as for a note alone with numbersAlone), ties, push bar and
    // articulation; or the rest.
    void drawGroupColumn(TStaffWalk& w, TBeamGroupRecord& r, const TGroupPass& g, int pos, std::int32_t groupEnd,
                         bool numbersAlone);

public:

    // ---- state set by binding (descendants may change it)
    std::uint8_t ViewKind = svk::Page;
    std::int32_t ScoreNumber = 0;
    const TTaktArtListe* MeterMap = nullptr;
    const TTonartListe* KeyMap = nullptr;
    const TStrCounterColl* ChordList = nullptr;
    const TStrCounterColl* KaraokeList = nullptr;
    const TGraficCollection* GlobalSymbols = nullptr;
    const TGraficCollection* BandSymbols = nullptr;
    std::int32_t PrintedBarCount = 0;
    std::int32_t LastPrintedBar = 0;
    std::int32_t PageWidth = 0, PageHeight = 0;
    std::int32_t FirstBarToDraw = 1, FirstBarToDraw2 = 1;
    bool LinearLayout = false;
    std::int32_t UsableWidth = 0;
    double Scale = 1.0;
    double Zoom = 1.0;
    std::array<plat::TColor, 8> Colours{};
    bool Swing = false;
    std::uint8_t SmallestValue = 2;
    std::uint8_t PreferredValue = 1;
    bool Pickup = false;
    bool ShortFinalBar = false;
    std::int32_t HeaderRoom = 0;
    double TextZoom = 2.0;
    std::int32_t StripTrack = 0;
    std::uint8_t SmallStaff = 0;

    // ---- scratch state of a layout pass (valid during MeasureBar)
    int CurrentStaffIndex = 0;
    TPageLineObject* CurrentSystem = nullptr;
    TBarInfoObject* CurrentBar = nullptr;
    TBarInfoObject* NextBar = nullptr;
    TBarStructObject* CurrentStruct = nullptr;
    TBarNoteObject* CurrentNotes = nullptr;
    TBarNoteObject* NextNotes = nullptr;
    const TMidiCounterColl* CurrentNoteList = nullptr;
    const TStrCounterColl* PartLyrics = nullptr;
    const TGraficCollection* PartSymbols = nullptr;
    std::int32_t PartStart = 0;
    std::uint8_t BarPosition = sbp::First;
    std::uint8_t MeterNum = 4, MeterDen = 4;
    std::int32_t SystemX = 0;

    // The tick length of the smallest notated value ("NoteMin": 2 a
    // sixteenth, 3 a thirty-second, 8 a sixteenth triplet).
    [[nodiscard]] std::int32_t SmallestValueTicks() const;

protected:
    // ---- bar building (u_ScoreBase_fill.cpp)
    // Builds the bar layouts and voice-layer entries of printed bars
    // firstBar..lastBar (only bars the layout prints).
    void buildBars(std::int32_t firstBar, std::int32_t lastBar, TPageLineObject& system);
    void buildOneBar(std::int32_t printedNr, std::int32_t songBar, std::int32_t nextSongBar, std::int32_t prevSongBar,
                     TPageLineObject& system);
    // The song bar of a printed bar; -1 when the layout does not print it.
    [[nodiscard]] std::int32_t songBarOfPrinted(std::int32_t printedNr) const;
    // The meter and staff keys of the printed bar before firstBar.
    void primeBuildState(std::int32_t firstBar, const TPageLineObject& system);
    // A line-break or page-break symbol at the tick.
    [[nodiscard]] bool breaksLineAt(std::int32_t tick) const;

    // ---- interpretation (u_ScoreBase_bar.cpp)
    // One voice layer of one staff in one bar.
    struct TLayerPass {
        TPageLineTrackObject* Staff = nullptr;
        TPrintTrackObject* Track = nullptr;
        int StaffIndex = 0;
        int Kind = 0; // staff kind in force
        int TrackNr = 0;
        const TMidiCounterColl* Events = nullptr; // the part's notes; ticks relative to PartStart
        TNoteMsgList* Carried = nullptr;
        int Layer = 1; // 1-8
        // Only what the bar ties over its end is wanted (a bar before the
        // call's first): no spelling, no rests, no accordion choices.
        bool Priming = false;
        bool OneStaff = true;
        TBarInfoObject* Bar = nullptr;
        TBarInfoObject* PrevBar = nullptr; // previous bar of this system, or none
        TBarNoteObject* Notes = nullptr;
        TBarNoteObject* PrevNotes = nullptr;
        TBarStructObject* Struct = nullptr;
        std::int32_t PrintedNr = 0, SongBar = 0;
        int LayerCode = 0;
        std::int32_t PartStart = 0, BarStart = 0, BarEnd = 0, BeatLength = 0;
        bool FirstOfSystem = false;
    };
    void interpretBar(const TLayerPass& pass);
    void enterCarriedNotes(const TLayerPass& pass);
    void enterTick(const TLayerPass& pass, std::int32_t tick, const TMidiCounter& entry);
    void closeCarriedNotes(const TLayerPass& pass);
    void spellColumns(const TLayerPass& pass);
    void finishBar(const TLayerPass& pass);
    // Layers that get an entry per bar: 1, 5 on a two-staff system, and with
    // "Voices" 2-4 (6-8).
    [[nodiscard]] static bool layerInUse(int layer, int kind, bool voices);
    // Whether the layer has a note in the bar (sounding into it or struck
    // in it); the first layer of each staff always has.
    [[nodiscard]] bool layerHasNotes(const TLayerPass& pass);
    // Whether the bars of the layer are built at all. A further voice that
    // no note of the track takes, and no symbol replaces a bar of, would
    // show nothing in every bar: it gets no bar lists, which every reader
    // takes as empty bars. Layers 1 and 5 always are built.
    [[nodiscard]] bool layerBuilt(const TPrintTrackObject& track, int layer, int kind);
    // Records the pitches the bar ties over its end for the next bar.
    void recordTiedOver(const TLayerPass& pass);
    // The pitches the printed bar before tied over the bar line this bar
    // starts at, as this layout call interpreted it; none when the call has
    // not interpreted that bar (or no longer holds its record) or it ends
    // elsewhere.
    [[nodiscard]] const std::bitset<256>* tiedOverAt(const TLayerPass& pass) const;
    // The first bar a layout call interprets on a layer depends on what the
    // bars before it tied over: those bars are interpreted afresh, back to
    // one whose contents depend on no bar before it (u_ScoreBase_tied.cpp).
    void primeTiedOver(const TLayerPass& pass);
    // One printed bar before the call's first on the layer of the pass, set
    // up as the bar building makes it, with the notes sounding at its start;
    // none when the layout does not print that bar.
    struct TPrimedBar;
    [[nodiscard]] std::unique_ptr<TPrimedBar> primedBar(const TLayerPass& pass, std::int32_t printedNr);
    // The record of the layer's bar ending at the tick, with no pitches.
    [[nodiscard]] static TTiedOverRecord tiedOverHead(const TLayerPass& pass, std::int32_t tick);
    // Whether the bar carries in a note of its layer, whose notation the
    // record of the bar before decides.
    [[nodiscard]] bool carriesInLayer(const TLayerPass& pass, const TNoteMsgList& carried);
    bool applyReplacingSymbol(const TLayerPass& pass);
    // Bar symbols (u_ScoreBase_barsymbols.cpp).
    [[nodiscard]] std::int32_t symbolTickX(std::int32_t tick);
    [[nodiscard]] bool symbolInBar(const TGraficCharCounter& s) const;
    [[nodiscard]] int tabSymbolY() const;
    void drawNavigationText(TZor_Canvas& c, const std::string& text);
    void drawFramedNavigation(TZor_Canvas& c, const std::string& text);
    void drawSlashes(TZor_Canvas& c, const TGraficCharCounter& sym, std::int32_t x0);
    // On an accordion staff, the span of the current bar from before its
    // first column to its bar line, handed to DrawAccordionBarText.
    void drawAccordionBarSpan();
    void drawMultiBarRest(TZor_Canvas& c, const TGraficCharCounter& sym, std::int32_t x);
    // Staff pitch and head of a key (254: not shown); records the accordion
    // choice of a note-on of the song when record is set.
    std::uint8_t staffPitch(const TLayerPass& pass, const TMidiMsg& msg, std::int32_t tick, std::uint8_t& head,
                            bool record);

    // Staff pitch of a carried note of the layer; 254 for one of another
    // layer or not shown.
    std::uint8_t carriedPitch(const TLayerPass& pass, const TNoteMsg& note, std::uint8_t& head);

    // ---- measuring (u_ScoreBase_measure.cpp)
    void measureStaff(TZor_Canvas& canvas, std::int32_t printedNr, int barIndex, bool firstOfCall,
                      TPageLineTrackObject& staff, int staffIndex);
    void registerNoteColumns(TBarNoteObject& notes, TPageLineTrackObject& staff);
    // The room the symbols standing in the current bar (at song ticks) take.
    void applyBarSymbols(const TGraficCollection& symbols, bool firstOfSystem, std::int32_t printedNr, int staffKey);
    void registerTexts(TZor_Canvas& canvas, const TStrCounterColl& texts, int code, bool lyricTicks, int verse,
                       bool chordText, bool sharpKey);
    [[nodiscard]] TZor_Canvas& textCanvas(TZor_Canvas& output) const;
    // Settings 1726 (chord font) and 1727 (German H), both on by default.
    void readChordSettings();

    const TTapeSong* m_song = nullptr;
    TScoreData* m_layout = nullptr;
    TZor_Canvas* m_measureCanvas = nullptr;
    std::unique_ptr<TTABList> m_tabList;
    std::array<TStaffStepTable, KeyTableStaffs> m_keyTables{};
    std::array<TStaffStepTable, KeyTableStaffs> m_running{};
    std::array<TChordColumn, ChordColumnStaffs> m_columns{};
    // The sounding-note index of an event list, built on first use within
    // one layout call (FillPageLine, RemeasureLine or a MeasureBar of its
    // own) and dropped at the start of the next.
    [[nodiscard]] const TSoundingIndex& soundingIndex(const TMidiCounterColl& events);
    void soundingNotes(const TMidiCounterColl& events, std::int32_t tick, std::int32_t partStart,
                       TNoteMsgList& target);
    // The indexes built in this call are the first m_soundingUsed; those
    // after them lend their room to the next lists asked for.
    std::vector<std::pair<const TMidiCounterColl*, std::unique_ptr<TSoundingIndex>>> m_sounding;
    std::size_t m_soundingUsed = 0;
    // Per print track, gathered once a layout call on first use: the voices
    // the note-ons of its track take in this score (each once), and whether
    // a symbol may replace a bar of it.
    struct TTrackVoices {
        const TPrintTrackObject* Track = nullptr;
        std::vector<int> Voices;
        bool Replaced = false;
    };
    [[nodiscard]] const TTrackVoices& trackVoices(const TPrintTrackObject& track);
    std::vector<TTrackVoices> m_trackVoices;
    int m_layoutDepth = 0;
    // Per staff of the current system: the carried-note lists of its layers.
    std::vector<std::unique_ptr<TCarriedLayers>> m_carried;
    // What the bars this layout call interpreted last tied over their ends,
    // one record per staff and layer: the printed bar numbered n in slot
    // n % TiedOverBars, which the next bar's record takes over once the
    // layout has moved that far on. A bar whose record is gone (or that the
    // call has not interpreted) has the bars before it interpreted afresh,
    // as the first bar of a call has. It belongs to the call, as the song
    // may change between calls: the outermost layout call empties it.
    struct TTiedOverBar {
        std::int32_t PrintedNr = 0; // 0: no bar
        std::vector<TTiedOverRecord> Records;
    };
    static constexpr std::size_t TiedOverBars = 64;
    std::array<TTiedOverBar, TiedOverBars> m_tiedOver{};
    // Accordion rows and directions chosen by the layout, per song track:
    // one entry a note, the latest choice for it, so that laying the same
    // bars out again does not add to the list (m_accordionIndex finds a
    // note's entry).
    struct TTrackChoice {
        int Track = 0;
        TAccordionChoice Choice;
    };
    std::vector<TTrackChoice> m_accordion;
    std::unordered_map<const TMidiMsg*, std::size_t> m_accordionIndex;
    void rememberAccordionChoice(int track, const TAccordionChoice& choice);
    // What the bar built last left for the next one: its meter (0 none)
    // and each staff's key (-1 none).
    std::uint16_t m_prevMeter = 0;
    std::vector<int> m_prevKeys;
    // How many bars the system being filled is expected to hold: its
    // voice-layer lists take room for them at its first bar instead of
    // growing bar by bar. Flow mode expects the bar count of the system
    // filled before and the bar measured past its end.
    int m_barsExpected = 0;
    int m_lastFlowBars = 0;
    // Per staff during MeasureBar: the staff key and whether it is sharp.
    int m_staffKey = 0;
    // Which print tracks of the bar show these.
    bool m_anyLyrics = false, m_anyChords = false, m_anyGrips = false, m_anyVerses = false;
    bool m_chordFont = true, m_germanH = true;
    std::int32_t m_chordTranspose = 0;
    // The bar-content drawing's state of the bar drawn last.
    TBarContentState m_bar;
};

// ---- services of the note drawing (u_ScoreBase_notes.cpp)
// Keeps the highest and lowest step of a chord and the head-displaced mark
// of each; first sets both.
void TrackExtremeSteps(int& highest, int& lowest, int& markHigh, int& markLow, int step, int mark, bool first);
// String (1-based) and fret of a note on a tablature tuning for one of its
// zones (1-3, the note attribute's tab number chooses a string further
// down); no string fits: the last string and fret -1. fretWithOffset adds
// the note's stored tablature value.
void FindTabStringAndFret(const std::array<std::uint8_t, 9>& tuning, int zone, const TNoteItem& item,
                          int transposition, int& fret, int& string, int& fretWithOffset);
// One rest glyph of code on a tablature line at y: layer 0 above, 1 below,
// other codes on the middle; target as for DrawRest.
void DrawTabRest(TZor_Canvas& c, int x, int y, int code, int target, plat::TColor colour, int layer, double z,
                 bool wholeBar);
