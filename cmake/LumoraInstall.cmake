# What an installation holds besides the programs and plug-ins (whose own folders install those):
# the data the program reads from share/lumora-2007/, the desktop's entries, icon, AppStream
# metadata and D-Bus activation, and the Debian package made from all of it (cpack -G DEB).

set(LUMORA_RESOURCES "${CMAKE_SOURCE_DIR}/resources")
# The rest of resources/ is compiled into the programs.
install(DIRECTORY "${LUMORA_RESOURCES}/languages" "${LUMORA_RESOURCES}/templates" "${LUMORA_RESOURCES}/help"
  DESTINATION ${LUMORA_INSTALL_DATA})

install(FILES "${LUMORA_RESOURCES}/lumorastudio.desktop"
  "${LUMORA_RESOURCES}/autoplay/lumorastudio-autoplay-add.desktop"
  "${LUMORA_RESOURCES}/autoplay/lumorastudio-autoplay-play.desktop"
  "${LUMORA_RESOURCES}/autoplay/lumorastudio-autoplay-rip.desktop"
  DESTINATION share/applications)
install(FILES "${LUMORA_RESOURCES}/icons/hicolor/scalable/apps/lumorastudio.svg" DESTINATION share/icons/hicolor/scalable/apps)
install(FILES "${LUMORA_RESOURCES}/com.tessolvane.Lumorastudio.metainfo.xml" DESTINATION share/metainfo)

# A call on the session bus starts the installed program: the service file names it by the prefix
# of this installation, which "cmake --install --prefix" may choose only now.
set(LUMORA_SERVICE_FILE "${CMAKE_BINARY_DIR}/install/com.tessolvane.Lumorastudio.service")
install(CODE "set(LUMORA_SERVICE_SOURCE \"${LUMORA_RESOURCES}/dbus/com.tessolvane.Lumorastudio.service\")
  set(LUMORA_SERVICE_FILE \"${LUMORA_SERVICE_FILE}\")")
install(SCRIPT "${CMAKE_SOURCE_DIR}/cmake/LumoraServiceFile.cmake")
install(FILES "${LUMORA_SERVICE_FILE}" DESTINATION share/dbus-1/services)
install(FILES "${LUMORA_RESOURCES}/dbus/com.tessolvane.Lumorastudio.ILumoraController.xml" DESTINATION share/dbus-1/interfaces)

# The Debian package. The libraries the programs link come from dpkg-shlibdeps; what the program
# loads at run time (Qt's SQLite driver and SVG icons, GStreamer's elements, the icon theme) is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumora-2007)
set(CPACK_PACKAGE_VENDOR "Tessolvane Design")
set(CPACK_PACKAGE_CONTACT "Tessolvane Design")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Lumora 2007, a music manager: catalogue, tag and play a music collection")
set(CPACK_PACKAGE_DESCRIPTION "Lumora 2007 catalogues a music collection in one database (SQLite, MariaDB/MySQL or SQL Server), reads and writes every common tag format, and offers browsers, playback, playlists, tag tools, CD work, device sync and reports. After installing, each user runs insertwatch once for the AutoPlay entries.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6sql6-sqlite, libqt6svg6, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, adwaita-icon-theme")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-mysql")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "mdbtools, lame, flac, vorbis-tools, tdsodbc")
include(CPack)
