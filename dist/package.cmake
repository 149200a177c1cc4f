# The Debian package (bash scripts/dev.sh package, or cpack -G DEB in the build folder): the
# install of dist/ under /usr, its dependencies computed from the program by dpkg-shlibdeps.
set(kvl_doc ${CMAKE_BINARY_DIR}/dist/doc)
configure_file(${CMAKE_SOURCE_DIR}/dist/changelog.in ${kvl_doc}/changelog @ONLY)
add_custom_command(OUTPUT ${kvl_doc}/changelog.gz
  COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${kvl_doc}/changelog ${kvl_doc}/changelog.gz
  DEPENDS ${kvl_doc}/changelog
  COMMENT "Compressing the package's change log" VERBATIM)
add_custom_target(kvl_changelog ALL DEPENDS ${kvl_doc}/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/dist/copyright ${kvl_doc}/changelog.gz DESTINATION share/doc/kvl)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kvl)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "KVL developers <kvl@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dive log and dive computer link")
set(CPACK_PACKAGE_DESCRIPTION "KVL keeps dive logs (.dlg files): dives with their sites, conditions,
gear, buddies and profiles, the diver's record and lifetime statistics. It
downloads dives and the unit's settings from the wrist dive computer over its
USB interface cable, writes edited settings back, prints reports and exports
text. The package's udev rule gives the person logged in at the computer the
cable.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
