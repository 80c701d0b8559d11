// The named face pictures of the control set come from the picture library;
// every control loads them through this one function.
#include "Zor_Lib/zor_scl_2.h"

#include <map>

#include "pictarn/pictarn.h"

plat::Bitmap LoadResourcePicture(const std::string& name)
{
    // The faces are drawn once and reused: buttons repaint them often.
    static std::map<std::string, plat::Bitmap> cache;
    if (auto it = cache.find(name); it != cache.end())
        return it->second;
    plat::Bitmap b;
    if (!pictarn::LoadBitmap(name, b))
        b = plat::Bitmap();
    cache.emplace(name, b);
    return b;
}
