#pragma once
// The print section of a score layout: page heads and feet, system spacing,
// the notation rules the rendering applies when it turns MIDI into notation,
// line widths, fifteen named fonts, five lyric-line fonts and the print track
// list of the layout's staffs.
//
// Sources: u_PrintSection.cpp (defaults, lyric-line fonts, staff distances,
// texts), u_PrintSection_stream.cpp (binary form and tagged text form).
//
// What the stored forms lose: the binary form keeps lyric line 1 only (its
// font is given to all five lines) and the system distance as a base b from
// which the reader computes b + round(b * NotSize), so only values of that
// form come back (at NotSize 2.0 multiples of 3). The text form keeps both.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/u_PrintTrack.h"

class TReader;
class TWriter;

// One named font of the section: face, style bits and height.
struct TSectionFont {
    std::string FontName = "Arial";
    std::uint8_t Style = 0;
    std::int32_t High = 30;
    friend bool operator==(const TSectionFont&, const TSectionFont&) = default;
};

inline constexpr int LyricLines = 5;

class TPrintSectionData {
public:
    // Name set, PartNr 0, every default; the owner creates the track list.
    explicit TPrintSectionData(std::string name = "Main");
    ~TPrintSectionData();
    TPrintSectionData(const TPrintSectionData&) = delete;
    TPrintSectionData& operator=(const TPrintSectionData&) = delete;
    TPrintSectionData(TPrintSectionData&&) noexcept;
    TPrintSectionData& operator=(TPrintSectionData&&) noexcept;
    [[nodiscard]] static std::unique_ptr<TPrintSectionData> CreateCopy(const TPrintSectionData& source);

    // Every field of the section except GroupAllways and the print tracks.
    void SetDefaults();
    void SaveTrackHeights(bool pageSet);
    void RestoreTrackHeights(bool pageSet);

    // Lyric line n (1 to 5) takes the font of the highest set line at or above it.
    [[nodiscard]] std::string GetLyricFontName(int n) const;
    [[nodiscard]] std::uint8_t GetLyricFontStyle(int n) const;
    [[nodiscard]] std::int32_t GetLyricFontHeight(int n) const;
    [[nodiscard]] double GetLyricLineScale(int n) const;
    [[nodiscard]] std::int32_t LyricBlockHeight(int n, double zoom) const;

    void ClearTitleTexts();
    void SetTempoText(std::int32_t tempo);

    // The base b stored for the system distance: b + round(b * NotSize)
    // gives yToNextSys back, or comes closest.
    [[nodiscard]] std::int32_t SystemDistanceBase() const;

    void WriteToStream(TWriter& w) const;
    // Raises the project error on damaged input (a NaN or infinite real
    // among them).
    [[nodiscard]] static std::unique_ptr<TPrintSectionData> CreateFromReader(TReader& r);
    void WriteToText(std::vector<std::string>& lines, const std::string& indent) const;
    // The lines after index up to the one holding the end tag (index left
    // there); the caller sets the defaults first. On damaged lines the
    // reader's error, the section and index unchanged.
    void ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endTag);

    std::string Name;
    std::int32_t PartNr = 0;
    std::string Ti1, TeL1, TeL2, TeR1, TeR2, Ti2, Ti3, TiNext;
    std::uint8_t TitelAllign = 1;
    std::unique_ptr<TPrintTrackList> PrintTracks;
    std::int32_t xFirstS = 0, xNextPageS = 0;
    std::int32_t FirstHH = 591, NextHH = 236, FoodHigh = 236;
    std::string Fooder, PageString;
    bool PageNumOn = false;
    std::int32_t SpaceTop = 212, SpaceBottom = 188;
    double NotSize = 2.0;
    std::uint8_t NotSpace = 1;
    std::int32_t yToNextSys = 100;
    bool FreeLDiv = false;
    std::int32_t BarsPLine = 4;
    std::uint8_t NumTyp = 1;
    bool NumFrame = false;
    std::string MFonts = "Arial";
    std::uint8_t MFontStyle = 0;
    // Title, chord, karaoke, comment, bar-number, part-name and staff-name
    // fonts; free staff text, free text, fingering, accordion, accordion text
    // and tablature fonts. Their text keys are the prefix and "FontName=",
    // "Style=", "High=" ("FSetFont=" for the fingering face).
    TSectionFont MT, C, L, K, TNr, PN, TkN, FTkT, FT, FSet, Harm, Tvb, TAB;
    std::array<std::string, LyricLines> SLFontNameArray;
    std::array<std::uint8_t, LyricLines> SLStyleArray{};
    std::array<std::int32_t, LyricLines> SLHighArray{};
    std::array<std::int32_t, LyricLines> SLFactorArray{};
    std::array<bool, LyricLines> SLIsSetArray{};
    bool TeL1ZorF = false, TeL2ZorF = false;
    bool SwingOn = false;
    std::int32_t SwingTyp = 0;
    std::uint8_t NoteMin = 2, NoteBest = 1;
    bool Auft = false;
    std::int32_t Aufte = 2, Auftn = 0;
    bool Schluss = false;
    std::int32_t Schlusse = 2, Schlussn = 0;
    bool Schlussl = false;
    bool TFirstPage = false, TNextPage = false, TAllways = false;
    bool FirstEmpty = false, EndRound = false, EndAllays = false, StartOpen = false;
    bool GroupAllways = false;
    bool NEasy = false, NEasy_Half = false, NEasy_P4B = false, NEasy_P4O = false, NEasy_4M = false, NEasy_8M = false;
    bool NGroup = false, NGroup_2B = false;
    bool NBInBeam = false, NBInMid = false, NBInStart = false;
    bool NSplit3 = false, NDouble = false;
    bool AllaBreve = false;
    std::uint8_t AllaBreveKind = 8;
    double LineW = 1.5, NeckLW = 2.0, BarLW = 3.0, BeamH = 10.0, PressH = 7.0;
    std::int32_t HarmCBDistance = 0;

private:
    void readText(const std::vector<std::string>& lines, int& index, const std::string& endTag);
};
