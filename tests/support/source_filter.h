// The test programs hold the tests of a whole folder; each topic stays its own
// ctest test by running the program with "--tessil-sources=a.cpp,b.cpp", which
// runs only the tests defined in those files (on top of any --gtest_filter).
#pragma once

namespace tessil_test {

// Takes the option out of argv; call before InitGoogleTest.
void takeSourceOption(int& argc, char** argv);

// Narrows the GoogleTest filter to the tests of the chosen files; call after
// InitGoogleTest. False (with a message) when the files hold no test at all,
// so a misspelt or emptied topic fails rather than passing with nothing run.
bool applySourceOption();

} // namespace tessil_test
