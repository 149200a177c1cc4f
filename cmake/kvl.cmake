# The libraries, from the bottom up:
#   kvl_core   every subsystem's core/ folder and the platform layers' own files
#              (platform/<layer>/*): Qt Core and SQLite only, no widget.
#   kvl_module the Qt backends of the platform layers (platform/<layer>/qt/, one
#              library each), the widget toolkit (platform/widgets) and the forms'
#              floor (forms/: the child-form base, modal showing, the help window).
#   kvl_forms  the forms and windows: the files at the top of each subsystem folder.
# The program and the widget tests link kvl_all; a test of core code links kvl_core.
# The source root is on every include path: #include "platform/db/Db.h".

# Precompiled headers. Parsing the Qt, standard and test headers that nearly every file
# includes is most of a file's build time; each kind of target parses them once.
set(KVL_PCH_CORE <QByteArray> <QDate> <QDir> <QFile> <QFileInfo> <QLoggingCategory> <QString>
    <QStringList> <algorithm> <array> <functional> <map> <memory> <optional> <utility> <vector>)
set(KVL_PCH_WIDGETS ${KVL_PCH_CORE} <QAccessible> <QApplication> <QComboBox> <QHBoxLayout>
    <QKeyEvent> <QLabel> <QLineEdit> <QMenu> <QPointer> <QPushButton> <QTableView> <QTimer>
    <QVBoxLayout> <QWidget>)
set(KVL_PCH_TESTS <QTemporaryDir> <gtest/gtest.h>)

# kvl_test_headers(<target> <headers>... DEPS <libs>...)
# A target that only builds the precompiled headers that test and benchmark programs
# linking <libs> share (they must be compiled with the same flags, hence the same links).
function(kvl_test_headers name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/${name}.cpp CONTENT "// Builds ${name}'s headers.\n")
  add_library(${name} OBJECT ${CMAKE_BINARY_DIR}/generated/${name}.cpp)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  target_precompile_headers(${name} PRIVATE ${ARG_UNPARSED_ARGUMENTS})
endfunction()

# kvl_use_test_headers(<target> <deps>...): the shared precompiled headers of a test or
# benchmark program whose links are those of one of the kvl_test_headers targets, else
# headers of its own.
function(kvl_use_test_headers name)
  set(deps ${ARGN})
  if("kvl_all" IN_LIST deps AND "kvl_test_support" IN_LIST deps)
    target_precompile_headers(${name} REUSE_FROM kvl_pch_widget_tests)
  elseif("kvl_core" IN_LIST deps AND "kvl_test_core" IN_LIST deps)
    target_precompile_headers(${name} REUSE_FROM kvl_pch_core_tests)
  else()
    target_precompile_headers(${name} PRIVATE ${KVL_PCH_WIDGETS} ${KVL_PCH_TESTS})
  endif()
endfunction()

# kvl_module(<target> [DEPS <libs>...])
# A static library made of every .cpp/.h in the calling folder; it joins kvl_all.
function(kvl_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC kvl_core ${ARG_DEPS})
  if("Qt6::Widgets" IN_LIST ARG_DEPS)
    target_precompile_headers(${name} PRIVATE ${KVL_PCH_WIDGETS})
  else()
    target_precompile_headers(${name} PRIVATE ${KVL_PCH_CORE})
  endif()
  set_property(GLOBAL APPEND PROPERTY KVL_MODULES ${name})
endfunction()

# kvl_test(<target> [DEPS <libs>...] [SOURCES <files>...])
# One GoogleTest program made of every .cpp in the calling folder (and SOURCES),
# run by CTest without a display.
function(kvl_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${srcs} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  kvl_use_test_headers(${name} ${ARG_DEPS})
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KVL_SHARE_DIR=${KVL_SHARE_DIR}" TIMEOUT 300
    DISCOVERY_TIMEOUT 60)
endfunction()
