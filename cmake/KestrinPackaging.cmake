# What `make package` builds: two Debian packages made by CPack from the install rules below.
#   kestrindrawings         the app and the `kestrin` tool, with the desktop entry, the icon
#                           and the AppStream metadata (component "app")
#   kestrindrawings-server  kestrin-devserver as a systemd service (component "server")
# Their dependencies come from dpkg-shlibdeps, with the few things the binaries load without
# linking them (QML modules, the SQLite driver, the Secret Service library) named here.
set(KESTRIN_APP_ID "example.kestrindrawings.KestrinDrawings")
set(KESTRIN_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")

# --- The app -------------------------------------------------------------------------------
install(TARGETS KestrinDrawings kestrin RUNTIME DESTINATION bin COMPONENT app)
install(FILES "${KESTRIN_PACKAGING_DIR}/${KESTRIN_APP_ID}.desktop"
        DESTINATION share/applications COMPONENT app)
configure_file("${KESTRIN_PACKAGING_DIR}/${KESTRIN_APP_ID}.metainfo.xml"
               "${PROJECT_BINARY_DIR}/packaging/${KESTRIN_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/packaging/${KESTRIN_APP_ID}.metainfo.xml"
        DESTINATION share/metainfo COMPONENT app)
install(FILES "${KESTRIN_PACKAGING_DIR}/kestrindrawings.svg"
        DESTINATION share/icons/hicolor/scalable/apps RENAME "${KESTRIN_APP_ID}.svg"
        COMPONENT app)

# The icon's PNG sizes, drawn from the SVG at build time.
find_program(KESTRIN_RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_pngs "")
foreach(size 32 48 64 128 256)
  set(png "${PROJECT_BINARY_DIR}/packaging/icons/${size}x${size}/${KESTRIN_APP_ID}.png")
  add_custom_command(
    OUTPUT "${png}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${PROJECT_BINARY_DIR}/packaging/icons/${size}x${size}"
    COMMAND ${KESTRIN_RSVG_CONVERT} --width ${size} --height ${size} --output "${png}"
            "${KESTRIN_PACKAGING_DIR}/kestrindrawings.svg"
    DEPENDS "${KESTRIN_PACKAGING_DIR}/kestrindrawings.svg"
    COMMENT "Drawing the ${size}x${size} icon"
    VERBATIM)
  list(APPEND icon_pngs "${png}")
  install(FILES "${png}" DESTINATION share/icons/hicolor/${size}x${size}/apps COMPONENT app)
endforeach()
add_custom_target(kestrin_icons ALL DEPENDS ${icon_pngs})

# --- The server ----------------------------------------------------------------------------
install(TARGETS kestrin-devserver RUNTIME DESTINATION bin COMPONENT server)
# Where Debian 12's own packages put their units and their options.
install(FILES "${KESTRIN_PACKAGING_DIR}/server/kestrindrawings-server.service"
        DESTINATION /lib/systemd/system COMPONENT server)
install(FILES "${KESTRIN_PACKAGING_DIR}/server/kestrindrawings-server.default"
        DESTINATION /etc/default RENAME kestrindrawings-server COMPONENT server)

# Everything the packages hold, for `make package` to build without the test suite.
add_custom_target(kestrin_packaged)
add_dependencies(kestrin_packaged KestrinDrawings kestrin kestrin-devserver kestrin_icons)

# --- CPack ---------------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrindrawings)
set(CPACK_PACKAGE_VENDOR "KestrinDrawings")
set(CPACK_PACKAGE_CONTACT "KestrinDrawings developers <packages@kestrindrawings.example>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debug information stays in the build tree.
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL app server)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING IGNORE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kestrindrawings.example")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_APP_PACKAGE_NAME kestrindrawings)
set(CPACK_DEBIAN_APP_PACKAGE_SECTION graphics)
set(CPACK_COMPONENT_APP_DESCRIPTION
    "Blueprint markup for building-services site engineers
Device pins from a trade catalogue, texts, lines, rulers and shapes on multi-page PDF or image
blueprints, synced with the company server through a three-way merge that never loses a
colleague's markup. Includes the command-line tool kestrin (inspect, merge, render and export
drawings without a display).")
# Loaded at run time, so dpkg-shlibdeps cannot see them: the QML modules of the screens, the
# Secret Service library behind the saved passwords and Qt's SQLite driver, which holds the
# drawing list.
set(CPACK_DEBIAN_APP_PACKAGE_DEPENDS
    "qml6-module-qtquick, qml6-module-qtqml, qml6-module-qtqml-models, qml6-module-qtqml-workerscript, qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtquick-window, qml6-module-qtquick-dialogs, qml6-module-qt-labs-folderlistmodel, libsecret-1-0, libqt6sql6-sqlite")
set(CPACK_DEBIAN_APP_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager, fonts-noto-color-emoji")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME kestrindrawings-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_COMPONENT_SERVER_DESCRIPTION
    "KestrinDrawings server, run as a systemd service
The server of the KestrinDrawings app's protocol: accounts, projects, blueprint files and
markups in a SQLite database under /var/lib/kestrindrawings-server. The service runs as its
own unprivileged user and takes its options from /etc/default/kestrindrawings-server.")
# Qt's SQLite driver is a plugin, loaded by name.
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "libqt6sql6-sqlite")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    "${KESTRIN_PACKAGING_DIR}/server/conffiles"
    "${KESTRIN_PACKAGING_DIR}/server/postinst"
    "${KESTRIN_PACKAGING_DIR}/server/prerm"
    "${KESTRIN_PACKAGING_DIR}/server/postrm")

include(CPack)
