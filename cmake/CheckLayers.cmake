# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file includes a header of a layer above its own, when a Widgets header is
# included below the windows, or when Qt SQL is included outside the SQLite journal.
#   cmake -DSOURCE_DIR=<tree> -DWIDGETS_DIR=<QtWidgets include folder> -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)

# What each folder of src may include besides itself, lowest first. Every layer's list holds only
# layers that come before it, so the drawing has no cycle.
set(layers platform settings mediainfo core history filelist headless player cli ui app)
set(below_platform "")
set(below_settings platform)
set(below_mediainfo platform)
set(below_core settings platform)
set(below_history core settings platform)
set(below_filelist history core mediainfo settings platform)
set(below_headless core settings platform)
set(below_player core mediainfo settings platform)
set(below_cli headless filelist history core mediainfo settings platform)
set(below_ui player filelist history headless core mediainfo settings platform)
set(below_app ui player filelist history headless core mediainfo settings platform)

# A test folder may include its layer, what its layer may, and the shared test support. The history's
# tests drive the journal through the file commands, so they also see the file list; the readers'
# tests name their fixtures with the core's path rules; the window tests start the application; the
# support's fakes implement ports of the core and the player.
set(test_extra_history filelist)
set(test_extra_mediainfo core)
set(test_extra_ui app)
set(below_support player core mediainfo settings platform)

# The units of the SQLite journal: the only ones that include Qt SQL, and that the history's logic
# never includes.
set(sqlite_units history/SqliteChangeJournal history/SqliteJournalStartup history/JournalSql history/JournalFile
    history/HistorySwitch)

set(problems "")

function(includes_of file out_project out_system)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  set(project "")
  set(system "")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      list(APPEND project ${CMAKE_MATCH_1})
    elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      list(APPEND system ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out_project} "${project}" PARENT_SCOPE)
  set(${out_system} "${system}" PARENT_SCOPE)
endfunction()

file(GLOB widget_headers RELATIVE ${WIDGETS_DIR} ${WIDGETS_DIR}/Q*)
list(FILTER widget_headers EXCLUDE REGEX "\\.h$")

# Checks the files of one folder: allowed is what it may include, windows whether it may include
# Widgets headers.
function(check_folder folder allowed windows)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
    string(REGEX REPLACE "\\.(h|cpp)$" "" unit ${rel})
    string(REGEX REPLACE "^src/" "" unit ${unit})
    includes_of(${file} project system)
    foreach(inc IN LISTS project)
      if(NOT inc MATCHES "^([a-z]+)/")
        continue()  # a header beside the file (tests, generated files)
      endif()
      set(layer ${CMAKE_MATCH_1})
      if(NOT layer IN_LIST allowed)
        list(APPEND problems "${rel} includes ${inc}, from a layer it may not use")
      endif()
      string(REGEX REPLACE "\\.h$" "" included ${inc})
      if(folder STREQUAL "src/history" AND included IN_LIST sqlite_units AND NOT unit IN_LIST sqlite_units)
        list(APPEND problems "${rel} includes ${inc}: the history's logic needs no SQLite")
      endif()
    endforeach()
    foreach(inc IN LISTS system)
      string(REGEX REPLACE "^QtWidgets/" "" name ${inc})
      if(NOT windows AND (inc MATCHES "^QtWidgets/" OR name IN_LIST widget_headers))
        list(APPEND problems "${rel} includes the Widgets header <${inc}> below the windows")
      endif()
      if(folder MATCHES "^src/" AND inc MATCHES "^(QtSql/)?QSql" AND NOT unit IN_LIST sqlite_units)
        list(APPEND problems "${rel} includes <${inc}>: only the SQLite journal uses Qt SQL")
      endif()
    endforeach()
  endforeach()
  set(problems "${problems}" PARENT_SCOPE)
endfunction()

foreach(layer IN LISTS layers)
  set(windows OFF)
  if(layer STREQUAL "ui" OR layer STREQUAL "app")
    set(windows ON)
  endif()
  check_folder(src/${layer} "${layer};${below_${layer}}" ${windows})
  if(IS_DIRECTORY ${SOURCE_DIR}/tests/${layer})
    check_folder(tests/${layer} "${layer};${below_${layer}};${test_extra_${layer}};support" ${windows})
  endif()
endforeach()
check_folder(tests/support "support;${below_support}" OFF)
check_folder(tests/torture "support;${below_support}" OFF)

# Below the windows no library and no test links Widgets, nor the libraries that do.
file(GLOB_RECURSE build_files ${SOURCE_DIR}/src/*/CMakeLists.txt ${SOURCE_DIR}/tests/CMakeLists.txt
     ${SOURCE_DIR}/tests/*/CMakeLists.txt)
foreach(file IN LISTS build_files)
  file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
  if(rel MATCHES "^(src|tests)/(ui|app)/")
    continue()
  endif()
  file(READ ${file} text)
  if(text MATCHES "(LIBS|target_link_libraries\\()[^)]*(Qt6::Widgets|saffrel_ui|saffrel_app)[ \t\n)]")
    list(APPEND problems "${rel} links ${CMAKE_MATCH_2} below the windows")
  endif()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "The layers do not hold:\n  ${text}")
endif()
message(STATUS "Every include keeps to the layers.")
