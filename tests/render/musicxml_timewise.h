#pragma once
// MusicXML files of the test suite for the import, which reads
// score-timewise files: the suite's partwise files are turned into the
// timewise form of their first part first.

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "song/u_TapeO.h"
#include "song/zor_MusicXML.h"
#include "tests/support/temp_folder.h"

namespace xmltest {

inline std::vector<std::string> readLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

inline bool has(const std::string& s, const char* t) { return s.find(t) != std::string::npos; }

inline std::string valueOf(const std::string& line, const std::string& tag)
{
    const std::size_t a = line.find("<" + tag + ">");
    const std::size_t b = line.find("</" + tag + ">");
    if (a == std::string::npos || b == std::string::npos)
        return {};
    return line.substr(a + tag.size() + 2, b - a - tag.size() - 2);
}

// One note of the file: its onset in divisions from the start, pitch and
// what the notation must show.
struct FileNote {
    std::int64_t Onset = 0;
    int Pitch = 0;
    int Step = 0; // diatonic step as the file spells it (middle C 28)
    std::string Type;
    int Dots = 0;
    bool TieStart = false;
    std::string Accidental;
    int Measure = 0;
};

inline std::vector<FileNote> fileNotes(const std::vector<std::string>& lines, int& divisions)
{
    std::vector<FileNote> notes;
    std::int64_t pos = 0, prev = 0;
    int measure = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (has(l, "</part>"))
            break;
        if (has(l, "<measure "))
            ++measure;
        if (has(l, "<divisions>"))
            divisions = std::stoi(valueOf(l, "divisions"));
        if (!has(l, "<note>") && !has(l, "<note "))
            continue;
        FileNote n;
        n.Measure = measure;
        bool chord = false, rest = false, grace = false;
        std::int64_t duration = 0;
        const char* steps = "C D EF G A B";
        for (++i; i < lines.size() && !has(lines[i], "</note>"); ++i) {
            const std::string& m = lines[i];
            if (has(m, "<chord"))
                chord = true;
            else if (has(m, "<rest"))
                rest = true;
            else if (has(m, "<grace"))
                grace = true;
            else if (has(m, "<step>")) {
                const int pc = static_cast<int>(std::string(steps).find(valueOf(m, "step")[0]));
                n.Pitch += pc;
                n.Step += static_cast<int>(std::string("CDEFGAB").find(valueOf(m, "step")[0]));
            }
            else if (has(m, "<alter>"))
                n.Pitch += std::stoi(valueOf(m, "alter"));
            else if (has(m, "<octave>")) {
                n.Pitch += 12 * std::stoi(valueOf(m, "octave")) + 12;
                n.Step += 7 * std::stoi(valueOf(m, "octave"));
            }
            else if (has(m, "<duration>"))
                duration = std::stoi(valueOf(m, "duration"));
            else if (has(m, "<type>"))
                n.Type = valueOf(m, "type");
            else if (has(m, "<dot"))
                ++n.Dots;
            else if (has(m, "<tie type=\"start\""))
                n.TieStart = true;
            else if (has(m, "<accidental"))
                n.Accidental = m.substr(m.find('>') + 1, m.find("</") - m.find('>') - 1);
        }
        if (chord)
            pos -= prev;
        n.Onset = pos;
        prev = duration;
        pos += duration;
        if (!rest && !grace)
            notes.push_back(n);
    }
    return notes;
}

// Lines of one element each: a line is broken between two tags.
inline std::vector<std::string> oneElementALine(const std::vector<std::string>& in)
{
    std::vector<std::string> out;
    for (const std::string& l : in) {
        std::size_t from = 0;
        for (std::size_t at = l.find("><"); at != std::string::npos; at = l.find("><", from)) {
            out.push_back(l.substr(from, at + 1 - from));
            from = at + 1;
        }
        out.push_back(l.substr(from));
    }
    return out;
}

// The first part of a partwise file as a timewise file of one element a
// line, the part named "P1": header lines kept, each measure wrapped into
// its part.
inline std::vector<std::string> toTimewise(const std::vector<std::string>& lines)
{
    const std::vector<std::string> in = oneElementALine(lines);
    std::vector<std::string> out = {in.at(0), "<!DOCTYPE score-timewise>", "<score-timewise>"};
    std::size_t i = 0;
    while (i < in.size() && !has(in[i], "<score-partwise"))
        ++i;
    std::size_t part = i;
    while (part < in.size() && !has(in[part], "<part id="))
        ++part;
    const std::string& p = in.at(part);
    const std::size_t q = p.find('"');
    const std::string id = "id=\"" + p.substr(q + 1, p.find('"', q + 1) - q - 1) + "\"";
    for (++i; i < part; ++i) {
        if (has(in[i], "<!--"))
            continue;
        std::string l = in[i];
        if (const std::size_t at = l.find(id); at != std::string::npos)
            l.replace(at, id.size(), "id=\"P1\"");
        out.push_back(l);
    }
    const std::string partTag = "<part id=\"P1\">";
    for (i = part + 1; i < in.size() && !has(in[i], "</part>"); ++i) {
        if (has(in[i], "<measure ")) {
            out.push_back(in[i]);
            out.push_back(partTag);
        } else if (has(in[i], "</measure>")) {
            out.push_back("</part>");
            out.push_back(in[i]);
        } else {
            out.push_back(in[i]);
        }
    }
    out.push_back("</score-timewise>");
    return out;
}

// The first part of the partwise file imported through a timewise copy.
inline std::unique_ptr<TTapeSong> ImportPartwise(const std::string& path, TMusicXmlResult& result)
{
    TempFolder tmp;
    const std::string file = tmp.file("timewise.xml");
    {
        std::ofstream out(file);
        for (const std::string& l : toTimewise(readLines(path)))
            out << l << "\n";
    }
    return ImportMusicXML(file, result);
}

} // namespace xmltest
