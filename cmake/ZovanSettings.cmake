# Build settings shared by the program, its tools and the data build.

# Working folders of the program folder that hold user data or scratch files.
set(ZOVAN_APP_WORK_DIRS "Sol·licituds" "PDF" "java/temporals")
foreach(d IN LISTS ZOVAN_APP_WORK_DIRS)
  file(MAKE_DIRECTORY "${ZOVAN_APP_DIR}/${d}")
endforeach()

# Every executable that belongs in the program folder is placed there by this.
function(zovan_app_executable target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${ZOVAN_APP_DIR}")
endfunction()

# Shared headers precompiled once for the Qt targets.
function(zovan_qt_pch target)
  target_precompile_headers(${target} PRIVATE
    <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets> <QtXml/QtXml>)
endfunction()

# The sources of a subsystem library: every .h/.cpp of its folder. Nothing has
# to be listed by hand; a new unit is picked up on the next build.
function(zovan_subsystem_sources out)
  file(GLOB fuentes CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  set(${out} ${fuentes} PARENT_SCOPE)
endfunction()
