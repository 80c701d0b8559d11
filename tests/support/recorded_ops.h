#pragma once
// Helpers of the tests that read a recording canvas's operation log.

#include <algorithm>
#include <string>
#include <vector>

#include "Zor_Lib/zor_SVG.h"
#include "platform/plat_RecordingCanvas.h"

// Whether a logged line draws something (a text, line, shape or path)
// rather than changing the canvas state.
inline bool isDrawingOp(const std::string& line)
{
    for (const char* p : {"TextOut ", "TextOutRotated ", "LineTo ", "DrawLine", "Rectangle ", "FillRect ", "Polygon",
                          "FillPath", "Ellipse ", "Circle ", "Arc ", "StretchDraw "})
        if (line.rfind(p, 0) == 0)
            return true;
    return false;
}

// The logged lines that start with the prefix ("LineTo", "Rectangle" ...).
inline std::vector<std::string> opsStartingWith(const plat::RecordingCanvas& c, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const auto& l : c.Lines())
        if (l.rfind(prefix, 0) == 0)
            out.push_back(l);
    return out;
}

inline bool hasOp(const plat::RecordingCanvas& c, const std::string& line)
{
    return std::find(c.Lines().begin(), c.Lines().end(), line) != c.Lines().end();
}

// The same for the recording adapter of TZor_Canvas.
inline std::vector<std::string> opsStartingWith(const TRecord_Canvas& c, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const auto& l : c.Lines())
        if (l.rfind(prefix, 0) == 0)
            out.push_back(l);
    return out;
}

inline bool hasOp(const TRecord_Canvas& c, const std::string& line)
{
    return std::find(c.Lines().begin(), c.Lines().end(), line) != c.Lines().end();
}
