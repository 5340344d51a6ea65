# The ASF/WMA attributes are read and written through TagLib's ASF module.
# Included by tags/CMakeLists.txt after lumora_library(NAME lumora_tags ...).
pkg_check_modules(LUMORA_TAGLIB REQUIRED IMPORTED_TARGET GLOBAL taglib)
target_link_libraries(lumora_tags PUBLIC PkgConfig::LUMORA_TAGLIB)
