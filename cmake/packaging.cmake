# Installation and the Debian package (scripts/package): the programs, their manual pages,
# menu entries, AppStream metainfo, icon, shell completion and the documents.
include(GNUInstallDirs)
set(packaging_dir ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS kolbrix-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(kolbrix_programs kolbrix-cli)
if(TARGET kolbrix)
  install(TARGETS kolbrix kolbrix18 kolbrix-tester RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  list(APPEND kolbrix_programs kolbrix kolbrix18 kolbrix-tester)
  install(FILES resources/desktop/kolbrix.desktop resources/desktop/kolbrix18.desktop
                resources/desktop/kolbrix-tester.desktop resources/desktop/kolbrix-sim.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES resources/kolbrix.png DESTINATION ${CMAKE_INSTALL_DATADIR}/pixmaps)
endif()

# Manual pages: English where man looks first, German where a German locale finds it
# (Debian's layout). The sources get the project's version and the parts all pages of a
# language share, and are compressed as Debian installs them (gzip -n, so the package does
# not change with the time).
set(man_pages)
foreach(language en de)
  if(language STREQUAL "en")
    set(man_sources resources/man/en)
    set(man_dir ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    set(man_sources resources/man)
    set(man_dir ${CMAKE_INSTALL_MANDIR}/de/man1)
  endif()
  foreach(part port-options state-options settings-file hardware)
    set(part_file ${CMAKE_SOURCE_DIR}/${man_sources}/parts/${part}.roff)
    file(READ ${part_file} text)
    string(TOUPPER "MAN_${part}" var)
    string(REPLACE "-" "_" var ${var})
    string(STRIP "${text}" ${var})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${part_file})
  endforeach()
  set(language_pages)
  foreach(program ${kolbrix_programs})
    configure_file(${man_sources}/${program}.1.in ${packaging_dir}/man/${language}/${program}.1 @ONLY)
    set(page ${packaging_dir}/${language}/${program}.1.gz)
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E copy ${packaging_dir}/man/${language}/${program}.1 ${packaging_dir}/${language}/${program}.1
      COMMAND gzip -9nf ${packaging_dir}/${language}/${program}.1
      DEPENDS ${packaging_dir}/man/${language}/${program}.1 VERBATIM)
    list(APPEND language_pages ${page})
  endforeach()
  install(FILES ${language_pages} DESTINATION ${man_dir})
  list(APPEND man_pages ${language_pages})
endforeach()

# AppStream metainfo of the window program, with the project's version as its release.
set(metainfo ${packaging_dir}/org.example.kolbrix.metainfo.xml)
configure_file(resources/metainfo/org.example.kolbrix.metainfo.xml.in ${metainfo} @ONLY)
if(TARGET kolbrix)
  install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

install(FILES resources/completion/kolbrix-cli DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The Debian changelog names the package's version: the project's, then the Debian revision.
file(STRINGS resources/debian/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^kolbrix \\(${PROJECT_VERSION}-([0-9]+)\\) ")
  message(FATAL_ERROR "resources/debian/changelog starts with \"${changelog_head}\", "
                      "not with the project's version ${PROJECT_VERSION}")
endif()
set(debian_revision ${CMAKE_MATCH_1})
set(changelog ${packaging_dir}/changelog.Debian.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/resources/debian/changelog ${packaging_dir}/changelog.Debian
  COMMAND gzip -9nf ${packaging_dir}/changelog.Debian
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/debian/changelog VERBATIM)
install(FILES ${changelog} resources/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# What lintian reports and the package means to be as it is, each with its reason, where a
# distribution keeps it: lintian reads it from the package itself.
install(FILES resources/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME kolbrix)

# Files made for the installation alone; scripts/package builds this target with the programs.
add_custom_target(kolbrix_install_files ALL DEPENDS ${man_pages} ${changelog})

install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES examples/blink16f84a.hex examples/blink16f84a.asm examples/blink16f628.hex examples/blink16f628.asm
              examples/blink16f877.hex examples/blink16f877.asm examples/blink16f628a.hex examples/blink16f628a.asm
              examples/blink16f877a.hex examples/blink16f877a.asm examples/blink16f917.hex examples/blink16f917.asm
              examples/blink12f683.hex examples/blink12f683.asm examples/blink16f690.hex examples/blink16f690.asm
              examples/blink16f716.hex examples/blink16f716.asm examples/blink16f616.hex examples/blink16f616.asm
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kolbrix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${debian_revision})
set(CPACK_PACKAGE_CONTACT "Kolbrix <kolbrix@example.org>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kolbrix.example.org")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "PIC16F programmer at the printer port (ppdev)")
# Lines of the long description stay within 80 columns with the space the control file adds.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Burns, reads, verifies and erases PIC16F84/84A, 16F87x, 16F7x, 16F627/628
and many later 12F6xx and 16F types on simple programmer boards at the
printer port (ppdev, group lp): in a window (kolbrix, kolbrix18), on the
command line (kolbrix-cli) and with a line tester (kolbrix-tester). Without
hardware every program works with a simulated board. The programs speak
English, and German in a German locale.")
# Beyond the libraries: Qt's platform plugins, the face the windows are laid out for and
# Qt's German texts of its own dialogs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation, fonts-liberation2, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debug symbols are not shipped.
set(CPACK_STRIP_FILES ON)
include(CPack)
