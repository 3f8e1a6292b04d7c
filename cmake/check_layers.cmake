# The library's folders in layers: a source file may include headers of
# its own folder and of folders in lower layers, never of a folder in its
# own layer or above, so that no two folders need each other.
# Run as a test: cmake -DSOURCE_DIR=<checkout> -P check_layers.cmake
#
# A new folder under src/ gets a layer here; the check fails until it has
# one.
cmake_minimum_required(VERSION 3.16)

set(layers
  "platform images"      # the platform's formats; pictures' pixels
  "types pictures"       # the built-in type table; the picture library
  "base"                 # memory, abort, warnings, position, values, state
  "preprocessor"
  "lexer"
  "parser"
  "compile decompile"    # the compile run; the decompiler
  "quor")                # the exported calls

set(layer 0)
foreach(folders ${layers})
  separate_arguments(folders)
  foreach(folder ${folders})
    set(layer_of_${folder} ${layer})
  endforeach()
  math(EXPR layer "${layer} + 1")
endforeach()

# Includes without a folder: the exported headers, and the header bison
# writes from the grammar. That one holds only the token codes and the
# value record they carry, so the scanner, which returns the tokens, may
# include it although the grammar, which reads them, lies above it.
set(public_headers "quor.h" "quor_pictures.h")
set(token_header "parser.h")
set(token_header_users lexer parser)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "give -DSOURCE_DIR=<checkout>")
endif()
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}/src"
  "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.l" "${SOURCE_DIR}/src/*.y")

set(faults "")
foreach(source ${sources})
  string(REGEX MATCH "^[^/]+" folder "${source}")
  if(NOT DEFINED layer_of_${folder})
    string(APPEND faults "src/${source}: src/${folder}/ has no layer in cmake/check_layers.cmake\n")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/src/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    if(header IN_LIST public_headers)
      continue()
    endif()
    if(header STREQUAL token_header AND folder IN_LIST token_header_users)
      continue()
    endif()
    if(NOT header MATCHES "/")
      string(APPEND faults "src/${source}: \"${header}\" names no folder\n")
      continue()
    endif()
    string(REGEX MATCH "^[^/]+" used "${header}")
    if(used STREQUAL folder)
      continue()
    endif()
    if(NOT DEFINED layer_of_${used})
      string(APPEND faults "src/${source}: \"${header}\" is in no layer\n")
    elseif(NOT layer_of_${used} LESS layer_of_${folder})
      string(APPEND faults "src/${source}: \"${header}\" is not below src/${folder}/\n")
    endif()
  endforeach()
endforeach()

list(LENGTH sources count)
if(count EQUAL 0)
  message(FATAL_ERROR "no sources under ${SOURCE_DIR}/src")
endif()
if(faults)
  message(FATAL_ERROR "includes that point up or sideways:\n${faults}")
endif()
message(STATUS "${count} sources include only their own folder and the folders below it")
