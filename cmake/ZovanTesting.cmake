# Test helpers.
#
# zovan_add_qt_test(NAME [X11] [TIMEOUT seconds] SOURCES src... LIBS lib...)
#   A Qt Test executable run by CTest on the offscreen platform. The test sees
#   ZOVAN_SOURCE_DIR (the project), ZOVAN_APP_DIR (the assembled program
#   folder), ZOVAN_SHARED_DIR (the shared reference data beside the project,
#   which may be absent) and ZOVAN_BUILD_DIR.
#   X11: the test needs a real window system (the middle button's selection,
#   windows stacked over one another): it runs on X11 in a virtual X server
#   of its own, which xvfb-run starts on a free display, so that tests run in
#   parallel never share one.
#
#   Every such test runs under the door check at run time
#   (tests/puertas/vigilar_lecturas.py) when ZOVAN_VIGIA_LECTURAS is on: a
#   file opened for reading under the program folder, the sources, the
#   build, the shared material or the temporary folder, by the program's
#   code outside its doors, fails it. It names the caller from the build's
#   debugging information, so it is on by default only in builds that keep
#   it.
#   TIMEOUT: 900 s unless given (see zovan_test_timeout).
#   Every source of the test is compiled with tests/common/EsperaConPlazo.h
#   included first: its QTRY_* wait on the wall clock, at most their bound.
get_filename_component(ZOVAN_SHARED_DIR "${CMAKE_SOURCE_DIR}/../shared" ABSOLUTE)

if(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Debug)$")
  set(vigia_por_defecto ON)
else()
  set(vigia_por_defecto OFF)
endif()
option(ZOVAN_VIGIA_LECTURAS "Run the Qt tests under the door check at run time (needs debugging information)"
       ${vigia_por_defecto})

# The command that runs `orden...` under the door check at run time, into
# `salida`; the command itself when the check is off.
function(zovan_bajo_vigia salida)
  if(ZOVAN_VIGIA_LECTURAS)
    set(${salida} python3 "${CMAKE_SOURCE_DIR}/tests/puertas/vigilar_lecturas.py"
        --preload "$<TARGET_FILE:zovan_vigia_lecturas>"
        --lista "${CMAKE_SOURCE_DIR}/tests/puertas/puertas_ejecucion.lista"
        --fuente "${CMAKE_SOURCE_DIR}"
        --raiz "${ZOVAN_APP_DIR}" --raiz "${CMAKE_SOURCE_DIR}" --raiz "${CMAKE_BINARY_DIR}"
        --raiz "${ZOVAN_SHARED_DIR}" --temporal
        -- ${ARGN} PARENT_SCOPE)
  else()
    set(${salida} ${ARGN} PARENT_SCOPE)
  endif()
endfunction()

# zovan_add_preload(NAME source...)
#   A library that a test preloads into a program (LD_PRELOAD) to stand
#   between it and the C library. It runs before any sanitizer runtime has
#   started (scripts/test-sanitized), when instrumented code would touch
#   shadow memory that is not there yet, so it is built without the
#   sanitizers; the program it is loaded into keeps them.
function(zovan_add_preload name)
  add_library(${name} MODULE ${ARGN})
  target_link_libraries(${name} PRIVATE ${CMAKE_DL_LIBS})
  target_compile_options(${name} PRIVATE -fno-sanitize=all)
endfunction()

function(zovan_test_environment test)
  set(plataforma offscreen)
  if(ARGC GREATER 1)
    set(plataforma "${ARGV1}")
  endif()
  set_tests_properties(${test} PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=${plataforma};ZOVAN_SOURCE_DIR=${CMAKE_SOURCE_DIR};ZOVAN_APP_DIR=${ZOVAN_APP_DIR};ZOVAN_SHARED_DIR=${ZOVAN_SHARED_DIR};ZOVAN_BUILD_DIR=${CMAKE_BINARY_DIR};LC_ALL=C.UTF-8")
endfunction()

function(zovan_add_qt_test name)
  cmake_parse_arguments(T "X11" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  # QTRY_* bounded on the wall clock, in every source of the test.
  target_compile_options(${name} PRIVATE
    "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/tests/common/EsperaConPlazo.h>")
  if(T_X11)
    zovan_bajo_vigia(orden xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" $<TARGET_FILE:${name}>)
    add_test(NAME ${name} COMMAND ${orden})
    zovan_test_environment(${name} xcb)
  else()
    zovan_bajo_vigia(orden $<TARGET_FILE:${name}>)
    add_test(NAME ${name} COMMAND ${orden})
    zovan_test_environment(${name})
  endif()
  if(ZOVAN_VIGIA_LECTURAS)
    add_dependencies(${name} zovan_vigia_lecturas)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 900)
  endif()
  zovan_test_timeout(${name} ${T_TIMEOUT})
endfunction()

# zovan_test_timeout(NAME SECONDS)
#   The time-out of a Qt Test executable already declared. It is the bound
#   on a test that hangs, so it stays well above what the test needs on a
#   loaded machine (the whole suite beside a load of three times the cores):
#   some ten times what it takes on an idle one.
function(zovan_test_timeout name segundos)
  set_tests_properties(${name} PROPERTIES TIMEOUT ${segundos})
  if(segundos GREATER 300)
    # A little under the whole run's limit, so Qt Test names the function.
    math(EXPR limite "(${segundos} - 30) * 1000")
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "QTEST_FUNCTION_TIMEOUT=${limite}")
  endif()
endfunction()

# Adds every tst_*.cpp of the calling folder that no explicit
# zovan_add_qt_test call declared already, linked to the given libraries.
function(zovan_discover_qt_tests)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB fuentes CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp")
  foreach(f IN LISTS fuentes)
    get_filename_component(nombre "${f}" NAME_WE)
    if(NOT TARGET ${nombre})
      zovan_add_qt_test(${nombre} SOURCES "${f}" LIBS ${T_LIBS})
    endif()
  endforeach()
endfunction()

# A test whose only function needs something that may be absent (the public
# corpus beside the project) and skips when it is: CTest reports the run as
# skipped rather than passed. Only for tests that skip before checking
# anything, since the match wins over the exit status.
function(zovan_skip_when_missing test)
  set_tests_properties(${test} PROPERTIES SKIP_REGULAR_EXPRESSION "SKIP +: [^\n]*oracle tool missing")
endfunction()
