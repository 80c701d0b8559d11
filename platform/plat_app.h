#pragma once
// Process-wide services of the platform layer: the program folder and the
// fonts the drawing code relies on.

#include <string>

namespace plat {

// The installed data folder (language tables, data files, fonts). It is the
// folder "share" beside the folder of the executable; TESSIL_SHARE_DIR in the
// environment overrides it (tests, running from another tree).
std::string programFolder();

// Registers every font file of <program folder>/fonts with the application,
// so metrics are the same on every machine. Needs a QGuiApplication. Returns
// the number of font files registered.
int registerProgramFonts();

} // namespace plat
