# SPDX-License-Identifier: GPL-3.0-or-later
# One target that every library, executable and test links: the language level, the warnings
# and the sanitizer switches live here and nowhere else.
add_library(saffrel_options INTERFACE)
target_compile_features(saffrel_options INTERFACE cxx_std_20)
target_compile_options(saffrel_options INTERFACE -Wall -Wextra -Wpedantic)
# A packager's build must not fail on a warning that a newer compiler invents; our own test script
# and CI turn this on so that no warning lands.
if(SAFFREL_WERROR)
  target_compile_options(saffrel_options INTERFACE -Werror)
endif()
target_compile_definitions(saffrel_options INTERFACE
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_URL_CAST_FROM_STRING
  QT_USE_QSTRINGBUILDER)

if(SAFFREL_SANITIZE)
  target_compile_options(saffrel_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(saffrel_options INTERFACE -fsanitize=address,undefined)
endif()

if(SAFFREL_TSAN)
  if(SAFFREL_SANITIZE OR SAFFREL_FUZZ)
    message(FATAL_ERROR "SAFFREL_TSAN cannot be combined with AddressSanitizer: configure another build folder")
  endif()
  target_compile_options(saffrel_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(saffrel_options INTERFACE -fsanitize=thread)
endif()

if(SAFFREL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SAFFREL_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Every library gets coverage instrumentation; only the fuzz executables get the libFuzzer main.
  target_compile_options(saffrel_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(saffrel_options INTERFACE -fsanitize=address,undefined)
endif()

# A static library of the listed sources. The program's own sources also refuse implicit conversions
# between 8-bit strings and QString, so every encoding is chosen on purpose. Each listed header is also
# compiled on its own, so none relies on what its includers happened to include first.
function(saffrel_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC saffrel_options ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
  saffrel_check_headers(${name} ${ARG_SOURCES})
endfunction()

# One tiny translation unit per header that includes nothing but that header.
function(saffrel_check_headers target)
  set(units)
  foreach(src IN LISTS ARGN)
    if(src MATCHES "\.h$")
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
      string(MAKE_C_IDENTIFIER ${rel} stem)
      set(unit ${CMAKE_CURRENT_BINARY_DIR}/header_check/${stem}.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${rel}\"
")
      list(APPEND units ${unit})
    endif()
  endforeach()
  if(units)
    add_library(${target}_header_check OBJECT ${units})
    target_link_libraries(${target}_header_check PRIVATE ${target})
    target_compile_definitions(${target}_header_check PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
    set_target_properties(${target}_header_check PROPERTIES AUTOMOC OFF)
  endif()
endfunction()

# Each listed test_X becomes a GoogleTest executable from test_X.cpp, each qtest_X a Qt Test executable
# on the offscreen platform.
function(saffrel_add_tests)
  cmake_parse_arguments(ARG "" "" "TESTS;LIBS" ${ARGN})
  # The corpus folder is passed on only when it was named at configure time, so a later
  # SAFFREL_CORPUS in the environment of ctest still reaches the tests otherwise.
  # The slow unwinder sees through libraries built without frame pointers (GLib among them), so
  # the suppressions can name where a library's own allocation came from.
  set(test_env "QT_QPA_PLATFORM=offscreen;SAFFREL_SOURCE_DIR=${PROJECT_SOURCE_DIR};LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp:fast_unwind_on_malloc=0")
  if(DEFINED ENV{SAFFREL_CORPUS} AND NOT "$ENV{SAFFREL_CORPUS}" STREQUAL "")
    list(APPEND test_env "SAFFREL_CORPUS=$ENV{SAFFREL_CORPUS}")
  endif()
  set(gtests ${ARG_TESTS})
  list(FILTER gtests INCLUDE REGEX "^test_")
  set(qtests ${ARG_TESTS})
  list(FILTER qtests INCLUDE REGEX "^qtest_")
  foreach(stem IN LISTS gtests)
    add_executable(${stem} ${stem}.cpp)
    target_link_libraries(${stem} PRIVATE saffrel_test_support GTest::gtest GTest::gmock GTest::gtest_main ${ARG_LIBS})
    gtest_discover_tests(${stem}
      DISCOVERY_TIMEOUT 60)
    # gtest_discover_tests hands a list-valued ENVIRONMENT to its generated script as separate
    # arguments, and only the first variable would be set; a script of ours that runs after the
    # discovery's own gives every discovered test the whole environment.
    set(env_script ${CMAKE_CURRENT_BINARY_DIR}/${stem}_environment.cmake)
    file(CONFIGURE OUTPUT ${env_script} @ONLY CONTENT [==[
foreach(test IN LISTS @stem@_TESTS)
  set_tests_properties("${test}" PROPERTIES ENVIRONMENT [=[@test_env@]=])
endforeach()
]==])
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_script})
  endforeach()
  foreach(stem IN LISTS qtests)
    add_executable(${stem} ${stem}.cpp)
    target_link_libraries(${stem} PRIVATE saffrel_test_support Qt6::Test ${ARG_LIBS})
    add_test(NAME ${stem} COMMAND ${stem})
    set_tests_properties(${stem} PROPERTIES
      TIMEOUT 300
      ENVIRONMENT "${test_env}")
  endforeach()
endfunction()
