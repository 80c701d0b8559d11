// Free drawings drawn on images: picture sizing from a small picture file,
// the decoded-picture cache, the inverting selection frame, and one page
// with every kind rendered to PNG (under the build folder) with probes.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <algorithm>

#include <QImage>
#include <gtest/gtest.h>

#include "Zor_Lib/zor_SVG.h"
#include "layout/u_FreeDraw.h"
#include "layout/u_FreeDrawPictures.h"
#include "platform/plat_Bitmap.h"
#include "layout/u_NoteFont.h"
#include "tests/support/canvas_probe.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_FreeDraw_render {

namespace {

// A picture file of the size, one colour.
std::string writePicture(const TempFolder& dir, const char* name, int w, int h, plat::TColor colour)
{
    plat::Bitmap b(w, h);
    b.GetCanvas().Brush.Color = colour;
    b.GetCanvas().FillRect({0, 0, w, h});
    const std::string path = (dir.path() / name).string();
    EXPECT_TRUE(b.SaveToFile(path));
    return path;
}

struct FreeDrawRender : ::testing::Test {
    void SetUp() override
    {
        InstallFreePictureSource();
        ClearFreePictureCache();
    }
    void TearDown() override
    {
        ClearFreePictureCache();
        SetFreePictureSource(nullptr);
        ResetNoteFontSettings();
    }
    TempFolder dir;
};

} // namespace

TEST_F(FreeDrawRender, PictureSizing)
{
    const std::string path = writePicture(dir, "wide.png", 400, 200, plat::clRed);
    TFreeDrawPictureObject into(10, 20, 1000, 1000, path);
    EXPECT_EQ(into.Kind, fdk::Picture);
    EXPECT_EQ(into.Width, 1000);   // 2000 x 1000 shrunk to the box, aspect kept
    EXPECT_EQ(into.Height, 500);
    TFreeDrawPictureObject free(0, 0, 0, 0, path);
    EXPECT_EQ(free.Width, 2000);   // 5 page units a pixel
    EXPECT_EQ(free.Height, 1000);
    TFreeDrawPictureObject tall(0, 0, 3000, 250, path);
    EXPECT_EQ(tall.Width, 500);
    EXPECT_EQ(tall.Height, 250);
    free.SetScale(50);
    EXPECT_EQ(free.Width, 200);    // pixels x percent, no factor 5
    EXPECT_EQ(free.Height, 100);
    EXPECT_EQ(free.ScalePercent, 50);

    TFreeDrawPictureObject missing(0, 0, 300, 400, (dir.path() / "missing.png").string());
    EXPECT_EQ(missing.Width, 300);
    EXPECT_EQ(missing.Height, 400);
    missing.SetScale(10);
    EXPECT_EQ(missing.Width, 300);
    EXPECT_EQ(missing.ScalePercent, 100);

    std::ofstream(dir.path() / "broken.png", std::ios::binary) << "not a picture at all";
    TFreeDrawPictureObject broken(0, 0, 300, 400, (dir.path() / "broken.png").string());
    EXPECT_EQ(broken.Width, 300);

    // A path written on Windows: its backslashes are tried as separators.
    std::string windows = path;
    std::replace(windows.begin(), windows.end(), '/', '\\');
    TFreeDrawPictureObject win(0, 0, 0, 0, windows);
    EXPECT_EQ(win.Width, 2000);
}

TEST_F(FreeDrawRender, ChangedPictureFileIsDecodedAgain)
{
    const std::string path = writePicture(dir, "p.bmp", 40, 20, plat::clRed);
    TFreeDrawPictureObject p(0, 0, 0, 0, path);
    EXPECT_EQ(p.Width, 200);
    const TFreePicture first = LoadFreePicture(path);
    EXPECT_EQ(LoadFreePicture(path).Bitmap, first.Bitmap);   // kept, not decoded again
    writePicture(dir, "p.bmp", 80, 10, plat::clBlue);
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
    p.SetScale(100);
    EXPECT_EQ(p.Width, 80);
    EXPECT_EQ(p.Height, 10);
}

TEST_F(FreeDrawRender, SelectionFrameDrawnTwiceRestoresThePixels)
{
    plat::Bitmap b(200, 150);
    plat::Canvas& c = b.GetCanvas();
    c.Brush.Color = plat::RGB(200, 180, 20);
    c.FillRect({0, 0, 200, 150});
    c.Brush.Color = plat::clBlue;
    c.FillRect({30, 30, 90, 80});
    const QImage before = b.Image().copy();
    TFreeDrawPaintBoxObject o(100, 200, 400, 300, "");
    o.DrawFrame(c, 10, 5, 0.25);   // corner (35, 55), 100 x 75
    EXPECT_EQ(b.GetPixel(135, 100), plat::RGB(55, 75, 235));   // right edge inverted
    EXPECT_EQ(b.GetPixel(35, 60), plat::RGB(255, 255, 0));     // blue inverted
    EXPECT_EQ(b.GetPixel(100, 100), plat::RGB(200, 180, 20));  // inside untouched
    EXPECT_EQ(b.GetPixel(136, 100), plat::RGB(200, 180, 20));
    o.DrawFrame(c, 10, 5, 0.25);
    EXPECT_TRUE(b.Image() == before);
    o.DrawScaledFrame(c, 10, 5, 0.25, 2.0, 1.0, 100, 200);
    EXPECT_FALSE(b.Image() == before);
    o.DrawScaledFrame(c, 10, 5, 0.25, 2.0, 1.0, 100, 200);
    EXPECT_TRUE(b.Image() == before);
}

TEST_F(FreeDrawRender, PageWithEveryKind)
{
    const std::string pic = writePicture(dir, "wide.png", 400, 200, plat::clRed);
    const double zoom = 0.25;   // a page of 4960 x 7016 units on 1240 x 1754 pixels
    plat::Bitmap page(1240, 1754);
    page.GetCanvas().Brush.Color = plat::clWhite;
    page.GetCanvas().FillRect({0, 0, 1240, 1754});
    TBitmap_Canvas c(page);

    TFreeDrawList list;
    auto left = std::make_unique<TFreeDrawTextObject>(400, 400, 1600, 0, "Ein langer Satz, der umbricht\\#Zeile zwei");
    left->SetFont("Arial", 60, 0, plat::clBlack);
    auto centred = std::make_unique<TFreeDrawTextObject>(2400, 400, 1600, 0, "Mitte\\#zentriert");
    centred->SetFont("Times New Roman", 60, plat::fsBold, plat::clBlue);
    centred->Font.Adjust = 1;
    auto right = std::make_unique<TFreeDrawTextObject>(400, 1000, 0, 0, "jedes Wort eine Zeile");
    right->SetFont("Arial", 48, plat::fsItalic, plat::clRed);
    right->Font.Adjust = 2;
    for (TFreeDrawTextObject* t : {left.get(), centred.get(), right.get()})
        t->WrapText(c, false, 1.0);
    EXPECT_EQ(right->Lines.size(), 4u);
    list.AddObject(std::move(left));
    list.AddObject(std::move(centred));
    list.AddObject(std::move(right));
    auto gradient = std::make_unique<TFreeDrawPaintBoxObject>(400, 2000, 1024, 400, "");
    gradient->SetColours(plat::RGB(0, 0, 0), plat::RGB(255, 0, 255), 0, 0, true);
    list.AddObject(std::move(gradient));
    auto thin = std::make_unique<TFreeDrawPaintBoxObject>(2000, 2000, 800, 400, "");
    thin->SetColours(plat::clYellow, plat::clYellow, 5, plat::clBlack, true);
    list.AddObject(std::move(thin));
    auto thick = std::make_unique<TFreeDrawPaintBoxObject>(3200, 2000, 800, 400, "");
    thick->SetColours(plat::clAqua, plat::clAqua, 160, plat::clNavy, true);
    list.AddObject(std::move(thick));
    auto bare = std::make_unique<TFreeDrawPaintBoxObject>(2000, 2800, 800, 400, "");
    bare->SetColours(plat::clLime, plat::clLime, 0, plat::clBlack, true);
    list.AddObject(std::move(bare));
    list.AddObject(std::make_unique<TFreeDrawPictureObject>(400, 3600, 1000, 1000, pic));
    list.AddObject(std::make_unique<TFreeDrawGuitarObject>(2400, 3800, 0, 0, "Am7\\#\x05"));
    list.AddObject(std::make_unique<TFreeDrawMainObject>(3600, 3600, 400, 400, "not drawn"));
    list.AddObject(std::make_unique<TFreeDrawLineObject>(3600, 4200, 400, 400, ""));
    list.DrawAll(c, 0, 0, zoom);
    (void)page.Image();

    const std::filesystem::path out = std::filesystem::path(TESSIL_BINARY_DIR) / "free_drawings";
    std::filesystem::create_directories(out);
    EXPECT_TRUE(page.SaveToFile((out / "page_every_kind.png").string()));

    // Texts: from the top-left corner; the right-aligned one ends its lines
    // at the corner plus its widest line, never left of the corner.
    const plat::TRect leftInk = inkBox(page, plat::clWhite, {0, 80, 500, 240});
    EXPECT_NEAR(leftInk.Left, 100, 3);
    EXPECT_NEAR(leftInk.Top, 100, 8);
    const plat::TRect rightInk = inkBox(page, plat::clWhite, {0, 240, 400, 450});
    EXPECT_GE(rightInk.Left, 97);   // an italic overhang of a pixel or two
    EXPECT_GT(rightInk.Right, 130);
    EXPECT_NEAR(rightInk.Top, 250, 8);
    EXPECT_NEAR(rightInk.Bottom, 330, 10);   // four lines 20 pixels apart
    // The gradient: 256 columns of one pixel, red and blue rising together.
    EXPECT_EQ(page.GetPixel(100, 550), plat::RGB(0, 0, 0));
    EXPECT_EQ(page.GetPixel(228, 550), plat::RGB(128, 0, 128));
    EXPECT_EQ(page.GetPixel(355, 550), plat::RGB(254, 0, 254));   // 255 x 255 / 256
    EXPECT_EQ(page.GetPixel(356, 550), plat::clWhite);
    // FrameLine 5: a one-pixel outline; 160 at zoom 0.25: four pixels.
    EXPECT_EQ(page.GetPixel(600, 500), plat::clBlack);
    EXPECT_EQ(page.GetPixel(600, 501), plat::clYellow);
    EXPECT_EQ(page.GetPixel(500, 550), plat::clBlack);
    EXPECT_EQ(page.GetPixel(501, 550), plat::clYellow);
    int navy = 0;
    for (int y = 490; y < 512; ++y)
        navy += page.GetPixel(900, y) == plat::clNavy ? 1 : 0;
    EXPECT_EQ(navy, 4);
    EXPECT_EQ(page.GetPixel(900, 508), plat::clAqua);
    // FrameLine 0: no outline at all.
    EXPECT_EQ(page.GetPixel(500, 700), plat::clLime);
    EXPECT_EQ(page.GetPixel(600, 700), plat::clLime);
    // The picture stretched into 250 x 125 pixels.
    const plat::TRect picInk = inkBox(page, plat::clWhite, {80, 880, 450, 1100});
    EXPECT_EQ(picInk, (plat::TRect{100, 900, 350, 1025}));
    EXPECT_EQ(page.GetPixel(200, 950), plat::clRed);
    // The grip's chord name above its corner, the six-string frame under
    // the name, a text line's height below the corner.
    const plat::TRect gripInk = inkBox(page, plat::clWhite, {560, 880, 800, 960});
    EXPECT_LT(gripInk.Left, gripInk.Right);
    EXPECT_LT(gripInk.Bottom, 952);
    const plat::TRect frameInk = inkBox(page, plat::clWhite, {560, 960, 800, 1100});
    EXPECT_NEAR(frameInk.Top, 975, 4);
    // The plain rectangle and the line draw nothing.
    EXPECT_EQ(inkBox(page, plat::clWhite, {890, 890, 1010, 1160}).Right, -(1 << 20));
}

TEST_F(FreeDrawRender, PicturesThatCannotBeShownKeepTheirBoxAndDrawNothing)
{
    // A picture whose header claims 100000 x 100000 pixels, a folder where a
    // file is expected, and a real picture cut short.
    static const char kHuge[] =
        "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x01\x86\xA0\x00\x01\x86\xA0\x08\x02"
        "\x00\x00\x00\x27\x30\x9C\x9F\x00\x00\x00\x0B\x49\x44\x41\x54\x78\x9C\x63\x60\x80\x01\x00\x00\x0A\x00\x01"
        "\x7F\x80\x74\x5E\x00\x00\x00\x00\x49\x45\x4E\x44\xAE\x42\x60\x82";
    std::ofstream(dir.path() / "huge.png", std::ios::binary).write(kHuge, sizeof kHuge - 1);
    std::filesystem::create_directory(dir.path() / "folder.png");
    const std::string whole = writePicture(dir, "whole.bmp", 64, 64, plat::clRed);
    std::filesystem::copy_file(whole, dir.path() / "cut.bmp");
    std::filesystem::resize_file(dir.path() / "cut.bmp", std::filesystem::file_size(whole) / 2);
    for (const char* name : {"huge.png", "folder.png", "nothing.jpg"}) {
        TFreeDrawPictureObject p(10, 20, 300, 400, (dir.path() / name).string());
        EXPECT_EQ(p.Width, 300) << name;
        EXPECT_EQ(p.Height, 400) << name;
        p.SetScale(10);
        EXPECT_EQ(p.Width, 300) << name;
        TRecord_Canvas c;
        p.Draw(c, 0, 0, 1.0);
        EXPECT_TRUE(c.Lines().empty()) << name;
    }
    // Cut short: whatever the decoder makes of it, drawing it is safe.
    TFreeDrawPictureObject cut(0, 0, 0, 0, (dir.path() / "cut.bmp").string());
    plat::Bitmap page(200, 200);
    TBitmap_Canvas c(page);
    cut.Draw(c, 0, 0, 0.1);
}

TEST_F(FreeDrawRender, LargePicturesAreNotAllKept)
{
    // Pictures of 100 MB of pixels each (the decoder takes up to 128): the
    // third pushes the first out of the kept pictures, so a change the
    // modification time does not show is seen when the first is drawn again.
    const std::string first = writePicture(dir, "first.png", 5000, 5000, plat::clRed);
    const auto time = std::filesystem::last_write_time(first);
    EXPECT_EQ(TFreeDrawPictureObject(0, 0, 0, 0, first).Width, 25000);
    writePicture(dir, "first.png", 10, 10, plat::clBlue);
    std::filesystem::last_write_time(first, time);
    EXPECT_EQ(TFreeDrawPictureObject(0, 0, 0, 0, first).Width, 25000);   // kept
    for (const char* name : {"second.png", "third.png"}) {
        const std::string other = writePicture(dir, name, 5000, 5000, plat::clGreen);
        EXPECT_EQ(TFreeDrawPictureObject(0, 0, 0, 0, other).Width, 25000);
    }
    EXPECT_EQ(TFreeDrawPictureObject(0, 0, 0, 0, first).Width, 50);      // decoded anew
}

} // namespace test_FreeDraw_render
} // namespace
