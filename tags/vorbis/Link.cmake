# The Ogg Vorbis comment rewrite works over libogg and libvorbis.
# Included by tags/CMakeLists.txt after lumora_library(NAME lumora_tags ...).
pkg_check_modules(LUMORA_OGGVORBIS REQUIRED IMPORTED_TARGET GLOBAL ogg vorbis)
target_link_libraries(lumora_tags PUBLIC PkgConfig::LUMORA_OGGVORBIS)
