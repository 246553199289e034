# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file of src/ is not named in the unit table of docs/architecture.md, and when a
# folder the table names files of does not hold a file of that name, so that the table keeps leading a
# reader to every file and only to files that exist.
#   cmake -DSOURCE_DIR=<tree> -P CheckUnitTable.cmake
cmake_minimum_required(VERSION 3.25)

file(STRINGS ${SOURCE_DIR}/docs/architecture.md rows ENCODING UTF-8 REGEX "^\\| [`(]")
string(JOIN "\n" table ${rows})
set(problems "")

# A file is named by its stem ("SafeRename" for SafeRename.h and .cpp), by its folder with a star
# ("src/cli/*"), or by a family of units ("the other Gst* units").
file(GLOB sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*/*.h ${SOURCE_DIR}/src/*/*.cpp)
foreach(source IN LISTS sources)
  get_filename_component(folder ${source} DIRECTORY)
  get_filename_component(stem ${source} NAME_WE)
  if(table MATCHES "[^A-Za-z0-9_]${stem}[^A-Za-z0-9_]" OR table MATCHES "src/${folder}/\\*")
    continue()
  endif()
  string(REGEX MATCHALL "[A-Za-z]+\\* units" families "${table}")
  set(in_family FALSE)
  foreach(family IN LISTS families)
    string(REGEX REPLACE "\\* units$" "" prefix "${family}")
    string(FIND "${stem}" "${prefix}" at)
    if(at EQUAL 0)
      set(in_family TRUE)
    endif()
  endforeach()
  if(NOT in_family)
    string(APPEND problems "  src/${source} is in no row of the unit table\n")
  endif()
endforeach()

# The names the table lists after a folder ("src/core: FileItem.h, FileItemList") must be there.
foreach(row IN LISTS rows)
  string(REPLACE ", src/" "; src/" row "${row}")
  string(REGEX MATCHALL "src/[a-z]+(/|: | )[^;|]*" groups "${row}")
  foreach(group IN LISTS groups)
    string(REGEX MATCH "^src/[a-z]+" folder "${group}")
    string(REGEX REPLACE "^src/[a-z]+(/|: | )" "" names "${group}")
    string(REPLACE ".{h,cpp}" "" names "${names}")
    # Parenthesised lists are names inside the folder too; prose after "and" is not a file.
    string(REGEX REPLACE "[()]" "," names "${names}")
    string(REGEX REPLACE "and the other.*" "" names "${names}")
    string(REPLACE "," ";" names "${names}")
    foreach(name IN LISTS names)
      string(STRIP "${name}" name)
      if(name STREQUAL "" OR name MATCHES "[ `*]")
        continue()
      endif()
      file(GLOB found ${SOURCE_DIR}/${folder}/${name} ${SOURCE_DIR}/${folder}/${name}.*)
      if(NOT found)
        string(APPEND problems "  the unit table names ${folder}/${name}, which does not exist\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "docs/architecture.md's unit table and src/ disagree (name a new file in the row of its unit):\n${problems}")
endif()
