#pragma once
// Marker records that the notation drawing leaves in an SVG drawing target
// (kind 5): a tick and its x position with a text, so a page drawn as SVG
// can be linked back to the song.

#include <cstdint>
#include <string>

class TZor_Canvas;

class TSVG_BaseObject {
public:
    virtual ~TSVG_BaseObject() = default;
    std::int32_t Kind = 0;
};

class TSVG_MarkerObject : public TSVG_BaseObject {
public:
    TSVG_MarkerObject(std::int32_t tick, std::int32_t x, std::string text);   // Kind 6
    std::int32_t X = 0;
    std::int32_t Tick = 0;
    std::string Text;
};

// Appends a marker to the target's marker list; a target without one (every
// target that is not of kind 5) is left alone.
void AddSvgMarker(TZor_Canvas& target, std::int32_t tick, std::int32_t x, const std::string& text);
