// Tessil: the music notation editor and MIDI sequencer.
#include "shell/u_Start.h"

int main(int argc, char** argv) { return TessilMain(argc, argv); }
