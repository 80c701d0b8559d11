/*
 * Builds marker records and hands each one over as a unique_ptr, so the list that the drawing
 * target offers owns it from then on.
 */
#include "Zor_Lib/zor_SVGObjects.h"

#include <memory>

#include "Zor_Lib/zor_SVG.h"

TSVG_MarkerObject::TSVG_MarkerObject(std::int32_t tick, std::int32_t x, std::string text)
    : X(x), Tick(tick), Text(std::move(text))
{
    Kind = 6;
}

void AddSvgMarker(TZor_Canvas& target, std::int32_t tick, std::int32_t x, const std::string& text)
{
    if (TZorList<TSVG_BaseObject>* list = target.SvgMarkers())
        list->Add(std::make_unique<TSVG_MarkerObject>(tick, x, text));
}
