# The Debian package: `cpack -G DEB` in the build folder writes kelmo_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelmo)
set(CPACK_PACKAGE_VENDOR "Kelmo developers")
set(CPACK_PACKAGE_CONTACT "Kelmo developers <kelmo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "workbench for experiments with a genetic algorithm on test functions")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Kelmo describes an experiment with a genetic algorithm in one window:
selection scheme, representation, test function, bounds, data points and
the swept parameters. It runs it once or as a series with repeated runs,
shows the output file as text, plots it with gnuplot and ranks every
parameter combination. kelmo-run runs the same experiments without a
window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnuplot-qt, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
