# Shared build rules of every Lumora target.

set(LUMORA_WARNING_FLAGS -Wall -Wextra)
if(LUMORA_WERROR)
  list(APPEND LUMORA_WARNING_FLAGS -Werror)
endif()

if(LUMORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # The instrumented programs start hundreds of times a run (the tests start the helpers and the
  # program itself), and as position-independent executables each start applies some two million
  # relative relocations (the sanitizer's records of every global among them) before main. Linked
  # at a fixed address they apply none: a quarter of a helper's start.
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()

# The exception report names the source file and line of each frame of its call stack, and leaves out
# frames it has no line for: the optimised builds keep line tables (which change no code).
add_compile_options($<$<CONFIG:Release,MinSizeRel>:-g1>)

# The GStreamer flags bring -pthread (it defines _REENTRANT) to the targets that use GStreamer; every
# target compiles with it, so that all of one kind fit the same precompiled header.
add_compile_options(-pthread)

# mold links the large test executables much faster than the default linker; ccache cannot help there.
option(LUMORA_USE_MOLD "Link with mold when it is installed" ON)
if(LUMORA_USE_MOLD)
  find_program(LUMORA_MOLD mold)
  if(LUMORA_MOLD)
    add_link_options(-fuse-ld=mold)
  endif()
endif()

# Batched ("unity") compilation of the libraries and the test executables: each batch parses the Qt
# and project headers once. Off by default (scripts/test turns it on): two sources of one target that
# define the same file-local name (a static function, a name in an anonymous namespace) do not
# compile as one batch, so such names are unique within their target; a test file whose helpers
# share names with another's keeps them in a namespace named after the file.
option(LUMORA_UNITY_BUILD "Compile the sources of each library and test executable in batches" OFF)
# Most of a batch's time is code generation for the inline functions and templates its sources
# share, so larger batches cost less in all: the libraries compile in a tenth less processor time in
# batches of sixteen than of eight and again in batches of thirty-two, and a sixth less again in
# batches of sixty-four; the tests in a seventh less in batches of thirty-two than of sixteen, and
# no less in larger ones. A batch recompiles whole when one of its sources changes.
set(LUMORA_UNITY_BATCH_SIZE 64 CACHE STRING "Sources per batch of a library (LUMORA_UNITY_BUILD)")
set(LUMORA_UNITY_TEST_BATCH_SIZE 32 CACHE STRING "Sources per batch of a test executable (LUMORA_UNITY_BUILD)")
set(LUMORA_UNITY_BENCH_BATCH_SIZE 16 CACHE STRING "Sources per batch of the benchmark check (LUMORA_BENCH_CHECK)")

# Compile options of the test executables' and the benchmarks' own sources only, after the build
# type's (scripts/test compiles them with -O0: the code under test keeps its optimisation and its
# warnings; measure the benchmarks in a Release tree, which leaves this empty).
set(LUMORA_TEST_COMPILE_OPTIONS "" CACHE STRING "Compile options of the tests' and benchmarks' sources (a ;-list)")

# Precompiled Qt headers. They are listed as system headers, not through a header of the tree, so that
# the generated precompiled header names no absolute path and ccache can share it between clones.
# Besides the headers nearly every source reads, the Qt and standard headers that the libraries'
# sources read most and that cost most to parse (a tenth of a second to half a second each): a batch
# parses them once anyway, but the check that each source compiles alone (scripts/compile-alone)
# parsed them once per source, 90 of its 790 processor seconds; the larger headers cost the build
# about as much more as their batches save.
set(LUMORA_PCH_CORE
  <QtCore/QByteArray> <QtCore/QDateTime> <QtCore/QDir> <QtCore/QFile> <QtCore/QFileInfo>
  <QtCore/QHash> <QtCore/QList> <QtCore/QMap> <QtCore/QMutex> <QtCore/QObject> <QtCore/QString>
  <QtCore/QStringList> <QtCore/QVariant> <memory> <stdexcept> <string> <vector>
  <QtCore/QAbstractItemModel> <QtCore/QAbstractTableModel> <QtCore/QCoreApplication>
  <QtCore/QPointer> <QtCore/QRegularExpression> <QtCore/QThread> <QtCore/QTimer> <QtCore/QUrl>
  <QtCore/QVariantList> <condition_variable> <mutex> <random> <span> <thread> <unordered_set>)
set(LUMORA_PCH_WIDGETS ${LUMORA_PCH_CORE}
  <QtGui/QColor> <QtGui/QKeyEvent> <QtGui/QMouseEvent> <QtGui/QPainter> <QtWidgets/QApplication>
  <QtWidgets/QComboBox> <QtWidgets/QDialog> <QtWidgets/QHeaderView> <QtWidgets/QLabel>
  <QtWidgets/QLineEdit> <QtWidgets/QListWidget> <QtWidgets/QMainWindow> <QtWidgets/QPlainTextEdit>
  <QtWidgets/QStyledItemDelegate> <QtWidgets/QTreeView> <QtWidgets/QTreeWidget> <QtWidgets/QWidget>)
# Every test source includes GoogleTest, the heaviest header it reads. The tests' batches also share
# the Qt and standard headers that at least a third of them read: parsed once, these take a tenth
# off the compile of a test batch (the libraries' batches gained nothing measurable from the same).
set(LUMORA_PCH_TESTS_QT
  <QtCore/QBuffer> <QtCore/QCoreApplication> <QtCore/QCryptographicHash> <QtCore/QDate>
  <QtCore/QDeadlineTimer> <QtCore/QDirIterator> <QtCore/QElapsedTimer> <QtCore/QIODevice>
  <QtCore/QJsonArray> <QtCore/QJsonDocument> <QtCore/QJsonObject> <QtCore/QLocale> <QtCore/QPair>
  <QtCore/QPointer> <QtCore/QProcess> <QtCore/QProcessEnvironment> <QtCore/QRect>
  <QtCore/QRegularExpression> <QtCore/QSet> <QtCore/QStandardPaths> <QtCore/QThread> <QtCore/QTimer>
  <QtCore/QUrl> <QtCore/QUuid> <QtCore/QVarLengthArray> <QtCore/QVariantList>
  <QtSql/QSqlDatabase> <QtSql/QSqlQuery> <future> <span> <thread> <unordered_set>)
set(LUMORA_PCH_TESTS_GUI_QT ${LUMORA_PCH_TESTS_QT}
  <QtCore/QAbstractItemModel> <QtCore/QAbstractTableModel> <QtCore/QEventLoop> <QtCore/QFlags>
  <QtCore/QLibrary> <QtCore/QMimeData> <QtCore/QPersistentModelIndex> <QtCore/QPoint> <QtCore/QSize>
  <QtCore/QSizeF> <QtCore/QThreadStorage> <QtCore/QVariantMap> <QtGui/QAction> <QtGui/QImage>
  <QtGui/QKeyEvent> <QtGui/QMouseEvent> <QtGui/QPageLayout> <QtGui/QPixmap> <QtGui/QStandardItemModel>
  <QtGui/QTransform> <QtNetwork/QTcpServer> <QtNetwork/QTcpSocket> <QtWidgets/QAbstractButton>
  <QtWidgets/QApplication> <QtWidgets/QCheckBox> <QtWidgets/QComboBox> <QtWidgets/QDialogButtonBox>
  <QtWidgets/QFileIconProvider> <QtWidgets/QFrame> <QtWidgets/QHeaderView> <QtWidgets/QLineEdit>
  <QtWidgets/QListWidget> <QtWidgets/QMenu> <QtWidgets/QMessageBox> <QtWidgets/QPlainTextEdit>
  <QtWidgets/QProgressBar> <QtWidgets/QPushButton> <QtWidgets/QRadioButton>
  <QtWidgets/QStyledItemDelegate> <QtWidgets/QToolButton> <QtWidgets/QTreeView> <QtWidgets/QTreeWidget>
  <random>)
set(LUMORA_PCH_TESTS ${LUMORA_PCH_CORE} <gtest/gtest.h> ${LUMORA_PCH_TESTS_QT})
set(LUMORA_PCH_TESTS_GUI ${LUMORA_PCH_WIDGETS} <gtest/gtest.h> ${LUMORA_PCH_TESTS_GUI_QT})
set(LUMORA_PCH_BENCH ${LUMORA_PCH_CORE})
# The programs' own sources (a main each, beside the libraries that hold the rest).
set(LUMORA_PCH_PROGRAMS ${LUMORA_PCH_CORE})

function(lumora_target_defaults target)
  target_compile_options(${target} PRIVATE ${LUMORA_WARNING_FLAGS})
  target_include_directories(${target} PUBLIC "${CMAKE_BINARY_DIR}/generated")
endfunction()

# lumora_shared_pch(<target> CORE|WIDGETS|TESTS|TESTS_GUI|BENCH|PROGRAMS)
# Gives the target the precompiled header of its kind. Each kind is compiled once, by a small target
# of its own (lumora_pch_<kind>), and every target of that kind reuses it: a precompiled header costs
# about as much as a batch of sources, and there would be one per target. Libraries and executables
# have a header each (-fPIC and -fPIE do not mix).
function(lumora_shared_pch target kind)
  string(TOLOWER "lumora_pch_${kind}" owner)
  if(NOT TARGET ${owner})
    if(kind MATCHES "^TESTS")
      add_executable(${owner} "${CMAKE_SOURCE_DIR}/cmake/LumoraPchOwner.cpp")
      target_link_libraries(${owner} PRIVATE GTest::gtest GTest::gmock Qt6::Sql)
      if(kind STREQUAL "TESTS_GUI")
        target_link_libraries(${owner} PRIVATE Qt6::Network)
      endif()
      target_compile_options(${owner} PRIVATE ${LUMORA_TEST_COMPILE_OPTIONS})
    elseif(kind MATCHES "^(BENCH|PROGRAMS)$")
      add_executable(${owner} "${CMAKE_SOURCE_DIR}/cmake/LumoraPchOwner.cpp")
    else()
      add_library(${owner} STATIC "${CMAKE_SOURCE_DIR}/cmake/LumoraPchOwner.cpp")
    endif()
    lumora_target_defaults(${owner})
    target_link_libraries(${owner} PRIVATE Qt6::Core)
    if(kind MATCHES "WIDGETS|GUI")
      target_link_libraries(${owner} PRIVATE Qt6::Gui Qt6::Widgets)
    endif()
    set_target_properties(${owner} PROPERTIES AUTOMOC OFF AUTORCC OFF)
    target_precompile_headers(${owner} PRIVATE ${LUMORA_PCH_${kind}})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# lumora_unity(<target> [<batch size>])
# Compiles the target in batches when LUMORA_UNITY_BUILD is on. The batch files are written when the
# whole project has been read (so sources added to the target later are batched too, and a folder
# added later can set the target's LUMORA_BATCH_SIZE to 0 to compile its sources alone).
function(lumora_unity target)
  if(NOT LUMORA_UNITY_BUILD)
    return()
  endif()
  set(batch ${LUMORA_UNITY_BATCH_SIZE})
  if(ARGC GREATER 1 AND ARGV1)
    set(batch ${ARGV1})
  endif()
  set_target_properties(${target} PROPERTIES LUMORA_BATCH_SIZE ${batch})
  # (A deferred call reads its arguments when it runs: the target's name is written into it now.)
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL lumora_write_batches [[${target}]])")
  # In a batch every source is an included file, so GCC would warn about each class whose base
  # lives in an anonymous namespace, which is only a hazard in real headers.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
endfunction()

# The batch files of lumora_unity. They are our own rather than CMake's, whose batch files include
# every source by its absolute path: that path then lands in the compiler's input (__FILE__ in every
# test, the line markers), so a clone in another folder missed ccache for every batch. Ours name the
# sources relative to the source root, found through the root on the include path, which ccache
# rewrites to a relative path: the compiler's input is the same in every clone. Sources that must
# compile alone (SKIP_UNITY_BUILD_INCLUSION, options or definitions of their own) are left out, as
# CMake would.
function(lumora_write_batches target)
  get_target_property(batch ${target} LUMORA_BATCH_SIZE)
  if(NOT batch OR batch LESS 2)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  get_target_property(renames_main ${target} LUMORA_BATCH_RENAMES_MAIN)
  set(sources_seen 0)
  set(batch_dir "${binary_dir}/${target}_batches")
  set(batched)
  set(batch_files)
  set(content "")
  set(count 0)
  set(index 0)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(cpp|cxx|cc)$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${source_dir}/${source}")
    endif()
    file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${source}")
    if(relative MATCHES "^\\.\\.")
      continue()
    endif()
    set(alone FALSE)
    foreach(property SKIP_UNITY_BUILD_INCLUSION GENERATED HEADER_FILE_ONLY COMPILE_OPTIONS COMPILE_DEFINITIONS
        COMPILE_FLAGS INCLUDE_DIRECTORIES)
      get_source_file_property(value "${source}" TARGET_DIRECTORY ${target} ${property})
      if(value)
        set(alone TRUE)
      endif()
    endforeach()
    if(alone)
      continue()
    endif()
    if(renames_main)
      # Programs batched into one (the benchmark check): each source's main() is a function of its own.
      string(APPEND content "#define main lumora_batched_main_${sources_seen}\n#include \"${relative}\"\n#undef main\n")
      math(EXPR sources_seen "${sources_seen} + 1")
    else()
      string(APPEND content "#include \"${relative}\"\n")
    endif()
    list(APPEND batched "${source}")
    math(EXPR count "${count} + 1")
    if(count EQUAL batch)
      file(CONFIGURE OUTPUT "${batch_dir}/batch_${index}.cpp" CONTENT "/* generated: ${target}, batch ${index} */\n${content}")
      list(APPEND batch_files "${batch_dir}/batch_${index}.cpp")
      set(content "")
      set(count 0)
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  if(count GREATER 0)
    file(CONFIGURE OUTPUT "${batch_dir}/batch_${index}.cpp" CONTENT "/* generated: ${target}, batch ${index} */\n${content}")
    list(APPEND batch_files "${batch_dir}/batch_${index}.cpp")
  endif()
  if(batched)
    set_source_files_properties(${batched} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE ${batch_files})
    target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}")
  endif()
endfunction()

# lumora_library(NAME <target> [GUI|WIDGETS] DEPS <libs...> [UNITY_BATCH <n>])
# Builds one static library from every source below the calling folder.
function(lumora_library)
  cmake_parse_arguments(ARG "GUI;WIDGETS" "NAME;UNITY_BATCH" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c"
    "${CMAKE_CURRENT_SOURCE_DIR}/*.h" "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  # A folder below with a CMakeLists.txt of its own builds a library of its own.
  file(GLOB_RECURSE nested_lists "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  foreach(nested IN LISTS nested_lists)
    get_filename_component(nested_dir "${nested}" DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${nested_dir}/")
  endforeach()
  add_library(${ARG_NAME} STATIC ${sources})
  lumora_target_defaults(${ARG_NAME})
  # Headers are included by their subsystem folder: #include "core/settings/RegLumoraUnit.h".
  target_include_directories(${ARG_NAME} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${ARG_NAME} PUBLIC Qt6::Core ${ARG_DEPS})
  if(ARG_WIDGETS)
    target_link_libraries(${ARG_NAME} PUBLIC Qt6::Gui Qt6::Widgets)
    lumora_shared_pch(${ARG_NAME} WIDGETS)
  elseif(ARG_GUI)
    target_link_libraries(${ARG_NAME} PUBLIC Qt6::Gui)
    lumora_shared_pch(${ARG_NAME} CORE)
  else()
    lumora_shared_pch(${ARG_NAME} CORE)
  endif()
  lumora_unity(${ARG_NAME} ${ARG_UNITY_BATCH})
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
  target_compile_options(${target} PRIVATE ${LUMORA_TEST_COMPILE_OPTIONS})
  if(ARG_GUI)
    target_link_libraries(${target} PRIVATE lumora_testmain_gui)
    lumora_shared_pch(${target} TESTS_GUI)
  else()
    # The shared header was made with the Sql module's definitions; GCC takes a precompiled header
    # only where they are the same.
    target_link_libraries(${target} PRIVATE lumora_testmain Qt6::Sql)
    lumora_shared_pch(${target} TESTS)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  lumora_unity(${target} ${LUMORA_UNITY_TEST_BATCH_SIZE})
  if(LUMORA_TEST_PER_SUITE)
    if(NOT DEFINED LUMORA_TEST_GROUP_SECONDS)
      set(LUMORA_TEST_GROUP_SECONDS 60)
    endif()
    lumora_test_groups(${target} TIMEOUT 600 GROUP_SECONDS ${LUMORA_TEST_GROUP_SECONDS} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 180)
  endif()
endfunction()

# One ctest test per group of GoogleTest suites instead of one per test: a group's tests run in one
# process, which spares a process start (sanitizer runtime, Qt, the test home) per test, so every
# test leaves the process as it found it. Off gives one ctest test per GoogleTest test, for running
# a single test by name.
option(LUMORA_TEST_PER_SUITE "Register one ctest test per group of GoogleTest suites" ON)

# lumora_test_groups(<target> TIMEOUT <seconds> GROUP_SECONDS <seconds> ENVIRONMENT <list>)
# Lists the suites when ctest starts (the executable is newer than the last listing) and registers
# groups of them as "<first suite>..<last suite>" running "--gtest_filter=<suite>.*:<suite>.*",
# labelled with their suites. A folder sets LUMORA_TEST_GROUP_SECONDS before lumora_test() for groups
# of another size; 0 gives each suite a process of its own.
function(lumora_test_groups target)
  cmake_parse_arguments(ARG "" "TIMEOUT;GROUP_SECONDS" "ENVIRONMENT" ${ARGN})
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  set(discover "${CMAKE_SOURCE_DIR}/cmake/LumoraTestGroupsDiscover.cmake")
  set(costs "${CMAKE_SOURCE_DIR}/tests/suite-seconds.txt")
  file(WRITE "${include_file}.in" "
set(exe \"$<TARGET_FILE:${target}>\")
if(EXISTS \"\${exe}\")
  if(NOT EXISTS \"${ctest_file}\" OR \"\${exe}\" IS_NEWER_THAN \"${ctest_file}\" OR \"${discover}\" IS_NEWER_THAN \"${ctest_file}\" OR \"${include_file}\" IS_NEWER_THAN \"${ctest_file}\" OR \"${costs}\" IS_NEWER_THAN \"${ctest_file}\")
    execute_process(COMMAND \"${CMAKE_COMMAND}\" -D \"TEST_EXECUTABLE=\${exe}\" -D \"CTEST_FILE=${ctest_file}\"
      -D \"TEST_PREFIX=\" -D \"TEST_TIMEOUT=${ARG_TIMEOUT}\" -D \"TEST_GROUP_SECONDS=${ARG_GROUP_SECONDS}\" -D \"TEST_ENVIRONMENT=${ARG_ENVIRONMENT}\"
      -D \"TEST_COSTS=${costs}\" -P \"${discover}\")
  endif()
  include(\"${ctest_file}\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  file(GENERATE OUTPUT "${include_file}" INPUT "${include_file}.in")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
