# One object library per subsystem folder under src/. Sources are found by glob,
# so adding a file to a folder needs no edit here.
function(plyvane_collect_objects out_var folders group)
  set(objects "")
  foreach(folder IN LISTS folders)
    file(GLOB sources CONFIGURE_DEPENDS
      "${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp"
      "${PROJECT_SOURCE_DIR}/src/${folder}/*.h"
      "${PROJECT_SOURCE_DIR}/src/${folder}/*.qrc")
    list(FILTER sources EXCLUDE REGEX "/src/main\\.cpp$")
    set(has_cpp FALSE)
    foreach(s IN LISTS sources)
      if(s MATCHES "\\.cpp$")
        set(has_cpp TRUE)
      endif()
    endforeach()
    if(NOT has_cpp)
      continue()
    endif()
    # "_objects": the folder ui would otherwise take the name of the plyvane_ui library.
    string(REPLACE "/" "_" name "plyvane_${folder}_objects")
    add_library(${name} OBJECT ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC
      Qt6::Core Qt6::Gui Qt6::Svg PkgConfig::PV_SYSLIBS litehtml)
    if(group STREQUAL "ui")
      target_link_libraries(${name} PUBLIC Qt6::Widgets Qt6::PrintSupport)
    endif()
    plyvane_precompile(${name} ${group})
    list(APPEND objects $<TARGET_OBJECTS:${name}>)
  endforeach()
  set(${out_var} ${objects} PARENT_SCOPE)
endfunction()
