/*
 * Owns the one global macro library: a load replaces the object, a reload refills it, and callers
 * get plain pointers that they must not delete.
 */
#include "model/u_MacroLibrary.h"

#include <filesystem>
#include <memory>

namespace {
std::unique_ptr<TGraficLibrary> g_library;
}

TGraficLibrary* GetMacroLibrary() { return g_library.get(); }

TMacroReadErrors LoadMacroLibrary(const std::string& dataFolder)
{
    const std::string path = (std::filesystem::path(dataFolder) / MacroLibraryFileName).string();
    auto lib = std::make_unique<TGraficLibrary>(path);
    TMacroReadErrors errors;
    if (IsMacroLibraryFile(path))
        errors = lib->Load(path);
    // Replacing comes last, so an exception in Load keeps the former library. Afterwards, pointers
    // obtained from GetMacroLibrary before are dangling.
    g_library = std::move(lib);
    return errors;
}

bool ReloadMacroLibrary(const std::string& path)
{
    if (!IsMacroLibraryFile(path))
        return false;
    // An existing object is kept, so the pointer from GetMacroLibrary survives a reload.
    if (!g_library)
        g_library = std::make_unique<TGraficLibrary>(path);
    (void)g_library->Load(path);
    return true;
}

void FreeMacroLibrary() { g_library.reset(); }

TMacroObject* FindLibraryMacro(int groupIndex, int macroIndex)
{
    return g_library ? g_library->GetMacro(groupIndex, macroIndex) : nullptr;
}

bool MacroTextForEvent(const TMacroObject& macro, std::string& text)
{
    text.clear();
    for (const auto& item : macro)
        if (!IsCompactSafeText(item->Caption) || !IsCompactSafeText(item->FontName))
            return false;
    text = macro.ToCompactText();
    return true;
}
