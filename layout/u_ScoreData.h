#pragma once
// TScoreData: one score layout of a song, the printable form of its tracks
// (print section with its print tracks, printed-bar fields, page-wide
// symbols, stored system layouts, page size, margins and orientation).
// TPrintInfos: the print-settings record a new layout starts from.
//
// Pages and their systems are computed by the notation view (AddPage,
// SetCurrentPage); of them only each page's empty flag and free drawings
// are stored. Stored forms: record 260 (u_ScoreData_stream.cpp), the old
// record of document versions other than 4 and 5, and the "<ScoreData>"
// text block.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/u_LineInfo.h"
#include "layout/u_Page.h"
#include "layout/u_PrintFields.h"
#include "layout/u_PrintSection.h"
#include "model/u_GraficCollection.h"
#include "model/u_StrCounterColl.h"

class TReader;
class TWriter;
class TConfigFile;
class TTrackHeader;

class TPrintInfos {
public:
    explicit TPrintInfos(std::string name = "Noname") : Name(std::move(name)) {}
    std::string Name;
    double NoteSize = 2.0;
    // Staff distances and switches of new print tracks.
    std::int32_t yFirst = 90, yNext = 140, ySec = 145, yToNextSys = 100, yChord = 79, yText = 132;
    bool ShowKaraoke = true, ShowChords = true, ShowLyrics = true;
};

// Settings 1630 (default 85), 1631 (140), 1632 (160), 1608 (100), 1633
// (25), 1634 (100), 1671, 1670 (true) and 1672 (false) into the record.
void LoadTrackDefaults(TPrintInfos& infos);

class TScoreData {
public:
    // An empty layout of the kind with a print section "Main", the defaults
    // from the settings and the note size of the print infos.
    TScoreData(std::uint8_t kind, const TPrintInfos& infos);
    ~TScoreData();
    TScoreData(const TScoreData&) = delete;
    TScoreData& operator=(const TScoreData&) = delete;

    // Deep copy of pages (without systems), fields, symbols, chord texts,
    // stored system layouts and print section with the stored values; the
    // view state starts afresh.
    [[nodiscard]] static std::unique_ptr<TScoreData> CreateCopy(const TScoreData& source);

    void LoadDefaultsFromSettings(const TPrintInfos& infos);
    // A4 at 600 units per inch, margins 354/236/236/236, zoom 0, page type
    // 2, arrangement 1, portrait, and the print section's own defaults.
    void SetDefaultPage();
    // Ticks of the page-wide symbols and texts and of every print track's
    // symbols and texts times the factor.
    void ScaleTicks(double factor);
    // The print section's note size from the number of print tracks.
    void SetNoteScale();

    // ---- pages and systems (u_ScoreData_pages.cpp)
    // The page size, margins and arrangement given to the pages.
    void ApplyPageGeometry();
    [[nodiscard]] TPageObject* GetPage(int i) const;
    bool GetCurrentPageIndex(int& index) const;
    TPageObject* AddPage(std::int32_t firstBar, std::int32_t lastBar, std::int32_t startTick, std::int32_t endTick);
    [[nodiscard]] std::int32_t GetPageContentTop() const;
    // Page i current; the height left for systems of the usable height,
    // and SystemsPerPage. SetCurrentPage empties the voice layers of the
    // page that was current, ResetCurrentPage those of page i.
    std::int32_t SetCurrentPage(int i, std::int32_t height);
    std::int32_t ResetCurrentPage(int i, std::int32_t height);
    [[nodiscard]] int FindPageOfTick(std::int32_t tick) const;
    [[nodiscard]] TBarInfoObject* FindBarOfTick(std::int32_t tick) const;
    // 0 nothing, 1 top margin, 2 title header, 3 below the last system, 4 a
    // staff header (staffIndex), 5 a free drawing; page units of the
    // current page.
    [[nodiscard]] int HitTestPage(std::int32_t x, std::int32_t y, int& staffIndex) const;
    // The stored layout of system j of the page, created up to it.
    TLineInfoObject* GetLineInfo(const TPageObject* page, int j);
    // The stored layout of system j of the page; nullptr while it has none.
    [[nodiscard]] TLineInfoObject* FindLineInfo(const TPageObject* page, int j) const;
    // Stored layouts with no change, one staff entry per print track, added
    // until there are count of them.
    void AddLineInfos(int count);
    // The systems of all pages.
    [[nodiscard]] int SystemCount() const;
    // The index of system j of the page among all systems (the index of its
    // stored layout); -1 for a page not in the list.
    [[nodiscard]] int SystemIndex(const TPageObject* page, int j) const;
    void TrimLineInfos();
    void RelayoutAllStaffs();
    // The last bar layout of the system before it (over page ends).
    [[nodiscard]] TBarInfoObject* GetPreviousLineEnd(const TPageLineObject* system) const;
    // Ties open at the system's end collected per staff; ties of the
    // previous system (over a page end) carried into this one.
    bool FindOpenTiesAtLineEnd(TPageObject* page, TPageLineObject* system);
    bool CarryOpenTies(TPageObject* page, TPageLineObject* system);
    void CopyFlagFromPreviousLine(const void* system);
    // The laid-out note of the message on the page and system of the tick.
    [[nodiscard]] TNoteItem* FindNoteAt(std::int32_t trackNumber, int staffIndex, const TMidiMsg& message,
                                        std::int32_t tick, std::int32_t sourceTick,
                                        TPrintTrackObject** printTrack = nullptr) const;
    // Print tracks added for song tracks shown in the score, removed for
    // unused tracks, and the printed bars fitted to the song's end.
    bool SyncWithTracks(std::vector<std::unique_ptr<TTrackHeader>>& headers, bool apply);

    [[nodiscard]] std::string GetPrintTrackName(int i) const;
    [[nodiscard]] std::int32_t GetPrintTrackNumber(int i) const;
    [[nodiscard]] int FindPrintTrack(std::int32_t trackNumber) const;
    [[nodiscard]] TPrintTrackList& PrintTracks() const { return *PrintSection->PrintTracks; }

    // "$VS:" then "$TS:" inserted at the front of the meta list (tick 0,
    // meta type 1); nothing without a print section.
    void WriteTrackViewMeta(TMetaStrCounterColl& meta) const;
    // True when there is no "$TS:" text; otherwise its comma list goes to
    // trackList. A "$VS:" text of at least 32 characters sets the view
    // switches of the print section.
    bool ReadTrackViewMeta(const TMetaStrCounterColl& meta, std::string& trackList);

    // Stored forms (u_ScoreData_stream.cpp). Readers raise the reader's
    // error on damaged input (a page size of 0 or less, negative margins).
    void WriteToStream(TWriter& w) const;
    [[nodiscard]] static std::unique_ptr<TScoreData> CreateFromStream(TReader& r);
    [[nodiscard]] static std::unique_ptr<TScoreData> CreateFromOldStream(TReader& r);
    void WriteToText(std::vector<std::string>& lines, const std::string& indent) const;
    void ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endTag);

    std::uint8_t ScoreType = 5;
    std::unique_ptr<TPrintSectionData> PrintSection;
    TFieldCollection Fields;
    TGraficCollection GlobalGrafics;
    TLineInfoList LineInfos;
    TPageList Pages;
    TPageObject* CurrentPage = nullptr; // one of Pages, not owned
    std::int32_t SystemsPerPage = 1;
    std::int32_t SystemHeight = 0;
    std::unique_ptr<TStrCounterColl> ChordTexts;
    std::int32_t Zoom = 2;
    std::int32_t ScrollX = 0, ScrollY = 0;
    std::int32_t PT = 2;
    std::uint8_t Layout = 1;
    std::int32_t PWith = 4960, PHeight = 7016;
    std::int32_t LineIndent = 0;
    bool Portrait = true;
    std::int32_t TM = 354, BM = 236, LM = 236, RM = 236;
    bool PaintEnabled = false;
    std::int32_t CurrentStaff = 0;
    double ZoomFactor = 1.0;
    bool CenterOnOpen = true;

private:
    // The font, lyric-line, ending and line-width values an old record
    // takes from the settings.
    void deriveOldRecordValues();
    // View state after loading.
    void afterRead();
    [[nodiscard]] bool isFirstPage(int i) const;
};

