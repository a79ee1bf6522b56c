# Installs the assembled program folder into the install prefix. The program
# and its shipped data are replaced; the user's data never is: nothing inside
# the applications folder, the PDF folder or the tools' scratch folder is
# touched, and an existing conf.bd is kept. conf.bd is left owner-only.
# With `--strip`, the program, its libraries and its tools lose their
# debugging information.
if(NOT DEFINED ZOVAN_APP_DIR)
  message(FATAL_ERROR "ZOVAN_APP_DIR not set")
endif()
set(destino "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
file(MAKE_DIRECTORY "${destino}")

set(carpetasUsuario "Sol·licituds" "PDF" "java/temporals")
foreach(d IN LISTS carpetasUsuario)
  file(MAKE_DIRECTORY "${destino}/${d}")
endforeach()

file(GLOB_RECURSE ficheros LIST_DIRECTORIES false RELATIVE "${ZOVAN_APP_DIR}" "${ZOVAN_APP_DIR}/*")
foreach(f IN LISTS ficheros)
  set(deUsuario FALSE)
  foreach(d IN LISTS carpetasUsuario)
    string(LENGTH "${d}/" n)
    string(SUBSTRING "${f}" 0 ${n} inicio)
    if(inicio STREQUAL "${d}/")
      set(deUsuario TRUE)
    endif()
  endforeach()
  if(f STREQUAL "conf.bd")
    # The settings hold the proxy password: owner-only, the shipped copy as
    # well as one the user already has (kept as it is, only its mode made
    # private).
    if(EXISTS "${destino}/conf.bd")
      file(CHMOD "${destino}/conf.bd" PERMISSIONS OWNER_READ OWNER_WRITE)
    else()
      file(COPY "${ZOVAN_APP_DIR}/conf.bd" DESTINATION "${destino}"
           FILE_PERMISSIONS OWNER_READ OWNER_WRITE)
    endif()
    continue()
  endif()
  # The lock of a program running from the build's folder is not shipped.
  if(deUsuario OR f STREQUAL ".zovan2019.lock")
    continue()
  endif()
  get_filename_component(sub "${f}" DIRECTORY)
  file(MAKE_DIRECTORY "${destino}/${sub}")
  file(COPY "${ZOVAN_APP_DIR}/${f}" DESTINATION "${destino}/${sub}")
  if(CMAKE_INSTALL_DO_STRIP AND ZOVAN_STRIP)
    file(READ "${ZOVAN_APP_DIR}/${f}" cabecera LIMIT 4 HEX)
    if(cabecera STREQUAL "7f454c46")
      execute_process(COMMAND "${ZOVAN_STRIP}" "${destino}/${f}" RESULT_VARIABLE r)
      if(NOT r EQUAL 0)
        message(FATAL_ERROR "Could not strip ${destino}/${f}")
      endif()
    endif()
  endif()
endforeach()
message(STATUS "Installed the program folder into ${destino}")
