// The picture library: every named picture exists at its size, the faces
// keep their layout, the numbered General MIDI texts have their forms, and
// the picture strips are in the program folder with their cells.

#include <cstdlib>
#include <set>
#include <string>

#include <QImage>
#include <gtest/gtest.h>

#include "Zor_Lib/PICTARN.h"
#include "pictarn/pictarn.h"
#include "platform/plat_Bitmap.h"

namespace {
namespace test_pictarn {

namespace {

// QColor equality also compares alpha and the colour model, so the expected values in these tests
// are opaque RGB colours.
QColor px(plat::Bitmap& b, int x, int y) { return b.Image().pixelColor(x, y); }

} // namespace

TEST(Pictarn, EveryNamedPictureAtItsSize)
{
    struct Case {
        std::string name;
        int w, h;
    };
    std::vector<Case> cases = {
        {"REDBTTN", 26, 75},        {"TESTPIANO", 161, 29},   {"Scroller_HLED", 24, 19},
        {"Scroller_H5LED", 38, 19}, {"Scroller_VLED", 23, 16}, {"Knopf_h", 11, 17},
        {"Knopf_v", 17, 11},        {"GridB", 8, 8},
    };
    // Each set is cut into nine pieces: four corners of 4 by 10, edges that are one pixel long in
    // the direction they run, and a middle of a single pixel.
    for (const char* set : {"1", "3", "4"}) {
        const std::string s = std::string("SBTTN_") + set + "_";
        for (const char* corner : {"LEFTUP", "LEFTDOWN", "RIGHTUP", "RIGHTDOWN"})
            cases.push_back({s + corner, 4, 10});
        cases.push_back({s + "LEFTMID", 4, 1});
        cases.push_back({s + "RIGHTMID", 4, 1});
        cases.push_back({s + "MIDUP", 1, 10});
        cases.push_back({s + "MIDDOWN", 1, 10});
        cases.push_back({s + "MIDMID", 1, 1});
    }
    for (int k = 1; k <= 3; ++k)
        for (const char* st : {"_1", "_3", "_4"})
            cases.push_back({"DREHBTTN" + std::to_string(k) + st, 36, 40});
    for (const char* g : {"WHITE", "TEAL", "SILVER", "GREEN", "GRAY", "BLUE"}) {
        cases.push_back({std::string("GRID") + g, 8, 8});
        cases.push_back({std::string("DGRID") + g, 8, 8});
    }
    // The names come from the library's own functions, so this also ties their spelling to the
    // names the pictures are held under. Both ends count: 0 to 12 gives 13 pictures of each kind.
    for (int n = 0; n <= 12; ++n) {
        cases.push_back({DeviceSymbolName(n), 50, 29});
        cases.push_back({GMSymbolName(n), 50, 29});
        cases.push_back({GSSymbolName(n), 50, 29});
        cases.push_back({WaveSymbolName(n), 50, 29});
    }
    for (int n = 0; n <= 16; ++n)
        cases.push_back({FamilySymbolName(n), 33, 29});
    for (int n = 0; n <= 3; ++n) {
        cases.push_back({DrumSymbolName(n), 33, 29});
        cases.push_back({WaveFamilySymbolName(n), 33, 29});
    }
    for (int n = 0; n <= 6; ++n)
        cases.push_back({ControllerSymbolName(n), 33, 29});

    // The insert reports false for a name already in the set, which exposes a picture listed
    // twice.
    std::set<std::string> catalog;
    for (const auto& info : pictarn::Catalog())
        EXPECT_TRUE(catalog.insert(info.Name).second) << "twice: " << info.Name;
    for (const Case& c : cases) {
        plat::Bitmap b;
        ASSERT_TRUE(pictarn::LoadBitmap(c.name, b)) << c.name;
        EXPECT_EQ(b.Width(), c.w) << c.name;
        EXPECT_EQ(b.Height(), c.h) << c.name;
        // This check runs one way: each expected name must be in the catalog, but a catalog entry
        // without a case here goes unnoticed.
        EXPECT_TRUE(catalog.count(c.name)) << c.name;
    }
    // A load that fails must leave the bitmap as it was, so the width of 3 is checked after both
    // refusals. FamilySymbolName(-1) gives a name that is not empty but has no picture.
    plat::Bitmap untouched(3, 3);
    EXPECT_FALSE(pictarn::LoadBitmap("Knopf_r", untouched)) << "the round knob is not held";
    EXPECT_FALSE(pictarn::LoadBitmap(FamilySymbolName(-1), untouched));
    EXPECT_EQ(untouched.Width(), 3);
    EXPECT_EQ(pictarn::CreateBitmap("nothing"), nullptr);

    // The sheet is written only when the environment variable is set, and its value is the path to
    // save to. Cells are 52 by 42 pixels, 16 to a row, so picture 17 starts at (52, 42).
    if (const char* dump = std::getenv("TESSIL_PICTARN_DUMP")) {
        // A contact sheet of every picture, for looking at them.
        QImage sheet(16 * 52, 20 * 42, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        int i = 0;
        for (const auto& info : pictarn::Catalog()) {
            plat::Bitmap b;
            (void)pictarn::LoadBitmap(info.Name, b);
            sheet.setPixel(0, 0, 0);
            QImage img = b.Image();
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    sheet.setPixel((i % 16) * 52 + x, (i / 16) * 42 + y, img.pixel(x, y));
            ++i;
        }
        sheet.save(QString::fromStdString(dump));
    }
}

TEST(Pictarn, ButtonFacesKeepTheirLayout)
{
    plat::Bitmap red;
    ASSERT_TRUE(pictarn::LoadBitmap("REDBTTN", red));
    // Centres of the three 26 x 25 faces: normal, hot, pressed.
    EXPECT_EQ(px(red, 13, 12), QColor(0xE0, 0xDE, 0xD8));
    // Each face is 25 rows high, so the centre row 12 moves to 37 and then to 62.
    EXPECT_EQ(px(red, 13, 37), QColor(0xD5, 0xA5, 0xA8));
    EXPECT_EQ(px(red, 13, 62), QColor(0xE3, 0xC4, 0xC6));
    // Frames in the frame colours.
    EXPECT_EQ(px(red, 13, 0), QColor(0xA0, 0x9D, 0x94));
    EXPECT_EQ(px(red, 13, 25), QColor(0x80, 0x00, 0x00));

    plat::Bitmap piano;
    ASSERT_TRUE(pictarn::LoadBitmap("TESTPIANO", piano));
    EXPECT_EQ(px(piano, 160, 10), QColor(0xC0, 0xC0, 0xC0)) << "silver is the see-through colour";
    // Keys start at 30 and take two columns each: key 60 covers columns 60 and 61, key 61 starts
    // at column 62.
    EXPECT_EQ(px(piano, (61 - 30) * 2, 5), QColor(Qt::black)) << "key 61 is black";
    EXPECT_EQ(px(piano, (60 - 30) * 2 + 1, 5), QColor(Qt::white)) << "key 60 is white";
}

TEST(Pictarn, CursorsWithHotSpots)
{
    EXPECT_EQ(pictarn::CursorNames().size(), 19u);
    for (const std::string& name : pictarn::CursorNames()) {
        plat::Bitmap b;
        pictarn::TCursorInfo hot;
        ASSERT_TRUE(pictarn::LoadCursor(name, b, hot)) << name;
        EXPECT_EQ(b.Width(), 32);
        EXPECT_TRUE(b.Transparent);
        EXPECT_EQ(b.TransparentColor(), 0xFF00FFu);
        // Magenta is the see-through colour, so a magenta pixel at the hot spot would mean the
        // cursor points with a spot nobody can see.
        EXPECT_NE(px(b, hot.HotX, hot.HotY), QColor(0xFF, 0x00, 0xFF)) << name << ": the hot spot is drawn";
    }
}

TEST(Pictarn, GeneralMidiTextsInTheirForms)
{
    int instruments = 0;
    for (int i = 0; i < 16; ++i) {
        // A family text reads name=count,number. For "Piano=8,0" the equals sign is at 5 and the
        // comma at 7, so the count is the one character at 6. The two position checks must come
        // first, because the cuts below rely on both signs being found.
        const std::string family = LoadPictarnText(10500 + i);
        const auto eq = family.find('=');
        const auto comma = family.find(',');
        ASSERT_NE(eq, std::string::npos) << family;
        ASSERT_NE(comma, std::string::npos) << family;
        instruments += std::stoi(family.substr(eq + 1, comma - eq - 1));
        EXPECT_NO_THROW((void)std::stoi(family.substr(comma + 1)));
    }
    // The counts of the 16 families must add up to the 128 General MIDI programs, so a wrong count
    // in one family shows here.
    EXPECT_EQ(instruments, 128);
    EXPECT_EQ(LoadPictarnText(10500), "Piano=8,0");
    EXPECT_EQ(LoadPictarnText(10001), "acoustic Grand Piano=0");
    // The text number is 10001 plus the program number, so program 127 is 10128. The next number
    // has no text and gives an empty string.
    EXPECT_EQ(LoadPictarnText(10128), "Gunshot=127");
    EXPECT_EQ(LoadPictarnText(10129), "");
    EXPECT_EQ(LoadPictarnText(10202), "Acoustic Bass Drum=35");
    // Both drum texts sit at 10167 plus their key: 35 gives 10202 and 81 gives 10248.
    EXPECT_EQ(LoadPictarnText(10248), "Open Triangle=81");
    EXPECT_EQ(LoadPictarnText(10300), "Bank Select=0");
    EXPECT_EQ(LoadPictarnText(10400), "GM Reset=F0 7E 7F 09 01 F7");
    const auto gm = LoadPictarnData("DEV_GENERAL_MIDI");
    ASSERT_GE(gm.size(), 3u);
    // The tag is stored low byte first, and the shift binds tighter than the or: 0x90 + 0x01 * 256
    // = 400. The size check above keeps both reads inside the data.
    EXPECT_EQ(gm[0] | gm[1] << 8, 400) << "opens with the document header's record tag";
    EXPECT_TRUE(LoadPictarnData("NONE").empty());
}

TEST(Pictarn, SymbolNames)
{
    EXPECT_EQ(DeviceSymbolName(3), "DevSymb3");
    EXPECT_EQ(GMSymbolName(12), "GMSymb12");
    EXPECT_EQ(GSSymbolName(-1), "");
    EXPECT_EQ(WaveSymbolName(-2), "");
    // Negative numbers are treated in two ways: the GS and wave names become empty, while the
    // family and controller names simply carry the number, minus sign included.
    EXPECT_EQ(FamilySymbolName(-1), "FamSymb-1");
    EXPECT_EQ(DrumSymbolName(1), "DrumSymb1");
    EXPECT_EQ(WaveFamilySymbolName(0), "WaveFamSymb0");
    EXPECT_EQ(ControllerSymbolName(-3), "CtrlSymb-3");
    InitPictarn();
    EXPECT_TRUE(PictarnModule);
}

TEST(Pictarn, PictureStripsInTheProgramFolder)
{
    const std::string share = TESSIL_SHARE_DIR_FOR_TESTS;
    plat::Bitmap devices, pages;
    ASSERT_TRUE(devices.LoadFromFile(share + "/DevicePictures.bmp"));
    ASSERT_TRUE(pages.LoadFromFile(share + "/LibMainMultiPic.bmp"));
    EXPECT_EQ(devices.Width(), 2 * 50);
    // The 13 rows match the device symbols 0 to 12, each 50 by 29, with the two looks side by
    // side.
    EXPECT_EQ(devices.Height(), 13 * 29);
    EXPECT_EQ(pages.Width(), 2 * 33);
    EXPECT_EQ(pages.Height(), 7 * 29);
    // Column 2 is the selected look: the face colour turns grey.
    EXPECT_EQ(px(devices, 1, 1), QColor(0xE0, 0xDE, 0xD8));
    // Column 51 is 50 + 1, the same spot as in the first look but one cell to the right.
    EXPECT_EQ(px(devices, 51, 1), QColor(0xA0, 0xA0, 0xA0));
    EXPECT_EQ(px(pages, 0, 6 * 29), QColor(0xE0, 0xDE, 0xD8));
    EXPECT_EQ(px(pages, 33, 6 * 29), QColor(0xA0, 0xA0, 0xA0));
    // Rows 5 and 6 are the two port pictures.
    plat::Bitmap software, hardware;
    ASSERT_TRUE(pictarn::LoadBitmap("PortSymb0", software));
    ASSERT_TRUE(pictarn::LoadBitmap("PortSymb1", hardware));
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 33; ++x) {
            // Rows count from 0, so the two pictures start at y = 145 and y = 174 in the left
            // column. The assertion ends the test at the first differing pixel instead of
            // reporting hundreds.
            ASSERT_EQ(px(pages, x, 5 * 29 + y), px(software, x, y)) << x << "," << y;
            ASSERT_EQ(px(pages, x, 6 * 29 + y), px(hardware, x, y)) << x << "," << y;
        }
}

} // namespace test_pictarn
} // namespace
