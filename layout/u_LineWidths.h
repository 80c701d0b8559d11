#pragma once
// Unit u_LineWidths: the five line measures every drawing routine of the
// notation uses, in page units (1/600 inch): staff lines, stems, bar lines,
// beam height and the push bar of accordion tablature. Process-wide: they
// hold the settings values from start-up (LoadLineWidthSettings) until the
// first page line is drawn, then the values of the score drawn last
// (SetLineWidthsFromSection at the start of every page line). Qt-free.

#include <array>
#include <cstdint>

class TPrintSectionData;

extern double StaffLineWidth;   // settings 4008, default 1.5, section LineW
extern double StemWidth;        // 4010, 2.0, NeckLW
extern double BarLineWidth;     // 4009, 3.0, BarLW
extern double BeamHeight;       // 4011, 10.0 and at least 3.0 from the settings, BeamH
extern double PressBarHeight;   // 4012, 7.0, PressH

// The zero-filled ledger record (ten integers) the chord drawing copies to
// start its working record.
using TLedgerRecord = std::array<std::int32_t, 10>;
extern const TLedgerRecord EmptyLedgerRecord;

// With a settings store: the five items as reals (absent items are added
// with their defaults); a beam height below 3.0 becomes 3.0.
void LoadLineWidthSettings();
// With a settings store: the section's five values, unchecked, so a score
// may draw thinner beams than the settings allow.
void SetLineWidthsFromSection(const TPrintSectionData& section);
// The start-up values (tests).
void ResetLineWidths();
