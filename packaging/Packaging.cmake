# The Debian package: `cpack -G DEB` in the build folder. Both programs go to
# /usr/bin with their man pages and the icon; tests and benchmarks are never
# installed.
include(GNUInstallDirs)

set(CORVANE_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

install(TARGETS corvane-knowledge corvane-install corvane-admin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CORVANE_PACKAGING_DIR}/corvane-knowledge.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Every Debian package names its copyright holder and terms here.
install(FILES ${CORVANE_PACKAGING_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/corvane-knowledge)

# Man pages are shipped compressed; -n keeps the package the same from build to build.
# Their header names the version (@PROJECT_VERSION@ in the page).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(man_pages)
foreach(page corvane-knowledge.1 corvane-install.1 corvane-admin.1)
  configure_file(${CORVANE_PACKAGING_DIR}/${page} ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
  set(compressed ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_BINARY_DIR}/man/${page} > ${compressed}
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page}
    VERBATIM)
  list(APPEND man_pages ${compressed})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME corvane-knowledge)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Fennacre Software Works Ltd")
set(CPACK_PACKAGE_CONTACT "Fennacre Software Works Ltd <support@fennacre-software.example.co.uk>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sets, marks and records the written tests for a taxi driver's licence")
set(CPACK_PACKAGE_DESCRIPTION
    "The Corvane Knowledge System is the desktop program with which a council's licensing section
registers applicants, delivers the knowledge and suitability tests on screen, marks them, prints
the certificates and letters and keeps the test records. corvane-install creates an installation
and its menu entry; corvane-admin backs an installation up, restores and checks it.")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the programs link to are found by dpkg-shlibdeps (dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What shlibdeps cannot see: plug-ins Qt loads at run time and the fonts.
set(CORVANE_RUNTIME_PACKAGES
    fonts-liberation  # "Arial" on the documents, with its widths
    fonts-dejavu-core # a proportional sans for the windows: on a minimal system without it,
                      # fontconfig's sans-serif is Liberation Mono, a typewriter face
    libqt6sql6-sqlite # the database driver of an installation's own file
    libqt6sql6-psql   # the database driver of an installation on a PostgreSQL server
    qt6-qpa-plugins   # the window system plug-ins (xcb, wayland)
)
list(JOIN CORVANE_RUNTIME_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# pg_dump and pg_restore, for the backup of a server installation only;
# xdg-open, with which "Issued Documents" opens a document or its folder;
# the flite engine of Qt's text-to-speech, which reads the questions aloud to
# an applicant who has that adjustment and needs no service running. Qt's
# text-to-speech library itself (libqt6texttospeech6) is a dependency found by
# shlibdeps. The engine is recommended, not required: apt installs it with
# the package by default, and a desk without it works in every other respect;
# the adjustments form then refuses "read aloud" before the test, never during it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "postgresql-client, xdg-utils, qt6-speech-flite-plugin")
# Where the desktop runs speech-dispatcher (as a screen reader does), its engine.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-speech-speechd-plugin")

include(CPack)
