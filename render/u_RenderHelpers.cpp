#include "render/u_RenderHelpers.h"

#include "Zor_Lib/zor_checked.h"

bool TextContains(std::string_view text, std::string_view part)
{
    return !text.empty() && !part.empty() && text.find(part) != std::string_view::npos;
}

namespace {

// Pitch class to step within the octave and sharp flag.
constexpr std::int32_t StepOfClass[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
constexpr bool SharpOfClass[12] = {false, true, false, true, false, false, true, false, true, false, true, false};
constexpr std::int32_t KeyOfStep[7] = {0, 2, 4, 5, 7, 9, 11};

std::int32_t octaveShiftOfStaffKind(std::int32_t kind)
{
    switch (kind) {
    case 3:
    case 5:
    case 9: return 12;
    case 4: return -12;
    case 13: return 24;
    case 14: return -24;
    default: return 0;
    }
}

} // namespace

TDiatonicStep KeyToDiatonicStep(std::int32_t key, std::int32_t staffKind)
{
    const std::int32_t k = zor::checkedAdd(key, octaveShiftOfStaffKind(staffKind));
    if (k < 0 || k > 255)
        zor::throwOverflow("key of a staff step");
    const std::int32_t octave = k / 12 - 1 < 0 ? 0 : k / 12 - 1;
    return {StepOfClass[k % 12] + octave * 7, SharpOfClass[k % 12]};
}

std::int32_t DiatonicStepToKey(std::int32_t step)
{
    if (step < 0)
        zor::throwOverflow("negative staff step");
    const std::int32_t key = (step / 7) * 12 + 12 + KeyOfStep[step % 7];
    if (key > 255)
        zor::throwOverflow("key of a staff step");
    return key;
}
