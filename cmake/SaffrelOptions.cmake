# One target that every library, executable and test links: the language level, the warnings
# and the sanitizer switches live here and nowhere else.
add_library(saffrel_options INTERFACE)
target_compile_features(saffrel_options INTERFACE cxx_std_20)
target_compile_options(saffrel_options INTERFACE -Wall -Wextra -Wpedantic -Werror)
target_compile_definitions(saffrel_options INTERFACE
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_URL_CAST_FROM_STRING
  QT_USE_QSTRINGBUILDER)

if(SAFFREL_SANITIZE)
  target_compile_options(saffrel_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(saffrel_options INTERFACE -fsanitize=address,undefined)
endif()

if(SAFFREL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SAFFREL_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Every library gets coverage instrumentation; only the fuzz executables get the libFuzzer main.
  target_compile_options(saffrel_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(saffrel_options INTERFACE -fsanitize=address,undefined)
endif()

# A static library made of every .cpp in the calling folder.
function(saffrel_add_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC saffrel_options ${ARG_LIBS})
endfunction()

# Every test_*.cpp of the calling folder becomes a GoogleTest executable, every qtest_*.cpp a Qt Test
# executable on the offscreen platform.
function(saffrel_add_tests)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  # The corpus folder is passed on only when it was named at configure time, so a later
  # SAFFREL_CORPUS in the environment of ctest still reaches the tests otherwise.
  set(test_env "QT_QPA_PLATFORM=offscreen;SAFFREL_SOURCE_DIR=${PROJECT_SOURCE_DIR};LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp")
  if(DEFINED ENV{SAFFREL_CORPUS} AND NOT "$ENV{SAFFREL_CORPUS}" STREQUAL "")
    list(APPEND test_env "SAFFREL_CORPUS=$ENV{SAFFREL_CORPUS}")
  endif()
  file(GLOB gtests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  foreach(src IN LISTS gtests)
    get_filename_component(stem ${src} NAME_WE)
    add_executable(${stem} ${src})
    target_link_libraries(${stem} PRIVATE saffrel_test_support GTest::gtest GTest::gmock GTest::gtest_main ${ARG_LIBS})
    gtest_discover_tests(${stem}
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "${test_env}")
  endforeach()
  file(GLOB qtests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/qtest_*.cpp)
  foreach(src IN LISTS qtests)
    get_filename_component(stem ${src} NAME_WE)
    add_executable(${stem} ${src})
    target_link_libraries(${stem} PRIVATE saffrel_test_support Qt6::Test ${ARG_LIBS})
    add_test(NAME ${stem} COMMAND ${stem})
    set_tests_properties(${stem} PROPERTIES
      TIMEOUT 300
      ENVIRONMENT "${test_env}")
  endforeach()
endfunction()
