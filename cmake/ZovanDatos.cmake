# The data build: the plain sources in data/ become the shipped files of the
# program folder (${ZOVAN_APP_DIR}) at build time.
#
# zovan_cifrar_datos(<plain source> <destination relative to the program folder> [PRIVADO])
#   enciphers the source with bdtool (the program's own cipher and pass
#   phrase) into the destination, owner-only with PRIVADO, e.g.
#   zovan_cifrar_datos(conf.xml conf.bd)
#   zovan_cifrar_datos(listas/cp.txt Llistats/cp.bd)
# zovan_copiar_datos(<plain source> <destination relative to the program folder>)
#   copies the source as it stands, e.g.
#   zovan_copiar_datos(registre.ini registre.ini)
#
# A relative source is taken from the calling folder. Each file is rebuilt
# when its source changes (and, when enciphered, when bdtool changes). The
# target zovan_datos depends on every shipped file: tests that read the
# program folder's data depend on it.

if(NOT TARGET zovan_datos)
  add_custom_target(zovan_datos ALL)
endif()

function(_zovan_datos_destino fuente destino salidaVar objetivoVar fuenteVar)
  get_filename_component(abs "${fuente}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT EXISTS "${abs}")
    message(FATAL_ERROR "Data source ${abs} does not exist")
  endif()
  if(IS_ABSOLUTE "${destino}" OR destino MATCHES "(^|/)\\.\\.(/|$)")
    message(FATAL_ERROR "Data destination ${destino} must lie inside the program folder")
  endif()
  string(MAKE_C_IDENTIFIER "datos_${destino}" objetivo)
  set(${salidaVar} "${ZOVAN_APP_DIR}/${destino}" PARENT_SCOPE)
  set(${objetivoVar} "${objetivo}" PARENT_SCOPE)
  set(${fuenteVar} "${abs}" PARENT_SCOPE)
endfunction()

function(zovan_cifrar_datos fuente destino)
  cmake_parse_arguments(PARSE_ARGV 2 arg "PRIVADO" "" "")
  _zovan_datos_destino("${fuente}" "${destino}" salida objetivo abs)
  get_filename_component(carpeta "${salida}" DIRECTORY)
  set(proteger)
  if(arg_PRIVADO)
    # Readable and writable by its owner only (it holds a password).
    set(proteger COMMAND chmod 600 "${salida}")
  endif()
  add_custom_command(OUTPUT "${salida}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${carpeta}"
    COMMAND bdtool cifrar "${abs}" "${salida}"
    ${proteger}
    DEPENDS "${abs}" bdtool
    COMMENT "Enciphering ${destino}"
    VERBATIM)
  add_custom_target(${objetivo} DEPENDS "${salida}")
  add_dependencies(zovan_datos ${objetivo})
endfunction()

function(zovan_copiar_datos fuente destino)
  _zovan_datos_destino("${fuente}" "${destino}" salida objetivo abs)
  get_filename_component(carpeta "${salida}" DIRECTORY)
  add_custom_command(OUTPUT "${salida}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${carpeta}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${abs}" "${salida}"
    DEPENDS "${abs}"
    COMMENT "Copying ${destino}"
    VERBATIM)
  add_custom_target(${objetivo} DEPENDS "${salida}")
  add_dependencies(zovan_datos ${objetivo})
endfunction()
