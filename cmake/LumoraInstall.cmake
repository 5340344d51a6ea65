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
# The icon at the sizes the desktops ask for, beside the scalable one (made from it with
# rsvg-convert; resources/icons/hicolor/README.md).
foreach(size 16 22 24 32 48 64 128 256 scalable)
  if(size STREQUAL "scalable")
    set(folder scalable)
    set(icon lumorastudio.svg)
  else()
    set(folder ${size}x${size})
    set(icon lumorastudio.png)
  endif()
  install(FILES "${LUMORA_RESOURCES}/icons/hicolor/${folder}/apps/${icon}" DESTINATION share/icons/hicolor/${folder}/apps)
endforeach()
install(FILES "${LUMORA_RESOURCES}/com.tessolvane.Lumorastudio.metainfo.xml" DESTINATION share/metainfo)

# A call on the session bus starts the installed program: the service file names it by the prefix
# of this installation, which "cmake --install --prefix" may choose only now.
set(LUMORA_SERVICE_FILE "${CMAKE_BINARY_DIR}/install/com.tessolvane.Lumorastudio.service")
install(CODE "set(LUMORA_SERVICE_SOURCE \"${LUMORA_RESOURCES}/dbus/com.tessolvane.Lumorastudio.service\")
  set(LUMORA_SERVICE_FILE \"${LUMORA_SERVICE_FILE}\")")
install(SCRIPT "${CMAKE_SOURCE_DIR}/cmake/LumoraServiceFile.cmake")
install(FILES "${LUMORA_SERVICE_FILE}" DESTINATION share/dbus-1/services)
install(FILES "${LUMORA_RESOURCES}/dbus/com.tessolvane.Lumorastudio.ILumoraController.xml" DESTINATION share/dbus-1/interfaces)

# A manual page for each program, made from what its "--help" prints (cmake/LumoraManPage.cmake).
set(LUMORA_MAN_SUMMARY_lumorastudio "catalogue, tag and play a music collection")
set(LUMORA_MAN_SUMMARY_lumora-setup "write the default settings and a user's system database")
set(LUMORA_MAN_SUMMARY_lumora-remote "send a remote-control message to the running lumorastudio")
set(LUMORA_MAN_SUMMARY_insertwatch "register lumorastudio's automation service and AutoPlay entries for a user")
set(LUMORA_MAN_SUMMARY_profilesweep "remove a user's registrations, data and settings of Lumora 2007")
set(LUMORA_MAN_PAGES)
foreach(program lumorastudio lumora-setup lumora-remote insertwatch profilesweep)
  set(page "${CMAKE_BINARY_DIR}/install/man/${program}.1.gz")
  add_custom_command(OUTPUT "${page}"
    COMMAND ${CMAKE_COMMAND} "-DPROGRAM=$<TARGET_FILE:${program}>" "-DNAME=${program}"
      "-DSUMMARY=${LUMORA_MAN_SUMMARY_${program}}" "-DVERSION=${PROJECT_VERSION}" "-DOUTPUT=${page}"
      -P "${CMAKE_SOURCE_DIR}/cmake/LumoraManPage.cmake"
    DEPENDS ${program} "${CMAKE_SOURCE_DIR}/cmake/LumoraManPage.cmake"
    COMMENT "Writing the manual page of ${program}"
    VERBATIM)
  list(APPEND LUMORA_MAN_PAGES "${page}")
endforeach()

# What Debian wants of every package beside the files: the copyright of what it ships and the
# changelog (compressed, without a name or time in its header).
set(LUMORA_CHANGELOG "${CMAKE_BINARY_DIR}/install/doc/changelog")
configure_file("${LUMORA_RESOURCES}/packaging/changelog.in" "${LUMORA_CHANGELOG}" @ONLY)
add_custom_command(OUTPUT "${LUMORA_CHANGELOG}.gz"
  COMMAND gzip -9n -c "${LUMORA_CHANGELOG}" > "${LUMORA_CHANGELOG}.gz"
  DEPENDS "${LUMORA_CHANGELOG}"
  COMMENT "Compressing the changelog")
add_custom_target(lumora_install_docs ALL DEPENDS ${LUMORA_MAN_PAGES} "${LUMORA_CHANGELOG}.gz")
install(FILES ${LUMORA_MAN_PAGES} DESTINATION share/man/man1)
install(FILES "${LUMORA_RESOURCES}/packaging/copyright" "${LUMORA_CHANGELOG}.gz" DESTINATION share/doc/lumora-2007)

# The Debian package. The libraries the programs link come from dpkg-shlibdeps; what the program
# loads at run time (Qt's SQLite driver and SVG icons, GStreamer's elements, the icon theme) is named here.
set(CPACK_GENERATOR DEB)
# scripts/package makes it and checks it with lintian.
set(CPACK_PACKAGE_NAME lumora-2007)
set(CPACK_PACKAGE_VENDOR "Tessolvane Design")
set(CPACK_PACKAGE_CONTACT "Tessolvane Design <packaging@tessolvane.example>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "music manager: catalogue, tag and play a music collection")
# One line of the control file's description a line here, each shorter than 80 characters.
set(CPACK_PACKAGE_DESCRIPTION "Lumora 2007 catalogues a music collection in one database (SQLite,
MariaDB/MySQL or SQL Server), reads and writes every common tag format, and
offers browsers, playback, playlists, tag tools, CD work, device sync and
reports.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Stripped programs and plug-ins; their debug symbols are left out of the package.
set(CPACK_STRIP_FILES ON)
# The package's own file modes (0644 files, 0755 folders and programs), whatever the build's umask.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${LUMORA_RESOURCES}/packaging/postrm")
# What playback of each format needs (GStreamer decodes every file):
# Ogg Vorbis and WAV in -base, FLAC, MP3 and MP4 in -good, the ASF container of WMA
# in -ugly, the AAC, WMA and Monkey's Audio decoders in -libav, and a sink that reaches the sound
# server or the card. Musepack needs -bad, which only Suggests.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6sql6-sqlite, libqt6svg6, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-ugly, gstreamer1.0-libav, gstreamer1.0-pulseaudio | gstreamer1.0-pipewire | gstreamer1.0-alsa, adwaita-icon-theme")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-mysql")
# SQL Server through ODBC (the Qt driver and FreeTDS), Access imports (mdbtools), the encoders.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS
  "libqt6sql6-odbc, tdsodbc, mdbtools, gstreamer1.0-plugins-bad, lame, flac, vorbis-tools")
include(CPack)
