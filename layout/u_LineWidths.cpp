/*
 * Holds the process-wide line measures and overwrites all five together from one of three sources:
 * the settings, a page section or the start-up constants. Nothing is merged, so the last call
 * decides what is drawn.
 */
#include "layout/u_LineWidths.h"

#include <algorithm>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "layout/u_PrintSection.h"

double StaffLineWidth = 1.5;
double StemWidth = 2.0;
double BarLineWidth = 3.0;
double BeamHeight = 10.0;
double PressBarHeight = 7.0;

const TLedgerRecord EmptyLedgerRecord{};

void LoadLineWidthSettings()
{
    if (!MainSettings)
        return;
    TConfigFile& c = *MainSettings;
    StaffLineWidth = c.GetReal(4008, 1.5);
    BarLineWidth = c.GetReal(4009, 3.0);
    StemWidth = c.GetReal(4010, 2.0);
    BeamHeight = std::max(c.GetReal(4011, 10.0), 3.0);
    PressBarHeight = c.GetReal(4012, 7.0);
}

void SetLineWidthsFromSection(const TPrintSectionData& section)
{
    // Without a settings store the section is ignored too, and the measures keep the values they
    // had.
    if (!MainSettings)
        return;
    StaffLineWidth = section.LineW;
    StemWidth = section.NeckLW;
    BarLineWidth = section.BarLW;
    BeamHeight = section.BeamH;
    PressBarHeight = section.PressH;
}

void ResetLineWidths()
{
    StaffLineWidth = 1.5;
    StemWidth = 2.0;
    BarLineWidth = 3.0;
    BeamHeight = 10.0;
    PressBarHeight = 7.0;
}
