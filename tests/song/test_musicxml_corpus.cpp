// The MusicXML import on the test suite of the corpus: every file as it is
// (score-partwise, so not for this reader), and every file turned here into
// score-timewise with one element a line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "song/zor_MusicXML.h"
#include "smf_test_util.h"
#include "tests/render/musicxml_timewise.h"

namespace {
namespace test_musicxml_corpus {

namespace {

const std::string Folder = std::string(TESSIL_CORPUS_DIR) + "/musicxml-testsuite/";

struct Node {
    std::string name, attrs, text;
    std::vector<Node> children;
};

// A small XML tree reader: elements, attributes as written, text; comments,
// declarations and processing instructions are passed over. Good enough for
// well-formed files; a broken file gives what could be read.
class Tree {
public:
    explicit Tree(std::string s) : m_s(std::move(s)) {}
    bool Root(Node& root)
    {
        while (next()) {
            if (m_tag && !m_close && !m_decl) {
                root.name = m_name;
                root.attrs = m_attrs;
                if (!m_empty)
                    body(root);
                return true;
            }
        }
        return false;
    }

private:
    bool next()
    {
        m_tag = m_close = m_empty = m_decl = false;
        if (m_p >= m_s.size())
            return false;
        if (m_s[m_p] != '<') {
            const std::size_t e = m_s.find('<', m_p);
            m_text = m_s.substr(m_p, e == std::string::npos ? std::string::npos : e - m_p);
            m_p = e == std::string::npos ? m_s.size() : e;
            return true;
        }
        if (m_s.compare(m_p, 4, "<!--") == 0) {
            const std::size_t e = m_s.find("-->", m_p);
            m_p = e == std::string::npos ? m_s.size() : e + 3;
            m_tag = m_decl = true;
            return true;
        }
        const std::size_t e = m_s.find('>', m_p);
        std::string t = m_s.substr(m_p + 1, e == std::string::npos ? std::string::npos : e - m_p - 1);
        m_p = e == std::string::npos ? m_s.size() : e + 1;
        m_tag = true;
        m_decl = !t.empty() && (t[0] == '?' || t[0] == '!');
        m_close = !t.empty() && t[0] == '/';
        m_empty = !t.empty() && t.back() == '/';
        if (m_close)
            t.erase(0, 1);
        if (m_empty)
            t.pop_back();
        const std::size_t sp = t.find_first_of(" \t\r\n");
        m_name = t.substr(0, sp);
        m_attrs = sp == std::string::npos ? "" : t.substr(sp);
        for (char& c : m_attrs)
            if (c == '\n' || c == '\r' || c == '\t')
                c = ' ';
        return true;
    }
    void body(Node& n)
    {
        while (next()) {
            if (!m_tag) {
                n.text += m_text;
                continue;
            }
            if (m_decl)
                continue;
            if (m_close)
                return;
            Node c;
            c.name = m_name;
            c.attrs = m_attrs;
            if (!m_empty)
                body(c);
            n.children.push_back(std::move(c));
        }
    }
    std::string m_s;
    std::size_t m_p = 0;
    bool m_tag = false, m_close = false, m_empty = false, m_decl = false;
    std::string m_name, m_attrs, m_text;
};

std::string trimmed(const std::string& s)
{
    const std::size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return "";
    const std::size_t b = s.find_last_not_of(" \t\r\n");
    std::string r = s.substr(a, b - a + 1);
    for (char& c : r)
        if (c == '\n' || c == '\r')
            c = ' ';
    return r;
}

void emit(const Node& n, const std::string& indent, std::vector<std::string>& out)
{
    const std::string open = "<" + n.name + n.attrs;
    const std::string text = trimmed(n.text);
    if (n.children.empty()) {
        out.push_back(indent + (text.empty() ? open + "/>" : open + ">" + text + "</" + n.name + ">"));
        return;
    }
    out.push_back(indent + open + ">");
    for (const Node& c : n.children)
        emit(c, indent + "  ", out);
    out.push_back(indent + "</" + n.name + ">");
}

// score-partwise to score-timewise, one element a line.
std::vector<std::string> toTimewise(const Node& root)
{
    std::vector<std::string> out{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                 "<!DOCTYPE score-timewise PUBLIC \"-//Recordare//DTD MusicXML 3.1 Timewise//EN\">",
                                 "<score-timewise>"};
    std::vector<const Node*> parts;
    for (const Node& c : root.children) {
        if (c.name == "part")
            parts.push_back(&c);
        else
            emit(c, "  ", out);
    }
    std::size_t measures = 0;
    for (const Node* p : parts)
        measures = std::max(measures, p->children.size());
    for (std::size_t m = 0; m < measures; ++m) {
        const Node* first = nullptr;
        for (const Node* p : parts)
            if (m < p->children.size()) {
                first = &p->children[m];
                break;
            }
        out.push_back("  <measure" + (first ? first->attrs : std::string()) + ">");
        for (const Node* p : parts) {
            out.push_back("    <part" + p->attrs + ">");
            if (m < p->children.size())
                for (const Node& c : p->children[m].children)
                    emit(c, "      ", out);
            out.push_back("    </part>");
        }
        out.push_back("  </measure>");
    }
    out.push_back("</score-timewise>");
    return out;
}

std::vector<std::string> suiteFiles()
{
    std::vector<std::string> v;
    for (const auto& e : std::filesystem::directory_iterator(Folder)) {
        const auto ext = e.path().extension();
        if (ext == ".xml" || ext == ".musicxml")
            v.push_back(e.path().filename().string());
    }
    std::sort(v.begin(), v.end());
    return v;
}

TEST(MusicXmlCorpus, PartwiseFilesEndAsNotTimewise)
{
    const auto files = suiteFiles();
    ASSERT_EQ(files.size(), 149u);
    for (const std::string& name : files) {
        TMusicXmlResult r;
        auto song = ImportMusicXML(Folder + name, r);
        EXPECT_EQ(r.End, TMusicXmlEnd::NotTimewise) << name;
        ASSERT_TRUE(song);
        EXPECT_FALSE(r.Title);
    }
}

// The song of a suite file turned into score-timewise; none when the file
// is not a score-partwise file that can be read.
std::unique_ptr<TTapeSong> importConverted(const std::string& name, const TempFolder& tmp, TMusicXmlResult& r)
{
    std::ifstream in(Folder + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    Node root;
    if (!Tree(ss.str()).Root(root) || root.name != "score-partwise")
        return nullptr;
    std::string text;
    for (const std::string& l : toTimewise(root))
        text += l + "\n";
    writeFile(tmp.file("t.xml"), std::vector<std::uint8_t>(text.begin(), text.end()));
    return ImportMusicXML(tmp.file("t.xml"), r);
}

TEST(MusicXmlCorpus, TripletsOfAFineDivisionKeepTheirTicks)
{
    // 408 divisions a quarter, bars of 5/4 filled with triplet eighths of
    // 136 divisions: 32 ticks each at 96 ticks a quarter, back to back.
    TempFolder tmp;
    TMusicXmlResult r;
    auto song = importConverted("23b-Tuplets-Styles.xml", tmp, r);
    ASSERT_TRUE(song);
    ASSERT_TRUE(r.Complete()) << r.Reason;
    ASSERT_EQ(song->ppQTickerRes, 96);
    std::vector<std::int32_t> ons;
    for (int t = 1; t <= 64; ++t)
        if (!song->Track(t).Parts.Empty())
            for (const auto& e : notesOf(*song, t))
                if (e.status == 0x90 && e.tick < 3 * 480)
                    ons.push_back(e.tick);
    std::vector<std::int32_t> grid;
    for (std::int32_t t = 0; t < 3 * 480; t += 32)
        grid.push_back(t);
    EXPECT_EQ(ons, grid);

    // Four bars of 5/4: the last runs from 1440 to 1920, past where four
    // bars of 4/4 would end (1536); its late beats are kept and the part
    // reaches over them.
    int track = 0;
    for (int t = 1; t <= 64 && !track; ++t)
        if (!song->Track(t).Parts.Empty())
            track = t;
    ASSERT_NE(track, 0);
    const TPart& part = *song->Track(track).Parts[0];
    EXPECT_GE(part.EndTick, 4 * 480);
    int lateOns = 0;
    for (const auto& e : notesOf(*song, track)) {
        EXPECT_LE(e.tick, part.EndTick);
        lateOns += e.status == 0x90 && e.tick >= 1536 && e.tick < 4 * 480;
    }
    EXPECT_GT(lateOns, 0);
}

// The suite's pickup measure (written <measure implicit="yes" number="0">),
// its part read as the melody, is bar 1 of its own length, the measure
// numbered 1 the bar after it.
TEST(MusicXmlCorpus, APickupMeasureIsABarOfItsOwn)
{
    TMusicXmlResult r;
    auto song = xmltest::ImportPartwise(Folder + "21e-Chords-PickupMeasures.xml", r);
    ASSERT_TRUE(song);
    ASSERT_TRUE(r.Complete()) << r.Reason;
    std::uint16_t style = 0;
    std::int32_t tick = -1;
    ASSERT_TRUE(song->TaktArtList->GetBarStart(1, style, tick));
    EXPECT_EQ(tick, 0);
    EXPECT_EQ(style, MakeMeterStyle(1, 4));
    ASSERT_TRUE(song->TaktArtList->GetBarStart(2, style, tick));
    EXPECT_EQ(tick, 96);
    EXPECT_EQ(style, MakeMeterStyle(4, 4));
    int track = 0;
    for (int t = 1; t <= 64 && !track; ++t)
        if (!song->Track(t).Parts.Empty())
            track = t;
    ASSERT_NE(track, 0);
    std::vector<std::pair<std::int32_t, int>> ons;
    for (const auto& e : notesOf(*song, track))
        if (e.status == 0x90 && e.vel > 0 && e.tick < 192)
            ons.emplace_back(e.tick, e.key);
    std::sort(ons.begin(), ons.end());
    // The pickup's C, then bar 2's first chord F A C.
    EXPECT_EQ(ons, (std::vector<std::pair<std::int32_t, int>>{{0, 72}, {96, 65}, {96, 69}, {96, 72}}));
}

TEST(MusicXmlCorpus, TimewiseConversionsReadCleanly)
{
    TempFolder tmp;
    int withNotes = 0, complete = 0;
    for (const std::string& name : suiteFiles()) {
        SCOPED_TRACE(name);
        TMusicXmlResult r;
        auto song = importConverted(name, tmp, r);
        if (!song)
            continue;
        EXPECT_NE(r.End, TMusicXmlEnd::NotTimewise);
        complete += r.Complete();
        for (int t = 1; t <= 64; ++t)
            if (!song->Track(t).Parts.Empty() && !song->Track(t).Parts[0]->NoteList.Empty()) {
                ++withNotes;
                break;
            }
    }
    // Most of the suite reads to its end and places notes.
    EXPECT_GE(complete, 145);
    EXPECT_GT(withNotes, 100);
}

} // namespace

} // namespace test_musicxml_corpus
} // namespace
