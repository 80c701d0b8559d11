// The named face pictures of the control set. Every picture is loaded
// through LoadResourcePicture, so the picture library can take over in one
// place; until it does, the faces are drawn here at their designed sizes.
#include "Zor_Lib/zor_scl_2.h"

#include <map>

namespace {

using plat::RGB;
using plat::TColor;

// One 26 x 25 face of "REDBTTN": a dark frame with rounded corners, a light
// inner ring and a flat fill (the nine-slice scaling keeps the 2-pixel
// border and stretches the fill).
void drawRedFace(plat::Bitmap& b, int top, TColor frame, TColor ring, TColor fill, TColor corner)
{
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 26; ++x) {
            TColor c = fill;
            const bool edge = x == 0 || x == 25 || y == 0 || y == 24;
            const bool inner = x == 1 || x == 24 || y == 1 || y == 23;
            if (edge)
                c = frame;
            else if (inner)
                c = ring;
            if ((x == 0 || x == 25) && (y == 0 || y == 24))
                c = corner;
            b.SetPixel(x, top + y, c);
        }
}

plat::Bitmap makeRedButton()
{
    plat::Bitmap b(26, 75);
    drawRedFace(b, 0, RGB(150, 50, 50), RGB(250, 232, 232), RGB(236, 214, 214), RGB(214, 170, 170));
    drawRedFace(b, 25, RGB(190, 40, 40), RGB(255, 244, 244), RGB(250, 228, 228), RGB(230, 176, 176));
    drawRedFace(b, 50, RGB(110, 20, 20), RGB(196, 150, 150), RGB(216, 184, 184), RGB(180, 130, 130));
    return b;
}

// Pieces of the skinned button: a grey-blue frame, lighter for the hot set
// and darker for the pressed one.
plat::Bitmap makeSkinPiece(int set, const std::string& piece)
{
    const bool left = piece.rfind("LEFT", 0) == 0;
    const bool right = piece.rfind("RIGHT", 0) == 0;
    const bool up = piece.size() > 2 && piece.compare(piece.size() - 2, 2, "UP") == 0;
    const bool down = piece.size() > 4 && piece.compare(piece.size() - 4, 4, "DOWN") == 0;
    const int w = (left || right) ? 4 : 1;
    const int h = (up || down) ? 10 : 1;
    const int lift = set == 3 ? 24 : (set == 4 ? -24 : 0);
    auto shade = [&](int v) { return RGB(v + lift - 10, v + lift, v + lift + 12); };
    plat::Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            TColor c = shade(200 - (up ? (10 - y) * 2 : 0) - (down ? y * 3 : 0));
            if ((left && x == 0) || (right && x == w - 1) || (up && y == 0) || (down && y == h - 1))
                c = shade(110);
            b.SetPixel(x, y, c);
        }
    return b;
}

} // namespace

plat::Bitmap LoadResourcePicture(const std::string& name)
{
    static std::map<std::string, plat::Bitmap> cache;
    if (auto it = cache.find(name); it != cache.end())
        return it->second;
    plat::Bitmap b;
    if (name == "REDBTTN") {
        b = makeRedButton();
    } else if (name.rfind("SBTTN_", 0) == 0 && name.size() > 8 && name[7] == '_') {
        const int set = name[6] - '0';
        const std::string piece = name.substr(8);
        static const char* pieces[] = {"LEFTUP", "LEFTMID", "LEFTDOWN", "MIDUP", "MIDMID",
                                       "MIDDOWN", "RIGHTUP", "RIGHTMID", "RIGHTDOWN"};
        bool known = set == 1 || set == 3 || set == 4;
        bool knownPiece = false;
        for (const char* p : pieces)
            knownPiece = knownPiece || piece == p;
        if (known && knownPiece)
            b = makeSkinPiece(set, piece);
    }
    cache.emplace(name, b);
    return b;
}
