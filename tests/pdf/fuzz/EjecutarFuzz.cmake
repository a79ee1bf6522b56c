# Builds the libFuzzer targets with clang and runs one of them for a bounded
# time with the corpus as seeds.
#   cmake -DFUENTE=<this folder> -DBINARIO=<build folder> -DSEMILLAS=<corpus>
#         -DSEGUNDOS=<n> [-DOBJETIVO=<target>] [-DLONGITUD=<bytes>]
#         [-DSEMILLA_MAXIMA=<bytes>] -P EjecutarFuzz.cmake
# OBJETIVO is fuzz_CreateMemoria unless given; LONGITUD, the longest input
# tried (seeds are cut there), 200000 unless given; SEMILLA_MAXIMA, when
# given, leaves out the corpus files larger than that (libFuzzer runs every
# seed before the time limit counts, and a slower target spends its time
# on the small ones).
# Prints "fuzz skipped" (the test is then skipped) when clang or its
# libFuzzer runtime is missing.
if(NOT OBJETIVO)
  set(OBJETIVO fuzz_CreateMemoria)
endif()
if(NOT LONGITUD)
  set(LONGITUD 200000)
endif()
find_program(CLANGXX NAMES clang++-14 clang++)
if(NOT CLANGXX)
  message("fuzz skipped: no clang++")
  return()
endif()
execute_process(COMMAND "${CLANGXX}" -print-file-name=libclang_rt.fuzzer-x86_64.a
                OUTPUT_VARIABLE runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT EXISTS "${runtime}")
  file(GLOB runtime "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a")
  if(NOT runtime)
    message("fuzz skipped: no libFuzzer runtime (libclang-rt-14-dev)")
    return()
  endif()
endif()

find_program(NINJA ninja)
set(generador)
if(NINJA)
  set(generador -G Ninja)
endif()
if(NOT EXISTS "${BINARIO}/CMakeCache.txt")
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${FUENTE}" -B "${BINARIO}" ${generador}
                          "-DCMAKE_CXX_COMPILER=${CLANGXX}" RESULT_VARIABLE r)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "configuring the fuzz target failed")
  endif()
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BINARIO}" --target "${OBJETIVO}" RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "building the fuzz target failed")
endif()

# New inputs go to a folder of the build; the corpus is only read.
set(trabajo "${BINARIO}/corpus-${OBJETIVO}")
file(MAKE_DIRECTORY "${trabajo}")
set(semillas)
if(EXISTS "${SEMILLAS}")
  set(semillas "${SEMILLAS}/qtest" "${SEMILLAS}/fuzz-regressions")
  if(SEMILLA_MAXIMA)
    set(pequenas "${BINARIO}/semillas-${OBJETIVO}")
    file(REMOVE_RECURSE "${pequenas}")
    file(MAKE_DIRECTORY "${pequenas}")
    file(GLOB todas "${SEMILLAS}/qtest/*" "${SEMILLAS}/fuzz-regressions/*")
    foreach(f IN LISTS todas)
      file(SIZE "${f}" tamano)
      if(tamano LESS_EQUAL SEMILLA_MAXIMA)
        file(COPY "${f}" DESTINATION "${pequenas}")
      endif()
    endforeach()
    set(semillas "${pequenas}")
  endif()
endif()
execute_process(
  COMMAND "${BINARIO}/${OBJETIVO}"
          -max_total_time=${SEGUNDOS} -timeout=60 -rss_limit_mb=2048 -max_len=${LONGITUD}
          -dict=${FUENTE}/pdf.dict -print_final_stats=1 -artifact_prefix=${BINARIO}/${OBJETIVO}-
          "${trabajo}" ${semillas}
  RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "the fuzzer found a failure (exit ${r}); the input is in ${BINARIO}")
endif()
message("fuzz: ${OBJETIVO}, no failure in ${SEGUNDOS} s")
