# The pass phrase of the enciphered data files. The program, bdtool and the
# data build all take it from here, so the shipped files and the program
# always agree. Its value goes into one generated header (as byte values)
# and is never printed.
set(ZOVAN_FRASE_CLAVE "Zovan-2019:clau.de.dades/Kalde#7qL!v3Rt9w@Xm2&Pz5e"
  CACHE STRING "Pass phrase of the enciphered data files (50 printable ASCII characters)")
mark_as_advanced(ZOVAN_FRASE_CLAVE)

string(LENGTH "${ZOVAN_FRASE_CLAVE}" _zovan_largo)
if(NOT _zovan_largo EQUAL 50 OR NOT ZOVAN_FRASE_CLAVE MATCHES "^[ -~]+$")
  message(FATAL_ERROR "ZOVAN_FRASE_CLAVE must be 50 printable ASCII characters")
endif()

string(HEX "${ZOVAN_FRASE_CLAVE}" _zovan_hex)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," ZOVAN_FRASE_CLAVE_BYTES "${_zovan_hex}")
set(ZOVAN_FRASE_CLAVE_DIR "${CMAKE_BINARY_DIR}/generado/frase")
configure_file("${CMAKE_CURRENT_LIST_DIR}/ZovanFraseClave.h.in"
  "${ZOVAN_FRASE_CLAVE_DIR}/ZovanFraseClave.h" @ONLY)
unset(_zovan_hex)
unset(_zovan_largo)
unset(ZOVAN_FRASE_CLAVE_BYTES)
