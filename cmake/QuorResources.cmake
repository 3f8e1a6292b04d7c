# quor_add_resources(): compiles resource scripts into a resource file as
# a step of the build, rerun when a script or a file it includes or
# imports changes (the command writes a dependency file for that).
#
#   quor_add_resources(<name>
#     SCRIPTS <script>...          compiled in order into one file
#     [OUTPUT <file>]              default: <name>.rsrc in the current binary dir
#     [INCLUDE_DIRS <dir>...]      searched in order by #include and import
#     [DEPENDS <file>...]          further files the compile must follow
#     [SAVE_NAMES])                -s: enum-symbol ids also name the resources
#
# Makes the custom target <name> (built by default) and sets its
# QUOR_RESOURCE_FILE property to the output's full path. The quor command
# comes from the imported target quor::command, or from QUOR_EXECUTABLE.
include_guard(GLOBAL)

# Functions keep the policies of their definition: depfile paths are then
# taken as written (absolute here) whatever the calling project's minimum.
if(POLICY CMP0116)
  cmake_policy(SET CMP0116 NEW)
endif()

function(_quor_resources_command out_var)
  if(QUOR_EXECUTABLE)
    set(${out_var} "${QUOR_EXECUTABLE}" PARENT_SCOPE)
  elseif(TARGET quor::command)
    set(${out_var} quor::command PARENT_SCOPE)
  elseif(TARGET quor_command)
    set(${out_var} quor_command PARENT_SCOPE)
  else()
    message(FATAL_ERROR "quor_add_resources: no quor command; find_package(quor) or set QUOR_EXECUTABLE")
  endif()
endfunction()

function(_quor_absolute_paths out_var base)
  set(paths)
  foreach(path IN LISTS ARGN)
    get_filename_component(path "${path}" ABSOLUTE BASE_DIR "${base}")
    list(APPEND paths "${path}")
  endforeach()
  set(${out_var} "${paths}" PARENT_SCOPE)
endfunction()

function(quor_add_resources name)
  cmake_parse_arguments(PARSE_ARGV 1 QUOR "SAVE_NAMES" "OUTPUT" "SCRIPTS;INCLUDE_DIRS;DEPENDS")
  if(NOT QUOR_SCRIPTS)
    message(FATAL_ERROR "quor_add_resources(${name}): no SCRIPTS given")
  endif()
  if(QUOR_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quor_add_resources(${name}): unknown arguments ${QUOR_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT QUOR_OUTPUT)
    set(QUOR_OUTPUT "${name}.rsrc")
  endif()
  get_filename_component(output "${QUOR_OUTPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  _quor_absolute_paths(scripts "${CMAKE_CURRENT_SOURCE_DIR}" ${QUOR_SCRIPTS})
  _quor_absolute_paths(include_dirs "${CMAKE_CURRENT_SOURCE_DIR}" ${QUOR_INCLUDE_DIRS})
  _quor_absolute_paths(depends "${CMAKE_CURRENT_SOURCE_DIR}" ${QUOR_DEPENDS})
  _quor_resources_command(quor)

  set(arguments -o "${output}")
  foreach(dir IN LISTS include_dirs)
    list(APPEND arguments -I "${dir}")
  endforeach()
  if(QUOR_SAVE_NAMES)
    list(APPEND arguments -s)
  endif()

  # Makefile generators read depfiles from CMake 3.20 on; Ninja always.
  set(depfile_arguments)
  if(CMAKE_GENERATOR MATCHES "Ninja" OR NOT CMAKE_VERSION VERSION_LESS 3.20)
    set(depfile "${output}.d")
    list(APPEND arguments --depfile "${depfile}")
    set(depfile_arguments DEPFILE "${depfile}")
  endif()

  add_custom_command(OUTPUT "${output}"
    COMMAND ${quor} ${arguments} ${scripts}
    DEPENDS ${scripts} ${depends}
    ${depfile_arguments}
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    COMMENT "Compiling resources ${QUOR_OUTPUT}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS "${output}")
  set_target_properties(${name} PROPERTIES QUOR_RESOURCE_FILE "${output}")
endfunction()
