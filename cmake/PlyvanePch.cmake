# Precompiled headers: the Qt and standard headers that nearly every source
# of the program and its tests includes are parsed once per target instead
# of once per source. Set PLYVANE_PCH=OFF to check that every file includes
# what it uses. Off by default with clang (the fuzz build), whose template
# instantiation in precompiled headers trips over qpdf's headers.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  option(PLYVANE_PCH "Precompile the common Qt and standard headers" ON)
else()
  option(PLYVANE_PCH "Precompile the common Qt and standard headers" OFF)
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

function(plyvane_precompile target)
  if(PLYVANE_PCH)
    target_precompile_headers(${target} PRIVATE ${PLYVANE_PCH_HEADERS} ${ARGN})
  endif()
endfunction()
