/*
 * Shifts old key codes up by one, testing the range before narrowing to a byte.
 */
#include "render/u_RenderHelpers.h"

std::uint8_t UpgradeKeyCode(std::int32_t code)
{
    return code >= 1 && code <= 12 ? static_cast<std::uint8_t>(code + 1) : 0;
}
