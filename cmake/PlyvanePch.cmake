# Precompiled headers: the Qt and standard headers that nearly every source
# of the program and its tests includes are parsed once per target instead
# of once per source. Set PLYVANE_PCH=OFF to check that every file includes
# what it uses. Off by default in the fuzz build.
if(PLYVANE_LIBFUZZER)
  option(PLYVANE_PCH "Precompile the common Qt and standard headers" OFF)
else()
  option(PLYVANE_PCH "Precompile the common Qt and standard headers" ON)
endif()

set(PLYVANE_PCH_HEADERS
  <QByteArray> <QColor> <QDir> <QFile> <QFileInfo> <QHash> <QImage> <QList> <QPainter> <QPoint> <QRect>
  <QSize> <QString> <QStringList> <QVector>
  <algorithm> <cmath> <cstdint> <functional> <memory> <string> <utility> <vector>)

# ccache caches sources compiled against a precompiled header only when told
# to ignore the header's timestamps.
if(PLYVANE_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" AND NOT CMAKE_CXX_COMPILER_LAUNCHER MATCHES "SLOPPINESS")
  set(CMAKE_CXX_COMPILER_LAUNCHER
      env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# Every target of a group shares one precompiled header: a Debug build with
# the sanitizers writes about 200 MB per header, and one per target filled
# the disk of a small build machine. The header is built by a target of its
# own from an empty source, so the group's targets wait for that one file
# only. Call this after the target's libraries and include folders are set:
# the owner copies them, as the compiler uses a header only when built with
# the same macros and options.
function(plyvane_precompile target group)
  if(NOT PLYVANE_PCH)
    return()
  endif()
  set(owner plyvane_pch_${group})
  if(NOT TARGET ${owner})
    set(source "${PROJECT_BINARY_DIR}/pch/${group}.cpp")
    if(NOT EXISTS "${source}")
      file(WRITE "${source}" "// Builds the precompiled header of the ${group} targets.\n")
    endif()
    add_library(${owner} OBJECT "${source}")
    set_target_properties(${owner} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    foreach(property LINK_LIBRARIES INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
      get_target_property(value ${target} ${property})
      if(value)
        set_property(TARGET ${owner} PROPERTY ${property} "${value}")
      endif()
    endforeach()
    target_precompile_headers(${owner} PRIVATE ${PLYVANE_PCH_HEADERS} ${ARGN})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
  # The sources include the files moc writes, so the file that gathers the
  # rest is nearly always empty: compiled with the header, each of some
  # seventy such files took seconds under the sanitizers.
  get_target_property(automoc ${target} AUTOMOC)
  get_target_property(autogen_dir ${target} AUTOGEN_BUILD_DIR)
  if(NOT autogen_dir)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(autogen_dir "${binary_dir}/${target}_autogen")
  endif()
  if(automoc)
    set_source_files_properties("${autogen_dir}/mocs_compilation.cpp" TARGET_DIRECTORY ${target}
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()
