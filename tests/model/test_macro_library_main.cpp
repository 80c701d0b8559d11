#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "model/u_MacroLibrary.h"
#include "model/u_StrCounter.h"

namespace {
namespace test_macro_library_main {

namespace fs = std::filesystem;

TEST(MainMacroLibrary, LoadFindAndReload)
{
    const fs::path dir = fs::temp_directory_path() / ("tessil_macros_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    FreeMacroLibrary();
    EXPECT_EQ(GetMacroLibrary(), nullptr);
    EXPECT_EQ(FindLibraryMacro(0, 0), nullptr);

    // A missing file: an empty library.
    EXPECT_EQ(LoadMacroLibrary(dir.string()).Count, 0);
    ASSERT_NE(GetMacroLibrary(), nullptr);
    EXPECT_EQ(GetMacroLibrary()->Count(), 0);

    {
        std::ofstream f(dir / "Macros.ini", std::ios::binary);
        f << "<!macro version=1!>\r\n{macrogroup=Signs}\r\n  [Segno]\r\n    mw=30\r\n    mf=10\r\n"
             "    <rect>\r\n      x=0\r\n      y=0\r\n      x=30\r\n      y=30\r\n      lc=clPurple\r\n    <>\r\n"
             "    <circle>\r\n      x=0\r\n      y=0\r\n      x=9\r\n      y=9\r\n      bc=clGhost\r\n    <>\r\n"
             "  []\r\n{}\r\n";
    }
    const TMacroReadErrors errors = LoadMacroLibrary(dir.string());
    EXPECT_EQ(errors.Count, 1); // the unknown colour name
    EXPECT_EQ(errors.FirstLine, 17);
    TMacroObject* segno = FindLibraryMacro(0, 0);
    ASSERT_NE(segno, nullptr);
    EXPECT_EQ(segno->Name, "Segno");
    EXPECT_EQ(segno->PlayFunction, 10);
    ASSERT_EQ(segno->Count(), 2);
    EXPECT_EQ(segno->Items(0)->Color, 0x800080);
    EXPECT_EQ(segno->Items(1)->BrushColor, 0xFFFFFF); // the main program's new-element brush
    EXPECT_EQ(FindLibraryMacro(0, 1), nullptr);

    // Placing a macro writes its one-line form into a text event; reading the
    // event builds the macro again.
    TStrCounter e(0, segno->ToCompactText(), 0, 0, 0);
    e.UpdateMacro();
    ASSERT_NE(e.Macro, nullptr);
    EXPECT_EQ(e.Macro->ToCompactText(), segno->ToCompactText());
    EXPECT_EQ(e.Macro->Items(1)->Kind, gk::Circle);

    FreeMacroLibrary();
    EXPECT_EQ(GetMacroLibrary(), nullptr);
    fs::remove_all(dir);
}

// The one-line form in a text event cannot keep a ";" in a caption or font
// name: the main program refuses such a macro as the editor refuses the text.
TEST(MainMacroLibrary, EventTextRefusesSemicolons)
{
    TMacroObject m("tempo");
    auto text = std::make_unique<TGraficItem>();
    text->Kind = gk::Text;
    text->Caption = "rit.; a tempo";
    m.Add(std::move(text));
    std::string form = "old";
    EXPECT_FALSE(MacroTextForEvent(m, form));
    EXPECT_EQ(form, "");
    m.Items(0)->Caption = "rit. a tempo";
    m.Items(0)->FontName = "Times;Bold";
    EXPECT_FALSE(MacroTextForEvent(m, form));

    m.Items(0)->FontName = "Times New Roman";
    ASSERT_TRUE(MacroTextForEvent(m, form));
    TStrCounter e(0, form, 0, 0, 0);
    e.UpdateMacro();
    ASSERT_NE(e.Macro, nullptr);
    ASSERT_EQ(e.Macro->Count(), 1);
    EXPECT_EQ(e.Macro->Items(0)->Caption, "rit. a tempo");
    EXPECT_EQ(e.Macro->Items(0)->FontName, "Times New Roman");
}

} // namespace test_macro_library_main
} // namespace
