# Plyvane installed like any Linux program, and its Debian package.
#
# `cmake --install` puts in place the program, its data files (script
# library, templates), the desktop entry, the MIME types of scripts (.voz)
# and card stores (.vur), the icon as SVG and PNG, the AppStream metainfo, the
# manual page plyvane(1), the copyright notice and the examples. The desktop
# files live in packaging/; the program compiles the same files in, for the
# "Register extension" of a build that was not installed. `cmake --build
# <build> --target package` (or scripts/package.sh) writes the Debian package.

include(GNUInstallDirs)

set(PLYVANE_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")
set(PLYVANE_METAINFO_ID "io.github.plyvane.Plyvane")
set(PLYVANE_PACKAGE_CONTACT "Plyvane developers <plyvane@example.org>"
  CACHE STRING "Maintainer of the Debian package (name and address)")
set(PLYVANE_DOCDIR "${CMAKE_INSTALL_DATADIR}/doc/plyvane")
set(PLYVANE_GENERATED_DIR "${PROJECT_BINARY_DIR}/packaging")

# The desktop entry, the MIME types and the icon, compiled into the program.
set(PLYVANE_DESKTOP_SOURCES
  "${PLYVANE_PACKAGING_DIR}/plyvane.desktop"
  "${PLYVANE_PACKAGING_DIR}/plyvane-mime.xml"
  "${PLYVANE_PACKAGING_DIR}/plyvane.svg")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PLYVANE_DESKTOP_SOURCES})
file(READ "${PLYVANE_PACKAGING_DIR}/plyvane.desktop" PLYVANE_DESKTOP_ENTRY)
file(READ "${PLYVANE_PACKAGING_DIR}/plyvane-mime.xml" PLYVANE_MIME_INFO)
file(READ "${PLYVANE_PACKAGING_DIR}/plyvane.svg" PLYVANE_ICON)
configure_file("${PROJECT_SOURCE_DIR}/cmake/PlyvaneDesktopFiles.cpp.in"
  "${PLYVANE_GENERATED_DIR}/u_DesktopFiles.cpp" @ONLY)
target_sources(plyvane_foundation_objects PRIVATE "${PLYVANE_GENERATED_DIR}/u_DesktopFiles.cpp")

# The icon in the sizes desktops look for, drawn from the SVG.
find_program(PLYVANE_RSVG_CONVERT rsvg-convert)
set(PLYVANE_ICON_SIZES 16 22 24 32 48 64 128 256)
set(PLYVANE_ICON_PNGS "")
if(PLYVANE_RSVG_CONVERT)
  foreach(size IN LISTS PLYVANE_ICON_SIZES)
    set(png "${PLYVANE_GENERATED_DIR}/icons/${size}x${size}/plyvane.png")
    add_custom_command(OUTPUT "${png}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${PLYVANE_GENERATED_DIR}/icons/${size}x${size}"
      COMMAND ${PLYVANE_RSVG_CONVERT} -w ${size} -h ${size} -o "${png}" "${PLYVANE_PACKAGING_DIR}/plyvane.svg"
      DEPENDS "${PLYVANE_PACKAGING_DIR}/plyvane.svg"
      VERBATIM)
    list(APPEND PLYVANE_ICON_PNGS "${png}")
    install(FILES "${png}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
  endforeach()
else()
  message(STATUS "rsvg-convert not found: the icon is installed as SVG only")
endif()

# The manual page: docs/plyvane.1.in with the synopsis and the switches taken
# from the program's own --help. Installed compressed, as Debian wants it.
find_program(PLYVANE_GZIP gzip REQUIRED)
set(PLYVANE_MANPAGE "${PLYVANE_GENERATED_DIR}/plyvane.1")
# A sanitizer build's leak report must not fail the build.
add_custom_command(OUTPUT "${PLYVANE_MANPAGE}" "${PLYVANE_MANPAGE}.gz"
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
    ${CMAKE_COMMAND} -DPLYVANE=$<TARGET_FILE:plyvane> -DTEMPLATE=${PROJECT_SOURCE_DIR}/docs/plyvane.1.in
    -DOUTPUT=${PLYVANE_MANPAGE} -DVERSION=${PROJECT_VERSION} -P ${PROJECT_SOURCE_DIR}/cmake/PlyvaneManPage.cmake
  COMMAND ${PLYVANE_GZIP} -9nf -k "${PLYVANE_MANPAGE}"
  DEPENDS plyvane "${PROJECT_SOURCE_DIR}/docs/plyvane.1.in" "${PROJECT_SOURCE_DIR}/cmake/PlyvaneManPage.cmake"
  VERBATIM)

# The Debian changelog that the package's documentation folder must hold.
configure_file("${PLYVANE_PACKAGING_DIR}/changelog.in" "${PLYVANE_GENERATED_DIR}/changelog" @ONLY)
add_custom_command(OUTPUT "${PLYVANE_GENERATED_DIR}/changelog.gz"
  COMMAND ${PLYVANE_GZIP} -9nf -k "${PLYVANE_GENERATED_DIR}/changelog"
  DEPENDS "${PLYVANE_GENERATED_DIR}/changelog"
  VERBATIM)

add_custom_target(plyvane_install_files ALL
  DEPENDS ${PLYVANE_ICON_PNGS} "${PLYVANE_MANPAGE}.gz" "${PLYVANE_GENERATED_DIR}/changelog.gz")

configure_file("${PLYVANE_PACKAGING_DIR}/${PLYVANE_METAINFO_ID}.metainfo.xml"
  "${PLYVANE_GENERATED_DIR}/${PLYVANE_METAINFO_ID}.metainfo.xml" @ONLY)

# Directories of the install tree are 0755, whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS plyvane_installed_starter RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS plyvane_program RUNTIME DESTINATION ${PLYVANE_INSTALL_PROGRAMDIR})
# The SVG and PDF readers' module, beside the program that loads it; a shared
# object, not a program (Debian wants it without the execute bits).
install(TARGETS plyvane_vectorkit LIBRARY DESTINATION ${PLYVANE_INSTALL_PROGRAMDIR}
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${PLYVANE_DATA_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/plyvane)
install(FILES "${PLYVANE_PACKAGING_DIR}/plyvane.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${PLYVANE_PACKAGING_DIR}/plyvane-mime.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  RENAME plyvane.xml)
install(FILES "${PLYVANE_PACKAGING_DIR}/plyvane.svg" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES "${PLYVANE_GENERATED_DIR}/${PLYVANE_METAINFO_ID}.metainfo.xml"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES "${PLYVANE_MANPAGE}.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES "${PLYVANE_PACKAGING_DIR}/copyright" "${PROJECT_SOURCE_DIR}/README.md"
  "${PLYVANE_GENERATED_DIR}/changelog.gz"
  DESTINATION ${PLYVANE_DOCDIR})
install(DIRECTORY "${PROJECT_SOURCE_DIR}/examples/" DESTINATION ${PLYVANE_DOCDIR}/examples
        PATTERN ".gitignore" EXCLUDE)

# The check of an install tree (scripts/check-package.sh checks the package
# itself in a clean Debian root).
if(PLYVANE_TESTS)
  add_test(NAME install_tree
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/check_install_tree.sh
      ${PROJECT_BINARY_DIR} ${PROJECT_BINARY_DIR}/install-tree-test $<TARGET_FILE:plyvane>)
  set_tests_properties(install_tree PROPERTIES LABELS install TIMEOUT 300)
  # The Debian package is never made without the HTML manual (checked on the
  # files it would hold; scripts/check-package.sh makes the package itself).
  add_test(NAME package_manual
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/check_package_manual.sh
      ${PROJECT_BINARY_DIR} ${PROJECT_BINARY_DIR}/package-manual-test)
  set_tests_properties(package_manual PROPERTIES LABELS install TIMEOUT 120)
  # `man -l` on the generated page shows every switch of `plyvane --help`.
  add_test(NAME manual_page
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/docs/check_man_page.sh "${PLYVANE_MANPAGE}" $<TARGET_FILE:plyvane>)
  set_tests_properties(manual_page PROPERTIES LABELS docs TIMEOUT 120)
endif()

# The Debian package. Its run-time libraries come from dpkg-shlibdeps; the
# outside programs Plyvane starts are recommended, not required, and so are
# the fonts the example decks draw with (DejaVu's light weight is in
# fonts-dejavu-extra).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plyvane)
set(CPACK_PACKAGE_VENDOR "The Plyvane developers")
set(CPACK_PACKAGE_CONTACT "${PLYVANE_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt reads TIFF and WebP pictures through these plugins.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "chromium, ghostscript, curl, fonts-liberation2, fonts-dejavu-core, fonts-dejavu-extra, xdg-utils, shared-mime-info")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "inkscape")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "design card decks with scripts")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Plyvane designs and produces decks of cards for board games, card games and
other printed components. A deck is a script in Plyvane's own line-oriented
language: directives draw shapes, text and images, labels and linked
spreadsheet data fill the cards, and control blocks shape the script.
.
Plyvane validates the script, renders every card and writes print pages,
PDF files and image files, in its window or from the command line without
one.")
include(CPack)
