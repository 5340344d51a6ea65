# Run by "cmake --install": writes the D-Bus service file of this installation from
# LUMORA_SERVICE_SOURCE into LUMORA_SERVICE_FILE, naming the program by the prefix given now.
# A path with other characters than these is quoted, as D-Bus reads the line like a shell.
set(program "${CMAKE_INSTALL_PREFIX}/bin/lumorastudio")
if(program MATCHES "[^A-Za-z0-9/._+-]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" program "${program}")
  set(program "\"${program}\"")
endif()
file(READ "${LUMORA_SERVICE_SOURCE}" text)
string(REPLACE "Exec=/usr/bin/lumorastudio" "Exec=${program}" text "${text}")
file(WRITE "${LUMORA_SERVICE_FILE}" "${text}")
