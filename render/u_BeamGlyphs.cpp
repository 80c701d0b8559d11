#include "render/u_BeamGlyphs.h"

#include "Zor_Lib/zor_checked.h"

const TBeamGroupRecord EmptyBeamGroupRecord{};

int TBeamGroupRecord::index(int pos)
{
    if (pos < 1 || pos > MaxPositions)
        zor::throwIndex(static_cast<std::size_t>(pos < 0 ? 0 : pos), MaxPositions + 1);
    return pos - 1;
}

int StaffReference(std::int32_t staffKind)
{
    switch (staffKind) {
    case 2:
    case 5:
    case 10: return 270;
    case 6: return 330;
    case 7: return 310;
    default: return 390;
    }
}

int MiddleLineStep(std::int32_t staffKind)
{
    switch (staffKind) {
    case 2:
    case 5:
    case 10: return 22;
    case 6: return 28;
    case 7: return 26;
    default: return 34;
    }
}
