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
//   u_ScoreBase_measure.cpp  MeasureBar, note and text columns, bar
//                            symbols, the chord display text
//   u_ScoreBase_symbols.cpp  symbol glyphs, fingerings, text events
//   u_ScoreBase_content.cpp  bar contents: staff lines, numbers, marks,
//                            courtesy signatures, bar lines, free texts,
//                            tablature string lines
//   u_ScoreBase_draw.cpp     DrawPageLine and the voice-layer walk
//                            DrawNotes
//   u_ScoreBase_pending.cpp  call points of drawings not built yet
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
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Zor_Lib/Zor_tool.h"
#include "platform/plat_Canvas.h"
#include "layout/u_LineInfo.h"
#include "render/u_ChordSpelling.h"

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
// unchanged: the view builds it afresh for every layout call.
class TSoundingIndex {
public:
    explicit TSoundingIndex(const TMidiCounterColl& events);
    // The notes sounding at the tick (relative to the list), as the plain
    // walk gives them: key, velocity, start, note-off tick, the note-on's
    // flags and attributes. A note without note-off sounds from its start
    // on (note-off tick 0), wherever the tick lies in the list.
    void NotesAt(std::int32_t tick, TNoteMsgList& target) const;

private:
    struct Note {
        std::int32_t Start = 0;
        std::int32_t End = 0;
        const TMidiMsg* On = nullptr;
    };
    std::vector<Note> m_notes; // ascending start
    std::int32_t m_longest = 0; // longest note with a note-off
    std::vector<Note> m_open;   // notes without note-off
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
};

// What DrawNotes and the note drawing it calls work with.
struct TNotesWalkArgs {
    int BarX = 0;
    TPageLineTrackObject* Staff = nullptr;
    int LayerCode = 0;
    int TabMiddle = 0, TabOffset = 0;
    int StaffPart = 0; // staff kind in force
    std::int32_t EndTick = 0, StartTick = 0;
    int TopLineY = 0;
};

// The notes sounding into the next bar, per voice layer of a staff.
using TCarriedLayers = std::array<TNoteMsgList, 8>;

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
    // Called after a tie or slur was drawn at a note: the item, its tick,
    // the four control points and the two pitch values. Empty here.
    virtual void SlurDrawn(const TNoteItem& item, std::int32_t tick, const std::array<plat::TPoint, 4>& points,
                           int pitch1, int pitch2);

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

    // ---- line filling (u_ScoreBase_fill.cpp). Bars are printed bar numbers.
    void FillPageLine(TZor_Canvas& canvas, std::int32_t firstBar, std::int32_t lastBar, TPageLineObject& system,
                      const TLineInfoObject* lineInfo, std::int32_t stripTrack, bool flowMode, bool noWidthLimit);
    void RemeasureLine(TZor_Canvas& canvas, TPageLineObject& system);

    // ---- measuring (u_ScoreBase_measure.cpp)
    void MeasureBar(TZor_Canvas& canvas, std::int32_t firstBar, TPageLineObject& system, std::int32_t lastBar);
    // The text a chord symbol is shown with: the chord before its "@"
    // transposed (in the song's key at bar 0; the chord attribute's
    // enharmonic switch for the score number flips the spelling side) and
    // written with its suffix; a text that does not parse is shown as it is.
    [[nodiscard]] std::string ChordDisplayText(const std::string& text, const TAttributeList* attributes,
                                               std::int32_t transposition, bool chordFont, bool sharpKey,
                                               bool german) const;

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

    // Call points of the bar symbols, lyrics, verses and chord names
    // (u_ScoreBase_pending.cpp): they draw nothing yet.
    void DrawPartSymbols(TZor_Canvas& c, std::uint8_t showNoteSymb);
    void DrawBarSymbols(TZor_Canvas& c, const TGraficCollection& list, bool foldTest, bool groupEnd);
    void DrawSlashBeats(TZor_Canvas& c, const TGraficCollection& list);
    void DrawBandBeatMarks(TZor_Canvas& c);
    void DrawTextLine(TZor_Canvas& c, const TStrCounterColl& list, int height, int lineOffset, bool chords);
    void DrawVerses(TZor_Canvas& c, int lineOffset);

    // Staff header and meter change of one staff (u_ScoreBase_pending.cpp
    // until the header drawing is merged).
    void DrawLineHeader(TZor_Canvas& c, int x, TPageLineTrackObject& staff, const TBarInfoObject& bar, int y,
                        bool firstOfSystem, bool showNames, bool longName);
    void DrawClefKeyMeter(TZor_Canvas& c, int x, bool header, std::uint16_t meter, std::int32_t barNumber,
                          bool insideLine, TPageLineTrackObject& staff, int lowerOffset, int y);
    // The note drawing of a staff (u_ScoreBase_pending.cpp until merged):
    // each draws the item at the cursor and moves tick past it.
    void DrawRestFill(TZor_Canvas& c, TBarNoteObject& notes, const TNotesWalkArgs& a, std::int32_t& tick,
                      int restOffset, int clearOffset, bool draw);
    void DrawSingleNote(TZor_Canvas& c, TBarNoteObject& notes, const TNotesWalkArgs& a, std::int32_t& tick);
    void DrawBeamGroup(TZor_Canvas& c, TBarNoteObject& notes, const TNotesWalkArgs& a, std::int32_t& tick,
                       bool fixedUnit);
    void DrawTupletGroup(TZor_Canvas& c, TBarNoteObject& notes, const TNotesWalkArgs& a, std::int32_t& tick,
                         int tupletKind);
    void DrawOpenBows(TZor_Canvas& c, TPageLineTrackObject& staff, int endX, std::int32_t endTick);

    // Which step of the walk drew what (tests): one line per call of the
    // note drawing, "rest", "note", "beam" or "tuplet" with the tick.
    std::vector<std::string>* WalkLog = nullptr;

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
    bool applyReplacingSymbol(const TLayerPass& pass);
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
    void applyBarSymbols(const TGraficCollection& symbols, std::int32_t offset, bool firstOfSystem,
                         std::int32_t printedNr, int staffKey);
    void registerTexts(TZor_Canvas& canvas, const TStrCounterColl& texts, int code, bool lyricTicks, int verse,
                       bool chordText, bool sharpKey);
    [[nodiscard]] TZor_Canvas& textCanvas(TZor_Canvas& output) const;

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
    std::vector<std::pair<const TMidiCounterColl*, std::unique_ptr<TSoundingIndex>>> m_sounding;
    int m_layoutDepth = 0;
    // Marks a layout call; the outermost one starts with no index.
    class TLayoutCall {
    public:
        explicit TLayoutCall(TScoreBase& view);
        ~TLayoutCall();
        TLayoutCall(const TLayoutCall&) = delete;
        TLayoutCall& operator=(const TLayoutCall&) = delete;

    private:
        TScoreBase& m_view;
    };
    // Per staff of the current system: the carried-note lists of its layers.
    std::vector<std::unique_ptr<TCarriedLayers>> m_carried;
    // Accordion rows and directions chosen by the layout, per song track.
    struct TTrackChoice {
        int Track = 0;
        TAccordionChoice Choice;
    };
    std::vector<TTrackChoice> m_accordion;
    // What the bar built last left for the next one: its meter (0 none)
    // and each staff's key (-1 none).
    std::uint16_t m_prevMeter = 0;
    std::vector<int> m_prevKeys;
    // Per staff during MeasureBar: the staff key and whether it is sharp.
    int m_staffKey = 0;
    bool m_sharpKey = false;
    // Which print tracks of the bar show these.
    bool m_anyLyrics = false, m_anyChords = false, m_anyGrips = false, m_anyVerses = false;
    bool m_chordFont = true, m_germanH = true;
    std::int32_t m_chordTranspose = 0;
    // The bar-content drawing's state of the bar drawn last.
    TBarContentState m_bar;
};
