# The help pages (docs/help/*.md), compiled into the program, the pictures of
# their examples and the static HTML manual.
#
# - The pages go in through Qt's resource system as ":/help/<name>.md"; the
#   resource list is written here from the folder, so a new page needs no edit.
#   The search's table, docs/search-words.txt, goes in beside them.
# - After the program is built, tools/help_manual.py puts every example of
#   every page in a folder of its own (with the shared files of
#   docs/help/media reachable as media/), draws card 1 of each drawing example
#   in ONE run of the program ("/LIST") and packs the pictures into
#   data/help-pictures.rcc, which the help window loads at run time and which
#   is installed with the program. The pictures are never checked in.
# - `cmake --build <build> --target docs` writes the HTML manual to
#   docs/manual/ of the build folder.

include(GNUInstallDirs)

set(PLYVANE_HELP_DIR "${PROJECT_SOURCE_DIR}/docs/help")
file(GLOB PLYVANE_HELP_PAGES CONFIGURE_DEPENDS "${PLYVANE_HELP_DIR}/*.md")
file(GLOB PLYVANE_HELP_MEDIA CONFIGURE_DEPENDS "${PLYVANE_HELP_DIR}/media/*")

set(help_qrc "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/help\">\n")
foreach(page IN LISTS PLYVANE_HELP_PAGES)
  get_filename_component(name "${page}" NAME)
  string(APPEND help_qrc "    <file alias=\"${name}\">${page}</file>\n")
endforeach()
string(APPEND help_qrc "  </qresource>\n")
# The search's table of designers' words and small words, which the HTML
# manual's search reads too.
string(APPEND help_qrc "  <qresource prefix=\"/help-search\">\n"
       "    <file alias=\"search-words.txt\">${PROJECT_SOURCE_DIR}/docs/search-words.txt</file>\n"
       "  </qresource>\n</RCC>\n")
# Written only when the list changes, so that a configure run rebuilds nothing.
file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/help/help_pages.qrc" CONTENT "${help_qrc}" @ONLY)
target_sources(plyvane_ui_objects PRIVATE "${PROJECT_BINARY_DIR}/help/help_pages.qrc")
set_target_properties(plyvane_ui_objects PROPERTIES AUTORCC ON)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
# The manual converts Markdown with Debian's python3-markdown: the system's
# own Python comes first (a Python of a version manager lacks Debian's modules).
find_program(PLYVANE_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(PLYVANE_SYSTEM_PYTHON)
  set(PLYVANE_HELP_PYTHON "${PLYVANE_SYSTEM_PYTHON}")
else()
  set(PLYVANE_HELP_PYTHON Python3::Interpreter)
endif()
set(PLYVANE_HELP_TOOL "${PROJECT_SOURCE_DIR}/tools/help_manual.py")
set(PLYVANE_HELP_WORK "${PROJECT_BINARY_DIR}/help")
set(PLYVANE_HELP_PICTURES "${PROJECT_BINARY_DIR}/data/help-pictures.rcc")

# The program is a target-level dependency only: relinking it for a change
# elsewhere does not draw every picture again; a changed page or shared file does.
add_custom_command(OUTPUT "${PLYVANE_HELP_PICTURES}"
  COMMAND ${PLYVANE_HELP_PYTHON} "${PLYVANE_HELP_TOOL}" pictures
    --pages "${PLYVANE_HELP_DIR}" --work "${PLYVANE_HELP_WORK}"
    --plyvane "$<TARGET_FILE:plyvane>" --rcc "$<TARGET_FILE:Qt6::rcc>" --output "${PLYVANE_HELP_PICTURES}"
  DEPENDS ${PLYVANE_HELP_PAGES} ${PLYVANE_HELP_MEDIA} "${PLYVANE_HELP_TOOL}"
  COMMENT "Drawing the pictures of the help pages' examples"
  VERBATIM)
add_custom_target(plyvane_help_pictures ALL DEPENDS "${PLYVANE_HELP_PICTURES}")
add_dependencies(plyvane_help_pictures plyvane)
install(FILES "${PLYVANE_HELP_PICTURES}" DESTINATION ${CMAKE_INSTALL_DATADIR}/plyvane)

# The HTML manual: one page per help page, an index by family, the guide and
# the gallery of example decks, each with the pictures the program draws.
file(GLOB PLYVANE_GUIDE_FILES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/docs/guide/*")
file(GLOB_RECURSE PLYVANE_EXAMPLE_FILES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/examples/*")
set(PLYVANE_MANUAL_DIR "${PROJECT_BINARY_DIR}/docs/manual")
add_custom_command(OUTPUT "${PLYVANE_MANUAL_DIR}/index.html"
  COMMAND ${PLYVANE_HELP_PYTHON} "${PLYVANE_HELP_TOOL}" manual
    --pages "${PLYVANE_HELP_DIR}" --work "${PLYVANE_HELP_WORK}"
    --plyvane "$<TARGET_FILE:plyvane>" --guide "${PROJECT_SOURCE_DIR}/docs/guide"
    --examples "${PROJECT_SOURCE_DIR}/examples" --style "${PROJECT_SOURCE_DIR}/docs/manual.css"
    --output "${PLYVANE_MANUAL_DIR}"
  DEPENDS ${PLYVANE_HELP_PAGES} ${PLYVANE_HELP_MEDIA} ${PLYVANE_GUIDE_FILES} ${PLYVANE_EXAMPLE_FILES}
    "${PLYVANE_HELP_TOOL}" "${PROJECT_SOURCE_DIR}/docs/manual.css" "${PROJECT_SOURCE_DIR}/docs/search-words.txt"
    "${PLYVANE_HELP_PICTURES}"
  COMMENT "Writing the HTML manual to ${PLYVANE_MANUAL_DIR}"
  VERBATIM)
add_custom_target(docs DEPENDS "${PLYVANE_MANUAL_DIR}/index.html")

# The guide's pages and the files its steps read (docs/help/media), installed
# so that every step can be followed from an installed program; the HTML
# manual beside them when it was written (`--target docs` before installing).
install(FILES ${PLYVANE_GUIDE_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/plyvane/guide)
install(DIRECTORY "${PLYVANE_HELP_DIR}/media" DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/plyvane/guide)
# A Debian package (CPack installs into its staging folder) is never made
# without the manual: it stops, saying how to write the manual first.
install(CODE "
  if((\"\$ENV{DESTDIR}\" MATCHES \"/_CPack_Packages/\" OR CMAKE_INSTALL_PREFIX MATCHES \"/_CPack_Packages/\")
     AND NOT EXISTS \"${PLYVANE_MANUAL_DIR}/index.html\")
    message(FATAL_ERROR \"The package would lack the HTML manual: build the target docs first (scripts/package.sh does).\")
  endif()")
install(DIRECTORY "${PLYVANE_MANUAL_DIR}/" DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/plyvane/manual OPTIONAL
        PATTERN ".git*" EXCLUDE)
