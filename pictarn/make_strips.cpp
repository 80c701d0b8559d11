// Build step: writes the picture strips "DevicePictures.bmp" and
// "LibMainMultiPic.bmp" into the program folder from the library's drawings.
//
//   tessil_make_strips <program folder>

#include <cstdio>
#include <string>

#include "pictarn/pictarn.h"
#include "platform/plat_Bitmap.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    plat::Bitmap devices;
    pictarn::PaintDevicePictures(devices);
    plat::Bitmap pages;
    pictarn::PaintLibMainMultiPic(pages);
    if (!devices.SaveToFile(folder + "DevicePictures.bmp") || !pages.SaveToFile(folder + "LibMainMultiPic.bmp")) {
        std::fprintf(stderr, "%s: the picture strips cannot be written\n", folder.c_str());
        return 1;
    }
    return 0;
}
