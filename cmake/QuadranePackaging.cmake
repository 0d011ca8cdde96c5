# The Debian package, built with `cpack -G DEB` from the build folder. It
# holds what `cmake --install` puts under /usr. Its name, version and
# homepage come from project(); the shared libraries it needs are found by
# dpkg-shlibdeps on the installed program.

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "quadrane")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Quadrane developers")
set(CPACK_PACKAGE_CONTACT "The Quadrane developers <dev@quadrane.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "split an odd number into the two factors closest to its root")
set(CPACK_PACKAGE_DESCRIPTION
    "Quadrane opens one small window, in French, that splits an odd whole
number into the two factors closest to its square root, by the
difference-of-squares search: x^2 - y^2 = (x - y)(x + y). It reads no
file and stores nothing.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${PROJECT_HOMEPAGE_URL}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "math")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's font is found through fontconfig at run time, which
# dpkg-shlibdeps cannot see; the libraries are added to this by it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
