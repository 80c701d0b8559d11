/*
 * Builds, resets, copies, compares and range-limits an accordion layout, and turns a note's
 * velocity back into row and bellows direction. The fields are public and two groups of them are
 * derived: VelocityCodes from Velocitybase, ReiheTasten and ReiheVersatz from the Druck and Zug
 * tables. A change to the source fields does not refresh them, so UpdateVelocityCodes or
 * CountButtons has to run afterwards. ResetToDefaults touches neither group. In the treble tables
 * key 0 marks a direction without a key.
 */
#include "accordion/zor_Harmonica.h"

#include <algorithm>

#include "model/u_InstrLib.h"

namespace {

// Display offset base of a treble row: the button column its first button
// sits in when the row is drawn.
int rowOffsetBase(int r) { return r == 1 ? 7 : (r <= 3 ? 6 : 5); }

bool trebleButtonUsed(const THarmonicaLayout& l, int r, int j) { return l.Druck[r][j] != 0 || l.Zug[r][j] != 0; }

// An outside value becomes 0 rather than the nearest bound: 130 turns into "no key", where 127
// would be a key that counts as used.
std::int32_t keyInRange(std::int32_t k) { return k >= 0 && k <= 127 ? k : 0; }

} // namespace

THarmonicaLayout::THarmonicaLayout(std::string name) : Name(std::move(name))
{
    SetDefaultBassTexts();
    for (int r = 3; r <= HarmBassRows; ++r)
        for (int b = 1; b <= HarmBassButtons; ++b)
            BassText[r][b].assign(1, ' ');
    DeviceName.fill(DefaultOutDeviceName);
    FamilyName.fill("Organ");
    InstrName.fill("Tango Accordion");
    // Needs Velocitybase, which its member default has already set to 100.
    UpdateVelocityCodes();
}

std::unique_ptr<THarmonicaLayout> THarmonicaLayout::CreateEmpty()
{
    // The tag constructor is private, out of reach of make_unique. It still applies the member
    // defaults, so the nonzero ones are cleared below.
    auto l = std::unique_ptr<THarmonicaLayout>(new THarmonicaLayout(EmptyTag{}));
    l->nDiskantRow = 0;
    l->ReiheTasten.fill(0);
    l->ReiheVersatz.fill(0);
    l->nBassRow = 0;
    l->nBass.fill(0);
    l->BassDelta = 0;
    l->Basschannel = l->Chordchannel = l->Velocitybase = 0;
    l->Pausen = false;
    l->SpaceBassChord = 0;
    l->SpareBytes.fill(0);
    l->DiskantVolume = l->AkkordVolume = l->BassVolume = 0;
    return l;
}

std::unique_ptr<THarmonicaLayout> THarmonicaLayout::CreateCopy() const
{
    auto l = std::make_unique<THarmonicaLayout>(*this);
    // If the source's Velocitybase was changed without an update, the copy gets fresh codes and
    // Equals reports a difference.
    l->UpdateVelocityCodes();
    return l;
}

void THarmonicaLayout::ResetToDefaults()
{
    nDiskantRow = 3;
    for (auto& row : Druck)
        row.fill(0);
    for (auto& row : Zug)
        row.fill(0);
    for (auto& row : BassIsChord)
        row.fill(false);
    for (auto* t : {&BassDruck, &BassZug})
        for (auto& row : *t)
            for (auto& keys : row)
                keys.fill(0);
    // Rewrites rows 1 and 2 only; labels of rows 3 to 6 and all of BassTextExt stay.
    SetDefaultBassTexts();
    nBass[1] = 8;
    nBass[2] = 7;
    nBassRow = 2;
    BassDelta = 1;
    DiskantVolume = 110;
    AkkordVolume = 70;
    BassVolume = 80;
    Taktstriche = false;
    Pausen = true;
    Hollerand = false;
    ShowSpezHeader = false;
    AlternateScore = false;
    CapitelLetterDown = false;
    SpaceBassChord = 80;
    DruckBalkenDelta = 0;
    SpareFlag = false;
    SpareBytes = {0, 2, 1, 4, 6, 13};
    DeviceName.fill(DefaultOutDeviceName);
    FamilyName.fill("Organ");
    // The constructor sets "Tango Accordion" here, so a reset layout does not equal a newly
    // constructed one.
    InstrName.fill("Harmonica");
}

void THarmonicaLayout::SetDefaultBassTexts()
{
    static const char row1[] = "gGcCfFbBsE";
    static const char row2[] = "WeEaAdDgG?";
    for (int b = 1; b <= HarmBassButtons; ++b) {
        BassText[1][b] = b <= 10 ? std::string(1, row1[b - 1]) : " ";
        BassText[2][b] = b <= 10 ? std::string(1, row2[b - 1]) : " ";
    }
}

void THarmonicaLayout::UpdateVelocityCodes()
{
    // The last four offsets repeat 4 to 7, so a code alone does not tell a bass row from treble
    // row 3 or 4. With base 100, codes 4 and 10 are both 96.
    static const int offsets[14] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 4, 5, 6, 7};
    // The limit is applied to the signed difference before the cast; base 5 minus 9 would
    // otherwise wrap to 252.
    for (int i = 0; i < 14; ++i)
        VelocityCodes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::max(0, Velocitybase - offsets[i]));
}

// Works from the first and last used button. In row 1 with buttons 3 to 13 used, offset is 2 and
// count 14, giving 14 - 2 - 1 = 11 buttons and a display offset of 7 - 2 = 5. Gaps between them
// are counted too.
void THarmonicaLayout::CountButtons()
{
    for (int r = 1; r <= HarmTrebleRows; ++r) {
        const bool inUse = r <= nDiskantRow;
        std::int32_t offset = 0;
        if (inUse) {
            offset = HarmTrebleKeys;
            for (int j = 1; j <= HarmTrebleKeys; ++j)
                if (trebleButtonUsed(*this, r, j)) {
                    offset = j - 1;
                    break;
                }
        }
        std::int32_t count = HarmTrebleKeys;
        if (!inUse) {
            count = 0;
        } else {
            count = 1;
            for (int j = HarmTrebleKeys; j >= 1; --j)
                if (trebleButtonUsed(*this, r, j)) {
                    count = j + 1;
                    break;
                }
        }
        // Rows 4 and 5 beyond nDiskantRow skip this and keep 0 for both values.
        if (r <= 3 || inUse) {
            count = count - offset - 1;
            offset = rowOffsetBase(r) - offset;
        }
        ReiheTasten[r] = count;
        ReiheVersatz[r] = offset;
    }
}

bool THarmonicaLayout::Equals(const THarmonicaLayout& o) const
{
    if (Name != o.Name || nDiskantRow != o.nDiskantRow || ReiheTasten != o.ReiheTasten ||
        ReiheVersatz != o.ReiheVersatz || Druck != o.Druck || Zug != o.Zug || nBass != o.nBass ||
        nBassRow != o.nBassRow || BassDelta != o.BassDelta || Basschannel != o.Basschannel ||
        Chordchannel != o.Chordchannel || Velocitybase != o.Velocitybase || SubName != o.SubName ||
        VelocityCodes != o.VelocityCodes)
        return false;
    // The counts are known to be equal in both layouts by now; the clamp keeps the indexes inside
    // the tables if clampToTables has not run.
    const int rows = std::clamp(nBassRow, 0, HarmBassRows);
    for (int r = 1; r <= rows; ++r) {
        const int buttons = std::clamp(nBass[r], 0, HarmBassButtons);
        for (int b = 1; b <= buttons; ++b) {
            if (BassIsChord[r][b] != o.BassIsChord[r][b] || BassText[r][b] != o.BassText[r][b] ||
                BassTextExt[r][b] != o.BassTextExt[r][b])
                return false;
            for (int k = 1; k <= HarmBassKeys; ++k)
                if (BassDruck[r][k][b] != o.BassDruck[r][k][b] || BassZug[r][k][b] != o.BassZug[r][k][b])
                    return false;
        }
    }
    return DiskantVolume == o.DiskantVolume && AkkordVolume == o.AkkordVolume && BassVolume == o.BassVolume &&
           Taktstriche == o.Taktstriche && Pausen == o.Pausen && Hollerand == o.Hollerand &&
           SpaceBassChord == o.SpaceBassChord && DruckBalkenDelta == o.DruckBalkenDelta &&
           ShowSpezHeader == o.ShowSpezHeader && AlternateScore == o.AlternateScore &&
           CapitelLetterDown == o.CapitelLetterDown && SpareBytes == o.SpareBytes && DeviceName == o.DeviceName &&
           FamilyName == o.FamilyName && InstrName == o.InstrName;
}

void THarmonicaLayout::clampToTables()
{
    nDiskantRow = std::clamp(nDiskantRow, 0, HarmTrebleRows);
    nBassRow = std::clamp(nBassRow, 0, HarmBassRows);
    for (auto& n : nBass)
        n = std::clamp(n, 0, HarmBassButtons);
    for (auto* t : {&Druck, &Zug})
        for (auto& row : *t)
            for (auto& k : row)
                k = keyInRange(k);
    for (auto* t : {&BassDruck, &BassZug})
        for (auto& row : *t)
            for (auto& keys : row)
                for (auto& k : keys)
                    k = keyInRange(k);
}

void AccordionDecodeVelocity(const THarmonicaLayout& layout, std::uint8_t /*key*/, std::uint8_t velocity,
                             std::uint8_t& row, bool& push)
{
    // This result also stands for velocities outside the eight codes, so callers cannot tell those
    // from row 0 push.
    row = 0;
    push = true;
    // Distance below the base: even = pull, odd = push, rows 1 to 4. A base
    // below 7 leaves codes under 0 that no velocity reaches.
    const int d = layout.Velocitybase - velocity;
    if (d < 0 || d > 7)
        return;
    // With base 100, velocity 95 gives d = 5: row 2, push. A d of 1 is row 0 push, already set
    // above.
    if (d != 1) {
        row = static_cast<std::uint8_t>(d / 2);
        push = (d % 2) == 1;
    }
}
