#pragma once
// TScoreData: one score layout of a song, the printable form of its tracks
// (print section with its print tracks, printed-bar fields, page-wide
// symbols, stored system layouts, page size, margins and orientation).
// TPrintInfos: the print-settings record a new layout starts from.
//
// This unit holds the layout as far as the song needs it: creation with
// its defaults, the page defaults, tick scaling, the note scale, the
// print-track lookups and the "$TS:"/"$VS:" meta texts. Pages are computed
// by the notation view. The stored forms (record 260, the old record and
// the "<ScoreData>" text) raise the project error until they exist, so a
// song holding a layout cannot be written or read half.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/u_LineInfo.h"
#include "layout/u_PrintFields.h"
#include "layout/u_PrintSection.h"
#include "model/u_GraficCollection.h"
#include "model/u_StrCounterColl.h"

class TReader;
class TWriter;
class TConfigFile;

class TPrintInfos {
public:
    explicit TPrintInfos(std::string name = "Noname") : Name(std::move(name)) {}
    std::string Name;
    double NoteSize = 2.0;
    // Staff distances and switches of new print tracks.
    std::int32_t yFirst = 90, yNext = 140, ySec = 145, yToNextSys = 100, yChord = 79, yText = 132;
    bool ShowKaraoke = true, ShowChords = true, ShowLyrics = true;
};

// Settings 1630, 1631, 1632, 1608, 1633, 1634, 1671, 1670 and 1672 into the
// record used for new songs.
void LoadTrackDefaults(TPrintInfos& infos);

class TScoreData {
public:
    // An empty layout of the kind with a print section "Main", the defaults
    // from the settings and the note size of the print infos.
    TScoreData(std::uint8_t kind, const TPrintInfos& infos);
    ~TScoreData();
    TScoreData(const TScoreData&) = delete;
    TScoreData& operator=(const TScoreData&) = delete;

    void LoadDefaultsFromSettings(const TPrintInfos& infos);
    // A4 at 600 units per inch, margins 354/236/236/236, zoom 0, page type
    // 2, arrangement 1, portrait, and the print section's own defaults.
    void SetDefaultPage();
    // Ticks of the page-wide symbols and texts and of every print track's
    // symbols and texts times the factor.
    void ScaleTicks(double factor);
    // The print section's note size from the number of print tracks.
    void SetNoteScale();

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

    // Stored forms: not available yet; each raises the project error.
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
};

// The layout preset of that index of "Layout.ini" applied to the layout.
// No presets are read yet: the layout keeps its values and the name is left
// as it is; the result says whether a preset was applied.
bool LoadScoreLayout(int index, TScoreData& layout, std::string& name);
