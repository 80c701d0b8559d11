#pragma once
// The graphic macro library of the main program: one global library read
// from "Macros.ini" in the data folder, which the separate macro editor
// writes. The main program only reads it (and reads it again after the editor
// ran); the classes and both text forms are those of glyphmill/u_GraficLibrary.

#include <string>

#include "glyphmill/u_GraficLibrary.h"

inline constexpr const char* MacroLibraryFileName = "Macros.ini";

// The loaded library, or nullptr before the first load.
[[nodiscard]] TGraficLibrary* GetMacroLibrary();
// Reads "Macros.ini" of the data folder into a fresh library and makes it the
// global one (a missing or foreign file gives an empty library). The result
// tells about lines that could not be taken.
TMacroReadErrors LoadMacroLibrary(const std::string& dataFolder);
// Reads the library file at path again (after the editor wrote it): only a
// file whose first line holds the version line is taken, into the global
// library (emptied first) or a new one. False leaves the library as it was.
bool ReloadMacroLibrary(const std::string& path);
void FreeMacroLibrary();
// The macro of a group and index, or nullptr (also before loading).
[[nodiscard]] TMacroObject* FindLibraryMacro(int groupIndex, int macroIndex);
// The one-line form of a macro for a text event. That form has no escape: a
// caption or font name holding ";" would end its field early, so such a macro
// is refused here (false, text left empty) as the editor refuses such texts
// when they are entered; the caller tells the user.
[[nodiscard]] bool MacroTextForEvent(const TMacroObject& macro, std::string& text);
