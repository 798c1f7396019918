# Helpers shared by every folder's CMakeLists.txt.

# The environment of every test: Qt's offscreen platform, one locale, and the fonts of cmake/fonts.conf
# only (those scripts/install-deps installs), so that no measure of a test depends on the machine's fonts.
set(CLINORA_TEST_ENV "QT_QPA_PLATFORM=offscreen" "LC_ALL=C.UTF-8"
  "FONTCONFIG_FILE=${CMAKE_CURRENT_LIST_DIR}/fonts.conf")
# A test that runs longer is stopped and fails; the sanitizers make everything some times slower.
set(CLINORA_TEST_TIMEOUT 300)
if(CLINORA_SANITIZE)
  set(CLINORA_TEST_TIMEOUT 900)
endif()

function(clinora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(CLINORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# clinora_library(<name> [SHARED|MODULE|STATIC] SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A library of ours; headers are included from the repository root ("platform/text/Text.h").
function(clinora_library name)
  cmake_parse_arguments(ARG "SHARED;MODULE;STATIC" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  set(kind SHARED)
  if(ARG_MODULE)
    set(kind MODULE)
  elseif(ARG_STATIC)
    set(kind STATIC)
  endif()
  add_library(${name} ${kind} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  clinora_warnings(${name})
  if(ARG_MODULE)
    # Plug-ins are loaded by their bare file name, without the lib prefix.
    set_target_properties(${name} PROPERTIES PREFIX "")
  elseif(kind STREQUAL "SHARED" AND NOT CLINORA_FUZZ)
    # A shared library names every library it uses: a symbol left for the program to supply is an error
    # here, not at the first run that needs it. (Sanitizer runtimes are the program's, when fuzzing.)
    target_link_options(${name} PRIVATE "LINKER:--no-undefined")
  endif()
endfunction()

# clinora_test(<name> SOURCES ... LIBS ... [QT])
# One GoogleTest executable, registered test by test with CTest, linked with the shared test support
# (tests/support). QT gives it a QApplication (offscreen platform, a 1366 x 768 screen, Qt's texts in
# Italian) before the tests run; views write their screenshots into CLINORA_SCREENSHOTS.
function(clinora_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  if(ARG_QT)
    add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/QtTestMain.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} clinora_test_support GTest::gtest GTest::gmock
      Qt6::Widgets platform_ui_qt)
    target_compile_definitions(${name} PRIVATE
      CLINORA_OFFSCREEN_SCREEN="${CMAKE_SOURCE_DIR}/cmake/offscreen-1366x768.json"
      CLINORA_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots")
  else()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} clinora_test_support GTest::gtest GTest::gmock
      GTest::gtest_main)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  # Fixture files: tests/data of a library folder, or data beside the tests.
  set(data ${CMAKE_CURRENT_SOURCE_DIR}/data)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/data)
    set(data ${CMAKE_CURRENT_SOURCE_DIR}/tests/data)
  endif()
  target_compile_definitions(${name} PRIVATE CLINORA_TEST_DATA="${data}")
  clinora_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${CLINORA_TEST_ENV}" TIMEOUT ${CLINORA_TEST_TIMEOUT})
endfunction()
