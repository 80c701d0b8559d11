/*
 * Builds, resets and copies the print settings of a layout and computes the values derived from
 * them. A section starts from SetDefaults, which the constructor calls, and CreateCopy carries it
 * over field by field, since plain copying is deleted. The lyric getters resolve an unset line to
 * a set one above it, and LyricBlockHeight applies the same inheritance while adding up lines.
 * SaveTrackHeights and RestoreTrackHeights move staff distances between the working fields of each
 * track and one of two stored sets. SystemDistanceBase turns the system distance into the base
 * that the binary form stores.
 */
#include "layout/u_PrintSection.h"

#include <cmath>

#include "Zor_Lib/zor_checked.h"

namespace {

bool lineIndexOk(int n) { return n >= 1 && n <= LyricLines; }

// The highest set line at or above line n (1-based), line 1 when none.
int effectiveLine(const TPrintSectionData& s, int n)
{
    for (int k = n; k >= 2; --k)
        if (s.SLIsSetArray[static_cast<std::size_t>(k - 1)])
            return k;
    return 1;
}

void replaceFirst120(std::string& text, std::int32_t tempo)
{
    // Only the first "120" is replaced; a text without one stays as it is.
    const std::size_t p = text.find("120");
    if (p != std::string::npos)
        text.replace(p, 3, std::to_string(tempo));
}

} // namespace

TPrintSectionData::TPrintSectionData(std::string name)
{
    // SetDefaults writes Name too, so the given name has to be stored after it.
    SetDefaults();
    Name = std::move(name);
}

TPrintSectionData::~TPrintSectionData() = default;
TPrintSectionData::TPrintSectionData(TPrintSectionData&&) noexcept = default;
TPrintSectionData& TPrintSectionData::operator=(TPrintSectionData&&) noexcept = default;

// The text form leaves out values equal to their default, and settingsKeys and textKeys repeat the
// numbers and texts set here. A default changed here must change there as well, or a left-out line
// reads back as another value. The named fonts need no second change, as textKeys takes their
// defaults from a fresh section.
void TPrintSectionData::SetDefaults()
{
    const bool group = GroupAllways;
    std::unique_ptr<TPrintTrackList> tracks = std::move(PrintTracks);
    Name = "Main";
    PartNr = 0;
    Ti1.clear();
    TeL1.clear();
    TeL2 = "Tempo:";
    TeR1 = "Words and Music by";
    TeR2.clear();
    Ti2.clear();
    Ti3.clear();
    TiNext.clear();
    TitelAllign = 1;
    xFirstS = xNextPageS = 0;
    FirstHH = 591;
    NextHH = 236;
    FoodHigh = 236;
    Fooder = "Printed by Korvane";
    PageString = "Seite";
    PageNumOn = false;
    SpaceTop = 212;
    SpaceBottom = 188;
    NotSize = 2.0;
    NotSpace = 1;
    yToNextSys = 100;
    FreeLDiv = false;
    BarsPLine = 4;
    NumTyp = 1;
    NumFrame = false;
    MFonts = "Arial";
    MFontStyle = 0;
    MT = {"Arial", 0, 168};
    C = {"Orv5a Chords", 0, 42};
    L = {"Arial", 0, 30};
    K = {"Arial", 0, 72};
    TNr = {"Arial", 0, 28};
    PN = {"Arial", 0, 36};
    TkN = {"Arial", 0, 36};
    FTkT = {"Arial", 0, 30};
    FT = {"Arial", 0, 30};
    FSet = {"Times New Roman", 0, 24};
    Harm = {"Orv6 Harmonika", 0, 30};
    Tvb = {"Orv6 Tarvo", 0, 30};
    TAB = {"Arial", 0, 24};
    SLFontNameArray.fill("Arial");
    SLStyleArray.fill(0);
    SLHighArray.fill(30);
    SLFactorArray.fill(100);
    SLIsSetArray.fill(false);
    SLIsSetArray[0] = true;
    TeL1ZorF = TeL2ZorF = false;
    SwingOn = false;
    SwingTyp = 0;
    NoteMin = 2;
    NoteBest = 1;
    Auft = false;
    Aufte = 2;
    Auftn = 0;
    Schluss = false;
    Schlusse = 2;
    Schlussn = 0;
    Schlussl = false;
    TFirstPage = TNextPage = TAllways = false;
    FirstEmpty = EndRound = EndAllays = StartOpen = false;
    NEasy = NEasy_Half = NEasy_P4B = NEasy_P4O = NEasy_4M = NEasy_8M = false;
    NGroup = NGroup_2B = false;
    NBInBeam = NBInMid = NBInStart = false;
    NSplit3 = NDouble = false;
    AllaBreve = false;
    AllaBreveKind = 8;
    LineW = 1.5;
    NeckLW = 2.0;
    BarLW = 3.0;
    BeamH = 10.0;
    PressH = 7.0;
    HarmCBDistance = 0;
    GroupAllways = group;
    PrintTracks = std::move(tracks);
}

// ReadFromText reads into such a copy and moves it over the section. A new field must therefore be
// added here, or a text that does not mention it would reset it to its default.
std::unique_ptr<TPrintSectionData> TPrintSectionData::CreateCopy(const TPrintSectionData& s)
{
    auto c = std::make_unique<TPrintSectionData>(s.Name);
    c->PartNr = s.PartNr;
    c->Ti1 = s.Ti1;
    c->TeL1 = s.TeL1;
    c->TeL2 = s.TeL2;
    c->TeR1 = s.TeR1;
    c->TeR2 = s.TeR2;
    c->Ti2 = s.Ti2;
    c->Ti3 = s.Ti3;
    c->TiNext = s.TiNext;
    c->TitelAllign = s.TitelAllign;
    // A section without a track list gives a copy without one. ReadFromText relies on this to tell
    // whether a track block was read.
    if (s.PrintTracks)
        c->PrintTracks = std::make_unique<TPrintTrackList>(*s.PrintTracks);
    c->xFirstS = s.xFirstS;
    c->xNextPageS = s.xNextPageS;
    c->FirstHH = s.FirstHH;
    c->NextHH = s.NextHH;
    c->FoodHigh = s.FoodHigh;
    c->Fooder = s.Fooder;
    c->PageString = s.PageString;
    c->PageNumOn = s.PageNumOn;
    c->SpaceTop = s.SpaceTop;
    c->SpaceBottom = s.SpaceBottom;
    c->NotSize = s.NotSize;
    c->NotSpace = s.NotSpace;
    c->yToNextSys = s.yToNextSys;
    c->FreeLDiv = s.FreeLDiv;
    c->BarsPLine = s.BarsPLine;
    c->NumTyp = s.NumTyp;
    c->NumFrame = s.NumFrame;
    c->MFonts = s.MFonts;
    c->MFontStyle = s.MFontStyle;
    c->MT = s.MT;
    c->C = s.C;
    c->L = s.L;
    c->K = s.K;
    c->TNr = s.TNr;
    c->PN = s.PN;
    c->TkN = s.TkN;
    c->FTkT = s.FTkT;
    c->FT = s.FT;
    c->FSet = s.FSet;
    c->Harm = s.Harm;
    c->Tvb = s.Tvb;
    c->TAB = s.TAB;
    c->SLFontNameArray = s.SLFontNameArray;
    c->SLStyleArray = s.SLStyleArray;
    c->SLHighArray = s.SLHighArray;
    c->SLFactorArray = s.SLFactorArray;
    c->SLIsSetArray = s.SLIsSetArray;
    c->TeL1ZorF = s.TeL1ZorF;
    c->TeL2ZorF = s.TeL2ZorF;
    c->SwingOn = s.SwingOn;
    c->SwingTyp = s.SwingTyp;
    c->NoteMin = s.NoteMin;
    c->NoteBest = s.NoteBest;
    c->Auft = s.Auft;
    c->Aufte = s.Aufte;
    c->Auftn = s.Auftn;
    c->Schluss = s.Schluss;
    c->Schlusse = s.Schlusse;
    c->Schlussn = s.Schlussn;
    c->Schlussl = s.Schlussl;
    c->TFirstPage = s.TFirstPage;
    c->TNextPage = s.TNextPage;
    c->TAllways = s.TAllways;
    c->FirstEmpty = s.FirstEmpty;
    c->EndRound = s.EndRound;
    c->EndAllays = s.EndAllays;
    c->StartOpen = s.StartOpen;
    c->GroupAllways = s.GroupAllways;
    c->NEasy = s.NEasy;
    c->NEasy_Half = s.NEasy_Half;
    c->NEasy_P4B = s.NEasy_P4B;
    c->NEasy_P4O = s.NEasy_P4O;
    c->NEasy_4M = s.NEasy_4M;
    c->NEasy_8M = s.NEasy_8M;
    c->NGroup = s.NGroup;
    c->NGroup_2B = s.NGroup_2B;
    c->NBInBeam = s.NBInBeam;
    c->NBInMid = s.NBInMid;
    c->NBInStart = s.NBInStart;
    c->NSplit3 = s.NSplit3;
    c->NDouble = s.NDouble;
    c->AllaBreve = s.AllaBreve;
    c->AllaBreveKind = s.AllaBreveKind;
    c->LineW = s.LineW;
    c->NeckLW = s.NeckLW;
    c->BarLW = s.BarLW;
    c->BeamH = s.BeamH;
    c->PressH = s.PressH;
    c->HarmCBDistance = s.HarmCBDistance;
    return c;
}

// pageSet picks the stored set: the y fields when true, the LEy fields when false; the other set
// is not touched. Top and TrackH are not saved, because RestoreTrackHeights works them out again.
void TPrintSectionData::SaveTrackHeights(bool pageSet)
{
    if (!PrintTracks)
        return;
    for (const auto& t : *PrintTracks) {
        if (pageSet) {
            t->yFirst = t->DistTop;
            t->yNext = t->DistBottom;
            t->ySec = t->DistSplit;
            t->yText = t->DistText;
            t->yChord = t->DistChord;
        } else {
            t->LEyFirst = t->DistTop;
            t->LEyNext = t->DistBottom;
            t->LEySec = t->DistSplit;
            t->LEyText = t->DistText;
            t->LeyChord = t->DistChord;
        }
    }
}

// Staffs are stacked in list order from 0, each Top being the sum of the heights before it.
// DistTop 40 and DistBottom 60 give TrackH 100, so the next staff starts at 100; a two-staff kind
// with DistSplit 50 would push it to 150. DistText and DistChord add no height.
void TPrintSectionData::RestoreTrackHeights(bool pageSet)
{
    if (!PrintTracks)
        return;
    std::int32_t y = 0;
    for (const auto& t : *PrintTracks) {
        t->Top = y;
        t->DistTop = pageSet ? t->yFirst : t->LEyFirst;
        t->DistBottom = pageSet ? t->yNext : t->LEyNext;
        t->DistSplit = pageSet ? t->ySec : t->LEySec;
        t->DistText = pageSet ? t->yText : t->LEyText;
        t->DistChord = pageSet ? t->yChord : t->LeyChord;
        t->TrackH = zor::checkedAdd(t->DistTop, t->DistBottom);
        if (IsTwoStaffKind(t->KeyType))
            t->TrackH = zor::checkedAdd(t->TrackH, t->DistSplit);
        y = zor::checkedAdd(y, t->TrackH);
    }
}

std::string TPrintSectionData::GetLyricFontName(int n) const
{
    // A line number outside 1 to 5 gets the default face and does not touch the arrays.
    return lineIndexOk(n) ? SLFontNameArray[static_cast<std::size_t>(effectiveLine(*this, n) - 1)] : "Arial";
}

std::uint8_t TPrintSectionData::GetLyricFontStyle(int n) const
{
    return lineIndexOk(n) ? SLStyleArray[static_cast<std::size_t>(effectiveLine(*this, n) - 1)] : 0;
}

std::int32_t TPrintSectionData::GetLyricFontHeight(int n) const
{
    return lineIndexOk(n) ? SLHighArray[static_cast<std::size_t>(effectiveLine(*this, n) - 1)] : 30;
}

double TPrintSectionData::GetLyricLineScale(int n) const
{
    const int line = lineIndexOk(n) ? n : 1;
    return (SLFactorArray[static_cast<std::size_t>(line - 1)] + 50) / 100.0;
}

std::int32_t TPrintSectionData::LyricBlockHeight(int n, double zoom) const
{
    std::int32_t sum = 0;
    std::int32_t height = SLHighArray[0];
    double scale = GetLyricLineScale(1);
    for (int k = 1; k <= std::min(n, LyricLines); ++k) {
        if (k == 1 || SLIsSetArray[static_cast<std::size_t>(k - 1)]) {
            height = SLHighArray[static_cast<std::size_t>(k - 1)];
            scale = GetLyricLineScale(k);
        }
        // Each line is rounded before it is added, so the block is a sum of whole line heights.
        sum = zor::checkedAdd(sum, zor::checkedCast<std::int32_t>(zor::checkedRound(height * scale * zoom)));
    }
    return sum;
}

void TPrintSectionData::ClearTitleTexts()
{
    // Ti1 is not in the list and keeps its text.
    for (std::string* t : {&TeL1, &TeL2, &TeR1, &TeR2, &Ti2, &Ti3, &TiNext, &Fooder, &PageString})
        t->clear();
}

// TeL2 is tried only when TeL1 holds no "120". For tempo 96, "Tempo: 120" becomes "Tempo: 96", and
// a later call no longer finds a number to replace there.
void TPrintSectionData::SetTempoText(std::int32_t tempo)
{
    if (TeL1.find("120") != std::string::npos)
        replaceFirst120(TeL1, tempo);
    else
        replaceFirst120(TeL2, tempo);
}

// At yToNextSys 100 and NotSize 2.0 the guess is 33.3 and mid is 33. Base 33 gives 33 + 66 = 99
// (miss 1) and 34 gives 102 (miss 2), so 33 is returned and reads back as 99.
std::int32_t TPrintSectionData::SystemDistanceBase() const
{
    auto distance = [&](std::int64_t b) {
        return b + zor::checkedRound(static_cast<double>(b) * NotSize);
    };
    const double per = 1.0 + NotSize;
    // A NotSize near or below -1 would make the divisor zero or negative, so the distance itself
    // serves as the guess then.
    double guess = per > 0.01 ? yToNextSys / per : yToNextSys;
    // The limits leave room for the three steps either side of mid, so the result still fits 32
    // bits.
    guess = std::clamp(guess, -2147483000.0, 2147483000.0);
    const std::int64_t mid = std::llround(guess);
    std::int64_t best = mid;
    // -1 means no candidate has been measured yet, so the first one is taken.
    std::int64_t bestMiss = -1;
    for (std::int64_t b = mid - 3; b <= mid + 3; ++b) {
        const std::int64_t miss = std::llabs(distance(b) - yToNextSys);
        // The smallest miss; on a tie the base nearer the guess.
        if (bestMiss < 0 || miss < bestMiss || (miss == bestMiss && std::llabs(b - mid) < std::llabs(best - mid))) {
            best = b;
            bestMiss = miss;
        }
    }
    return zor::checkedCast<std::int32_t>(best);
}
