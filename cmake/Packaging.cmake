# `cmake --build build --target package` makes a Debian package of what `cmake --install`
# puts in place. dpkg-shlibdeps finds the libraries the binary links; Qt's plugins are
# loaded at run time, so the packages that hold them are named here: the SVG plugins
# for the icons and the image formats beyond PNG that notes may hold (the xcb platform
# comes with libqt6gui6).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnel)
set(CPACK_PACKAGE_VENDOR "Varnel")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Markdown notes in a panel that slides in from the edge of the screen")
set(CPACK_PACKAGE_DESCRIPTION
    "Varnel lives in the system tray; a global hot key slides a panel in from the edge of the screen \
holding all your notes on one scrolling sheet. Every note is a plain UTF-8 Markdown file in a folder \
you own.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Varnel developers <varnel@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-image-formats-plugins")
# The session bus carries the automation commands and finds a Varnel already running.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "dbus-user-session | dbus-x11")
include(CPack)
