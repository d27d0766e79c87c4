# Shared build helpers: precompiled Qt headers, internal libraries and tests.

set(KV_PCH_HEADERS
  <QtCore/QString>
  <QtCore/QStringList>
  <QtCore/QVariant>
  <QtCore/QList>
  <QtCore/QHash>
  <QtCore/QDate>
  <QtCore/QDateTime>
  <QtCore/QDebug>
  <QtGui/QColor>
  <QtGui/QFont>
  <QtGui/QPainter>
  <QtWidgets/QWidget>
  <vector>
  <memory>
  <functional>)

# kv_pch(target): give a target the shared precompiled header set.
# Off by default: a Qt precompiled header is over 100 MB, and loading it into
# every translation unit cost more than it saved (a cold build took twice as
# long with it on the project's machines). ccache does the rest.
option(KV_USE_PCH "Precompile the common Qt headers per target" OFF)
function(kv_pch target)
  if(KV_USE_PCH)
    target_precompile_headers(${target} PRIVATE ${KV_PCH_HEADERS})
  endif()
endfunction()

# kv_library(name SOURCES ... LIBS ...): an internal static library whose
# public include root is src/, so code includes "platform/db/connection.h".
function(kv_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  list(FILTER A_SOURCES INCLUDE REGEX "\\.(cpp|qrc)$")
  if(NOT A_SOURCES)
    # A folder whose code has not come yet still offers its include root.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${A_LIBS})
    return()
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  kv_pch(${name})
endfunction()

# kv_test(name SOURCES ... LIBS ...): a Qt Test executable run headless by CTest.
# The test binaries sit in build/tests so the program folder stays clean; they
# find the shipped databases through KV_BIN_DIR. CTest knows a test as
# <area>_<unit>, the area being its folder under tests/ (test_posting_rules in
# tests/accounting is accounting_posting_rules), so `ctest -R accounting`
# runs one area. SHARDS n splits a long test into n CTest tests
# <area>_<unit>_1 .. _n that CTest can run side by side; the executable gets
# "--shard i/n" and takes its share of the work itself.
function(kv_test name)
  cmake_parse_arguments(A "" "TIMEOUT;SHARDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE Qt6::Test ${A_LIBS})
  target_compile_definitions(${name} PRIVATE KV_BIN_DIR="${KV_BIN_DIR}"
                             KV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  kv_pch(${name})
  get_filename_component(area ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  string(REGEX REPLACE "^test_" "" unit ${name})
  string(REGEX REPLACE "^${area}_" "" unit ${unit})
  set(test_names ${area}_${unit})
  if(A_SHARDS)
    set(test_names "")
    foreach(i RANGE 1 ${A_SHARDS})
      add_test(NAME ${area}_${unit}_${i} COMMAND ${name} --shard ${i}/${A_SHARDS})
      list(APPEND test_names ${area}_${unit}_${i})
    endforeach()
  else()
    add_test(NAME ${test_names} COMMAND ${name})
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  # Qt Test's own watchdog aborts a test function after QTEST_FUNCTION_TIMEOUT
  # (five minutes unless told): it gets the test's whole time, so one long
  # function (the real program's walk over every window) is judged by CTest.
  set_tests_properties(${test_names} PROPERTIES TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;TZ=Asia/Shanghai;QTEST_FUNCTION_TIMEOUT=${A_TIMEOUT}000")
  if(TARGET shipped_databases)
    add_dependencies(${name} shipped_databases)
  endif()
endfunction()

# kv_add_subfolders(): adds every immediate subfolder that has a
# CMakeLists.txt, so an area (sales, purchase, ...) grows one library per
# window family without a list to keep in step.
function(kv_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# kv_shots(name SOURCES ... LIBS ...): a program that saves pictures of
# windows for looking at them (run under xvfb-run with the folder to write
# into); not a test. It links the harness for ShotBook.
function(kv_shots name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_LIBS} kvtestsupport)
  target_compile_definitions(${name} PRIVATE KV_BIN_DIR="${KV_BIN_DIR}")
  if(TARGET shipped_databases)
    add_dependencies(${name} shipped_databases)
  endif()
endfunction()
