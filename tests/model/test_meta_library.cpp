// The meta event templates ("Metas.ini"): reading the file's lines, the
// fixed parameters, saving byte for byte, lines that are no numbers, and the
// parameter list's binary and text forms it shares with the SysEx entries.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "model/u_MetaLib.h"
#include "tests/model/instr_test_support.h"

namespace {
namespace test_meta_library {

using namespace instrtest;

// Binary mode leaves "\r\n" and bytes such as 0xFC as they are on disk, so comparing the result
// checks exact bytes. A file that cannot be opened gives an empty text, not an exception.
std::string fileText(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Closing the stream at the end of the function puts the text on disk before a library is built
// from the path. An existing file is replaced, so one folder can serve a row of cases.
void writeFile(const std::filesystem::path& p, const std::string& text)
{
    std::ofstream f(p, std::ios::binary);
    f << text;
}

TEST(MetaLibrary, ReadsTheTemplatesOfTheFile)
{
    const auto dir = tempDir("metas_read");
    // Six lines give four entries. The blank line and the one without "=" are passed over and do
    // not count as bad lines.
    writeFile(dir / "Metas.ini", "Chorus=127,FF[Start]7F[Type]03[Length]41[A]\r\n\r\nLoud=200,FF[S]01[T]\r\n"
                                 "Bare=3,FF\r\nno template line\r\nSpaced= 5 ,FF[a]05[b]00[c]\r\n");
    const TMetaLibrary lib((dir / "Metas.ini").string());
    ASSERT_EQ(lib.Count(), 4);
    const TMetaEvent& chorus = *lib[0];
    EXPECT_EQ(chorus.Name, "Chorus");
    EXPECT_EQ(chorus.MetaType, 127);
    ASSERT_EQ(chorus.Params.Count(), 4);
    EXPECT_EQ(chorus.Params[3]->Name, "A");
    // Values are hex digits: "41" is 4 * 16 + 1 = 65.
    EXPECT_EQ(chorus.Params[3]->Value, 65);
    EXPECT_EQ(chorus.Params[3]->Range, 1);
    EXPECT_TRUE(chorus.Params[3]->IsHex);
    EXPECT_EQ(chorus.HexText, "FF 7F 03 41");
    EXPECT_EQ(lib[1]->MetaType, 127);         // 200 read as 127
    EXPECT_EQ(lib[2]->Params.Count(), 0);     // no "]": no parameters
    EXPECT_EQ(lib[3]->MetaType, 5);           // only the digits of the type count
    EXPECT_EQ(lib.BadLines(), 0);
}

TEST(MetaLibrary, ALineThatIsNoNumberIsSkippedAndCounted)
{
    const auto dir = tempDir("metas_bad");
    struct Case {
        const char* Line;
        bool Kept;
    };
    // The value decides, not the number of digits: "1FF" is 511 and too large for a byte, "0FF" is
    // 255 and fits. "[a][b]" fails because no value stands before the second name. A negative type
    // and a line without a template are both kept.
    for (const Case c : {Case{"T=abc,FF[a]", false}, Case{"T=1.5,FF[a]", false}, Case{"T=7,ZZ[a]", false},
                         Case{"T=7,FF[a][b]", false}, Case{"T=7,1FF[a]", false}, Case{"T=7,0FF[a]", true},
                         Case{"T=-4,FF[a]", true}, Case{"T=7", true}}) {
        // The tested line stands between two good ones, so a bad line that ended the reading or
        // took its neighbour along would show in the count or in the last name.
        writeFile(dir / "Metas.ini", std::string("Good=1,FF[x]\r\n") + c.Line + "\r\nAfter=2,FF[y]\r\n");
        const TMetaLibrary lib((dir / "Metas.ini").string());
        EXPECT_EQ(lib.Count(), c.Kept ? 3 : 2) << c.Line;
        EXPECT_EQ(lib.BadLines(), c.Kept ? 0 : 1) << c.Line;
        EXPECT_EQ(lib.Last()->Name, "After") << c.Line;
    }
}

TEST(MetaLibrary, SavingWritesTheFileBackByteForByte)
{
    const auto dir = tempDir("metas_save");
    // Windows-1252 on disk: "ü" is one byte.
    const std::string text = "Chorus=127,FF[Start]7F[Type]03[Length]41[A]\r\nT\xFCr=1,FF[MetaEvent]01[Element Type]"
                             "00[Length]\r\n";
    writeFile(dir / "Metas.ini", text);
    TMetaLibrary lib((dir / "Metas.ini").string());
    // In memory the name is UTF-8: the single byte FC becomes C3 BC. Saving has to turn it back,
    // or the file would grow by a byte.
    EXPECT_EQ(lib[1]->Name, "T\xC3\xBCr");
    lib.Save();
    EXPECT_EQ(fileText(dir / "Metas.ini"), text);
}

TEST(MetaLibrary, SavingMakesAMissingFile)
{
    const auto dir = tempDir("metas_new");
    TMetaLibrary lib((dir / "Metas.ini").string());
    EXPECT_EQ(lib.Count(), 0);
    // The copy takes the file path along: saving the copy is what creates the file here, while the
    // library it came from stays empty.
    auto copy = lib.CreateCopy();
    copy->Add(std::make_unique<TMetaEvent>("Neu 1", 0, NewMetaTemplateParams));
    copy->Save();
    EXPECT_EQ(fileText(dir / "Metas.ini"), "Neu 1=0,FF[MetaEvent]00[Element Type]00[Length]\r\n");
    // Read again at the next start.
    const TMetaLibrary again((dir / "Metas.ini").string());
    ASSERT_EQ(again.Count(), 1);
    EXPECT_EQ(again[0]->HexText, "FF 00 00");
}

TEST(MetaLibrary, AFailedSaveKeepsTheOldFile)
{
    const auto dir = tempDir("metas_fail");
    writeFile(dir / "Metas.ini", "A=1,FF[x]\r\n");
    TMetaLibrary lib((dir / "Metas.ini").string());
    // This entry exists in memory only, so a file still holding just "A" proves that the failed
    // save left it untouched.
    lib.Add(std::make_unique<TMetaEvent>("B", 2, "FF[y]"));
    // The folder of the temporary file is gone: the save cannot be made.
    TMetaLibrary lost((dir / "gone" / "Metas.ini").string());
    lost.Add(std::make_unique<TMetaEvent>("B", 2, "FF[y]"));
    EXPECT_THROW(lost.Save(), EWriteError);
    // Without write permission on the folder no new file can be made in it, while the old one
    // stays readable for the comparison.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (::access(dir.c_str(), W_OK) != 0) { // root may write anyway
        EXPECT_THROW(lib.Save(), EWriteError);
        EXPECT_EQ(fileText(dir / "Metas.ini"), "A=1,FF[x]\r\n");
    }
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
}

TEST(MetaTemplate, TheFixedParametersStay)
{
    // Indexes 0 to 2 are fixed. An insert goes behind the given index, but at 3 at the earliest:
    // index 0 gives 3, index 4 gives 5. The return value is the index of the new parameter.
    TMetaEvent t("Five", 1, "FF[S]01[T]02[L]41[a]42[b]");
    EXPECT_EQ(t.InsertParam(0, std::make_unique<TExtendetInfo>("n", 1, true, "30")), 3);
    EXPECT_EQ(t.HexText, "FF 01 02 30 41 42");
    EXPECT_EQ(t.InsertParam(4, std::make_unique<TExtendetInfo>("m", 1, true, "31")), 5);
    EXPECT_EQ(t.HexText, "FF 01 02 30 41 31 42");
    EXPECT_EQ(t.DeleteParam(1), 1); // a fixed one: nothing goes
    EXPECT_EQ(t.Params.Count(), 7);
    EXPECT_EQ(t.DeleteParam(6), 5); // the last: the index before it
    // From the middle, the index stays and now names the parameter that moved up: 41 goes and 31
    // takes its place at 4.
    EXPECT_EQ(t.DeleteParam(4), 4);
    EXPECT_EQ(t.HexText, "FF 01 02 30 31");
    EXPECT_EQ(t.ParamText, "FF[S]01[T]02[L]30[n]31[m]");
    // Deleting the last of five returns 3.
    EXPECT_EQ(t.DeleteParam(4), 3);
    EXPECT_EQ(t.DeleteParam(3), 2);
    EXPECT_EQ(t.DeleteParam(3), -1); // only the fixed three are left
    EXPECT_EQ(t.HexText, "FF 01 02");
}

TEST(MetaTemplate, TypeAndCopy)
{
    TMetaEvent none("None", 5, "");
    EXPECT_EQ(none.InsertParam(0, std::make_unique<TExtendetInfo>()), -1);
    EXPECT_EQ(none.DeleteParam(3), -1);
    none.SetType(9); // fewer than three parameters: unchanged
    EXPECT_EQ(none.MetaType, 5);

    TMetaEvent t("Cue", 0, NewMetaTemplateParams);
    // The type is held twice, as MetaType and as the second parameter. SetType changes both, or
    // the saved line would contradict itself.
    t.SetType(7);
    EXPECT_EQ(t.MetaType, 7);
    EXPECT_EQ(t.HexText, "FF 07 00");
    t.Params[0]->Range = 5;
    t.Params[0]->IsHex = false;
    // The copy keeps names and values, but Range and IsHex return to 1 and true, just as after
    // reading the template text.
    const auto c = t.CreateCopy();
    EXPECT_EQ(c->Name, "Cue");
    EXPECT_EQ(c->MetaType, 7);
    EXPECT_EQ(c->ParamText, "FF[MetaEvent]07[Element Type]00[Length]");
    EXPECT_EQ(c->Params[0]->Range, 1);
    EXPECT_TRUE(c->Params[0]->IsHex);
    c->Params[2]->Value = 9; // deep
    EXPECT_EQ(t.Params[2]->Value, 0);
}

TEST(ExtendetInfo, KindsAndBothForms)
{
    TExtendetInfo e("Chan", 1, true, "0F");
    // Kinds 0 and 1 switch between hex and decimal, 2 and 3 between the ranges 1 and 5; neither
    // pair touches the other's field. An unknown kind such as 7 changes nothing.
    e.SetKind(1);
    EXPECT_FALSE(e.IsHex);
    e.SetKind(3);
    EXPECT_EQ(e.Range, 5);
    e.SetKind(0);
    EXPECT_TRUE(e.IsHex);
    e.SetKind(2);
    EXPECT_EQ(e.Range, 1);
    e.SetKind(7);
    EXPECT_EQ(std::tuple(e.Name, e.Value, e.Range, e.IsHex), std::tuple(std::string("Chan"), 15, 1, true));

    TExtendetInfoList list;
    list.Add(std::make_unique<TExtendetInfo>());
    // The value text is hex even with IsHex false: "7F" is stored as 127 and written in decimal.
    // The quote inside the name is written unescaped and must survive the reading.
    list.Add(std::make_unique<TExtendetInfo>("Dev'ice", 5, false, "7F"));
    TTextLines lines{"before"};
    list.WriteLines(lines, "  ");
    lines.push_back("  </Sysex>");
    EXPECT_EQ(lines, (TTextLines{"before", "  <ExtInfoList>", "   <ExtInfo>", "   </ExtInfo>", "   <ExtInfo>",
                                 "    Name='Dev'ice'", "    Value=127", "    Range=5", "    IsHex=FALSE",
                                 "   </ExtInfo>", "  </ExtInfoList>", "  </Sysex>"}));
    TExtendetInfoList back;
    int index = 1;
    back.ReadLines(lines, index, "</ExtInfoList>");
    EXPECT_EQ(index, 10);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.HexText(), "00 7F");
    EXPECT_EQ(back[1]->Name, "Dev'ice");
    EXPECT_EQ(back[1]->Range, 5);
    EXPECT_FALSE(back[1]->IsHex);
    EXPECT_EQ(back[0]->Name, "Info");

    // Binary, in the fixed-width (version 2) and the filer (version 3) forms.
    for (const std::uint16_t version : {std::uint16_t{2}, std::uint16_t{3}}) {
        // Writer and reader must be given the same version, since the bytes alone are read
        // according to it.
        const Bytes b = written([&](TWriter& w) { list.Write(w); }, version);
        Reading rd(b, version);
        const auto again = TExtendetInfoList::CreateFromReader(rd.r);
        ASSERT_EQ(again->Count(), 2) << version;
        EXPECT_EQ(again->HexText(), "00 7F");
        EXPECT_EQ(again->Items(1)->Name, "Dev'ice");
        EXPECT_EQ(again->Items(1)->Range, 5);
        EXPECT_FALSE(again->Items(1)->IsHex);
    }
}

} // namespace test_meta_library
} // namespace
