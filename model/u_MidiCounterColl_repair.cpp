#include "model/u_MidiCounterColl.h"
