#pragma once
// TFamilyIcons: the pictures of the instrument families that the track
// list and the mixer strips show on their instrument buttons, each made
// once and kept by the window that draws them.

#include <map>
#include <memory>
#include <string>

class TInstrLib;
class TTrackHeader;
namespace plat {
class Bitmap;
}

class TFamilyIcons {
public:
    TFamilyIcons();
    ~TFamilyIcons();
    TFamilyIcons(const TFamilyIcons&) = delete;
    TFamilyIcons& operator=(const TFamilyIcons&) = delete;

    // The picture of the family that the track's instrument resolves to;
    // nullptr without a library, an instrument, a family or its picture.
    [[nodiscard]] const plat::Bitmap* Of(const TInstrLib* lib, const TTrackHeader& header);

private:
    std::map<std::string, std::unique_ptr<plat::Bitmap>> m_icons;
};
