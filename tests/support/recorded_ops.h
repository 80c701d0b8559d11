#pragma once
// Helpers of the tests that read a recording canvas's operation log.

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/zor_SVG.h"
#include "platform/plat_MusicFont.h"
#include "platform/plat_RecordingCanvas.h"
#include "platform/plat_Windows1252.h"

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

// Every character a recording wrote in one of the music faces, as the face
// and the character's Windows-1252 code (the face is the one the last font
// call before the text named; -1 for a character the code page lacks).
inline std::set<std::pair<std::string, int>> musicCharsOf(const TRecord_Canvas& rec)
{
    std::set<std::pair<std::string, int>> out;
    std::string face;
    for (const std::string& l : rec.Lines()) {
        const auto quoted = [&l] {
            std::string t;
            for (std::size_t i = l.find('"') + 1; i < l.size() && l[i] != '"'; ++i) {
                if (l[i] == '\\')
                    ++i;
                t += l[i];
            }
            return t;
        };
        if (l.find('"') == std::string::npos)
            continue;
        if (l.rfind("ApplyFontSetting ", 0) == 0 || l.rfind("SetFontDefaultCharset ", 0) == 0 ||
            l.rfind("SetFont ", 0) == 0 || l.rfind("SetFontName ", 0) == 0) {
            face = quoted();
        } else if (l.rfind("TextOut ", 0) == 0 && plat::FindMusicFace(face)) {
            const std::string text = quoted();
            std::size_t i = 0;
            char32_t c = 0;
            while (i < text.size())
                out.insert({face, DecodeUtf8(text, i, c) ? plat::CodePointToWindows1252(c)
                                                         : static_cast<unsigned char>(text[i++])});
        }
    }
    return out;
}
