# Helpers shared by every folder's CMakeLists.txt.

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
  endif()
endfunction()

# clinora_test(<name> SOURCES ... LIBS ... [QT])
# One GoogleTest executable, registered test by test with CTest, linked with the shared test support
# (tests/support). QT gives it a QApplication (offscreen platform) before the tests run.
function(clinora_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  if(ARG_QT)
    add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/QtTestMain.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} clinora_test_support GTest::gtest GTest::gmock
      Qt6::Widgets)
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
  set(env "QT_QPA_PLATFORM=offscreen" "LC_ALL=C.UTF-8")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
endfunction()

# clinora_area_library(<target> <PREFIX> <test-target>)
# A library that several areas grow side by side: each <area>.cmake file of the folder appends to
# <PREFIX>_SOURCES, <PREFIX>_LIBS (public), <PREFIX>_PRIVATE_LIBS, <PREFIX>_TEST_SOURCES and
# <PREFIX>_TEST_LIBS, and may set <PREFIX>_TEST_QT. The cache list <PREFIX>_PARTS narrows the build to
# some areas (empty: all).
function(clinora_area_library target prefix testname)
  foreach(v SOURCES LIBS PRIVATE_LIBS TEST_SOURCES TEST_LIBS)
    set(${prefix}_${v})
  endforeach()
  set(${prefix}_TEST_QT OFF)
  set(${prefix}_PARTS "" CACHE STRING "Areas of ${target} to build (empty: all)")
  file(GLOB areas CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  foreach(area IN LISTS areas)
    get_filename_component(areaName ${area} NAME_WE)
    if(NOT ${prefix}_PARTS OR areaName IN_LIST ${prefix}_PARTS)
      include(${area})
    endif()
  endforeach()
  if(NOT ${prefix}_SOURCES)
    return()
  endif()
  clinora_library(${target} SOURCES ${${prefix}_SOURCES}
    PUBLIC_LIBS ${${prefix}_LIBS} PRIVATE_LIBS ${${prefix}_PRIVATE_LIBS})
  if(${prefix}_TEST_SOURCES)
    set(qt)
    if(${prefix}_TEST_QT)
      set(qt QT)
    endif()
    clinora_test(${testname} ${qt} SOURCES ${${prefix}_TEST_SOURCES} LIBS ${target} ${${prefix}_TEST_LIBS})
  endif()
endfunction()
