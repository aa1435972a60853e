# The Debian package (cpack -G DEB; scripts/package makes it from a Release tree).
# Everything the install rules put in place goes in; the version is the project's.
set(TESSARINE_PACKAGE_CONTACT "Tessarine maintainers <maintainers@tessarine.invalid>"
    CACHE STRING "Maintainer field of the Debian package: name <address>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessarine)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TESSARINE_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn a picture into text art")
# The long description; CPack puts the summary above it and formats the lines
# for the control file.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tessarine opens a bitmap picture, reduces it to two colours and cuts it into
a grid of cells: every mostly dark cell becomes one string, every other cell
another, one line of text per row of cells. The text can be edited, saved and
copied.

The package holds the window (tessarine) and a command-line converter over the
same engine (tessarine-cli), which also reads PNG, JPEG, GIF and WebP.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies as dpkg-shlibdeps finds them in the binaries (needs `file` and dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# Folders 0755 whatever the umask of the machine that packs.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
