# The build of scripts/test-sanitized (ZOVAN_SANITIZADO=ON): the program, its
# tools and its tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer.
#
# GCC links the two as two runtimes, each with a report file of its own.
# UndefinedBehaviorSanitizer hands the log_path of UBSAN_OPTIONS to the
# other one's (the exported setter it calls resolves there first), and its
# own reports stay on standard error, where a test that looks only at a
# child's exit status never sees them. Every executable of this build gets
# tests/sanitizador/informe_ubsan.c, which gives the undefined behaviour
# runtime its own report file before main.
#
# tests/sanitizador/ub_plantado.cpp is a program that commits undefined
# behaviour on purpose: scripts/test-sanitized first checks with it that a
# report reaches the report folder, and the test ub_plantado (run only when
# ZOVAN_UB_PLANTADO=1) shows that such a report fails the run even when the
# test that met it passed.
option(ZOVAN_SANITIZADO "Built with the sanitizers (scripts/test-sanitized)" OFF)

function(zovan_informe_ubsan_en carpeta)
  get_property(objetivos DIRECTORY "${carpeta}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS objetivos)
    get_target_property(tipo ${t} TYPE)
    get_target_property(importado ${t} IMPORTED)
    if(tipo STREQUAL "EXECUTABLE" AND NOT importado)
      target_sources(${t} PRIVATE $<TARGET_OBJECTS:zovan_informe_ubsan>)
    endif()
  endforeach()
  get_property(subcarpetas DIRECTORY "${carpeta}" PROPERTY SUBDIRECTORIES)
  foreach(s IN LISTS subcarpetas)
    zovan_informe_ubsan_en("${s}")
  endforeach()
endfunction()

if(ZOVAN_SANITIZADO)
  add_library(zovan_informe_ubsan OBJECT "${CMAKE_SOURCE_DIR}/tests/sanitizador/informe_ubsan.c")
  # Once every folder has declared its targets.
  cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL zovan_informe_ubsan_en "${CMAKE_SOURCE_DIR}")
endif()
