# Shared build rules of every Lumora target.

set(LUMORA_WARNING_FLAGS -Wall -Wextra)
if(LUMORA_WERROR)
  list(APPEND LUMORA_WARNING_FLAGS -Werror)
endif()

if(LUMORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Precompiled Qt headers. They are listed as system headers, not through a header of the tree, so that
# the generated precompiled header names no absolute path and ccache can share it between clones.
set(LUMORA_PCH_CORE
  <QtCore/QByteArray> <QtCore/QDateTime> <QtCore/QDir> <QtCore/QFile> <QtCore/QFileInfo>
  <QtCore/QHash> <QtCore/QList> <QtCore/QMap> <QtCore/QMutex> <QtCore/QObject> <QtCore/QString>
  <QtCore/QStringList> <QtCore/QVariant> <memory> <stdexcept> <string> <vector>)
set(LUMORA_PCH_WIDGETS ${LUMORA_PCH_CORE}
  <QtGui/QColor> <QtGui/QPainter> <QtWidgets/QDialog> <QtWidgets/QLabel> <QtWidgets/QWidget>)

function(lumora_target_defaults target)
  target_compile_options(${target} PRIVATE ${LUMORA_WARNING_FLAGS})
  target_include_directories(${target} PUBLIC "${CMAKE_BINARY_DIR}/generated")
endfunction()

# lumora_library(NAME <target> [GUI|WIDGETS] DEPS <libs...>)
# Builds one static library from every source below the calling folder.
function(lumora_library)
  cmake_parse_arguments(ARG "GUI;WIDGETS" "NAME" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c"
    "${CMAKE_CURRENT_SOURCE_DIR}/*.h" "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${ARG_NAME} STATIC ${sources})
  lumora_target_defaults(${ARG_NAME})
  # Headers are included by their subsystem folder: #include "core/RegLumoraUnit.h".
  target_include_directories(${ARG_NAME} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${ARG_NAME} PUBLIC Qt6::Core ${ARG_DEPS})
  if(ARG_WIDGETS)
    target_link_libraries(${ARG_NAME} PUBLIC Qt6::Gui Qt6::Widgets)
    target_precompile_headers(${ARG_NAME} PRIVATE ${LUMORA_PCH_WIDGETS})
  elseif(ARG_GUI)
    target_link_libraries(${ARG_NAME} PUBLIC Qt6::Gui)
    target_precompile_headers(${ARG_NAME} PRIVATE ${LUMORA_PCH_CORE})
  else()
    target_precompile_headers(${ARG_NAME} PRIVATE ${LUMORA_PCH_CORE})
  endif()
endfunction()

# lumora_test(<folder> [GUI] DEPS <libs...>)
# One GoogleTest executable per folder below tests/: tests/core -> tests_core.
function(lumora_test folder)
  cmake_parse_arguments(ARG "GUI" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  set(target tests_${folder})
  add_executable(${target} ${sources})
  lumora_target_defaults(${target})
  if(ARG_GUI)
    target_link_libraries(${target} PRIVATE lumora_testmain_gui)
  else()
    target_link_libraries(${target} PRIVATE lumora_testmain)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  target_precompile_headers(${target} PRIVATE ${LUMORA_PCH_CORE})
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 60)
endfunction()
