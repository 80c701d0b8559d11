#include "layout/u_FreeDrawPictures.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>

#include "layout/u_FreeDraw.h"
#include "platform/plat_Bitmap.h"

namespace {

struct CachedPicture {
    std::filesystem::file_time_type Time;
    std::unique_ptr<plat::Bitmap> Bitmap;   // empty: the file could not be decoded
};

std::map<std::string, CachedPicture>& cache()
{
    static std::map<std::string, CachedPicture> c;
    return c;
}

// The decoded pictures kept at most: 64 of them, and no more than 256 MB of
// pixels (a few large photographs on the pages must not hold gigabytes).
constexpr std::size_t kMostPictures = 64;
constexpr std::int64_t kMostBytes = std::int64_t(256) << 20;

std::int64_t bytesOf(const plat::Bitmap* b) { return b ? std::int64_t(b->Width()) * b->Height() * 4 : 0; }

std::int64_t cachedBytes()
{
    std::int64_t sum = 0;
    for (const auto& [path, picture] : cache())
        sum += bytesOf(picture.Bitmap.get());
    return sum;
}

// The decoded file at the path, or nullptr for a missing or unreadable one.
const plat::Bitmap* decoded(const std::string& path)
{
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(path, ec);
    if (ec || !std::filesystem::is_regular_file(path, ec))
        return nullptr;
    auto it = cache().find(path);
    if (it != cache().end() && it->second.Time == time)
        return it->second.Bitmap.get();
    auto bmp = std::make_unique<plat::Bitmap>();
    if (!bmp->LoadFromFile(path) || bmp->Empty())
        bmp.reset();
    if (it != cache().end())
        cache().erase(it);
    if (cache().size() >= kMostPictures || cachedBytes() + bytesOf(bmp.get()) > kMostBytes)
        cache().clear();
    CachedPicture& slot = cache()[path];
    slot.Time = time;
    slot.Bitmap = std::move(bmp);
    return slot.Bitmap.get();
}

TFreePicture load(const std::string& path)
{
    const plat::Bitmap* b = decoded(path);
    if (!b && path.find('\\') != std::string::npos) {
        std::string unix = path;
        std::replace(unix.begin(), unix.end(), '\\', '/');
        b = decoded(unix);
    }
    if (!b)
        return {};
    return {b, b->Width(), b->Height()};
}

} // namespace

void InstallFreePictureSource() { SetFreePictureSource(load); }

void ClearFreePictureCache() { cache().clear(); }
