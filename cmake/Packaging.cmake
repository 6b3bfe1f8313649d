# The Debian package (cpack -G DEB from the build folder): the library and its header, the host
# program, the scale simulator, the stand-in's plant tools and an example settings file. Install
# rules are in each folder's CMakeLists.txt; the layout is GNUInstallDirs' (see the top file):
#   /usr/bin                         pesagem_host, scale_simulator, erp_create_plant
#   /usr/lib/<multi-arch>/pesagem    libpesagem.so (loaded by the host), zelta_erp_sqlite.so
#   /usr/include/pesagem             pesagem.h
#   /usr/share/pesagem               pesagem.ini.example
#   /usr/share/doc/pesagem           README.md, copyright, changelog.Debian.gz
#   /usr/share/man/man1              the programs' manual pages
# The screens' translations are compiled into libpesagem.so (:/i18n), so the library has them
# wherever it runs from. docs/packaging.md explains what lintian still says.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/pesagem.ini.example DESTINATION ${CMAKE_INSTALL_DATADIR}/pesagem)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Debian wants the changelog compressed, reproducibly (no name or time in the gzip header).
set(PESAGEM_CHANGELOG_GZ ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz)
add_custom_command(OUTPUT ${PESAGEM_CHANGELOG_GZ}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog.Debian > ${PESAGEM_CHANGELOG_GZ}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog.Debian VERBATIM)
set(PESAGEM_PACKAGE_GZ ${PESAGEM_CHANGELOG_GZ})
# Manual pages of the programs, compressed the same way.
foreach(program pesagem_host scale_simulator erp_create_plant)
  set(page ${PROJECT_BINARY_DIR}/packaging/man/${program}.1.gz)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging/man
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/man/${program}.1 > ${page}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/man/${program}.1 VERBATIM)
  list(APPEND PESAGEM_PACKAGE_GZ ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(pesagem_changelog ALL DEPENDS ${PESAGEM_PACKAGE_GZ})
install(FILES ${PESAGEM_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME pesagem)
set(CPACK_PACKAGE_VENDOR "Pesagem maintainers")
set(CPACK_PACKAGE_CONTACT "Pesagem maintainers <maintainers@pesagem.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# The first line is the synopsis; CPack indents the others and turns the empty one into " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "carcass weighing check for a meat plant's ERP
A plug-in library that adds the carcass weighing check to the plant's ERP: the
operator reads a carcass half's traceability label, re-weighs it on the
station's scale and the check weight is stored against the hot weight taken
at slaughter.

The package holds the library and its header, the host program
(pesagem_host, with --check to check a station before a shift), the ERP
stand-in's plant tools (erp_create_plant and the SQLite extension), the scale
simulator and an example installation settings file.")
include(CPack)
