# Fails when the macro editor carries code of the MIDI engine or of the song
# model: it stands on the platform layer, the base library and its own units.
execute_process(COMMAND nm -C ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${PROGRAM}")
endif()
if(NOT symbols MATCHES "TMainForm")
  message(FATAL_ERROR "no symbols of the editor listed for ${PROGRAM}")
endif()
# A symbol of the engine's namespace, of the synthesiser or of the song's
# event list (a signature that merely names an engine type does not count).
string(REGEX MATCH " [A-Za-z] (snr::|fluid_|TMidiList::)[^\n]*" found "${symbols}")
if(found)
  message(FATAL_ERROR "${PROGRAM} carries engine or song code: ${found}")
endif()
message(STATUS "${PROGRAM} carries neither engine nor song code")
