# The Debian package (cpack -G DEB, or scripts/package.sh): everything `cmake --install` puts in
# place, under /usr. The libraries it needs are read from the binaries by dpkg-shlibdeps; the
# font and Qt's Japanese texts are looked up at run time, so they are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmorin2)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velmorin2 developers")
set(CPACK_PACKAGE_CONTACT "Velmorin2 developers <velmorin2@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop macro tool with a Japanese user interface")
# Debian wants the lines of the long description shorter than 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Velmorin2 builds and runs task lists: one-line commands that move and click"
  "the mouse, type characters and keys, wait, calculate, and work on strings,"
  "the clipboard and files. Its user interface is Japanese."
  "The command-line runner velmorin2-run runs or checks a task file without"
  "windows.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, qt6-translations-l10n, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")

include(CPack)
