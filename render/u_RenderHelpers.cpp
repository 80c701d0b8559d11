#include "render/u_RenderHelpers.h"

std::uint8_t UpgradeKeyCode(std::int32_t code)
{
    return code >= 1 && code <= 12 ? static_cast<std::uint8_t>(code + 1) : 0;
}

bool TextContains(std::string_view text, std::string_view part)
{
    return !text.empty() && !part.empty() && text.find(part) != std::string_view::npos;
}
