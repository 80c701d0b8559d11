/*
 * Resolves a track's instrument to its family and hands out the family's picture, cached by icon
 * name. The map owns the bitmaps, so a returned pointer is valid only as long as this object.
 */
#include "sequencer/k_FamilyIcons.h"

#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_TrackHeader.h"
#include "pictarn/pictarn.h"
#include "platform/plat_Bitmap.h"

TFamilyIcons::TFamilyIcons() = default;
// Defined here because destroying the map's bitmaps needs the complete plat::Bitmap, which the
// header only declares.
TFamilyIcons::~TFamilyIcons() = default;

const plat::Bitmap* TFamilyIcons::Of(const TInstrLib* lib, const TTrackHeader& header)
{
    if (!lib || !header.Instrument)
        return nullptr;
    TResolvedInstr found;
    const int r = lib->ResolveInstrDef(*header.Instrument, found);
    if (r > resolve::WaveFamily || !found.Family)
        return nullptr;
    const std::string name = found.Family->IconName();
    if (name.empty())
        return nullptr;
    auto it = m_icons.find(name);
    if (it == m_icons.end())
        it = m_icons.emplace(name, pictarn::CreateBitmap(name)).first;
    return it->second.get();
}
