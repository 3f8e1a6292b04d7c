# quor_add_resources(): compiles resource scripts into a resource file as
# a step of the build, rerun when a script or a file it includes or
# imports changes (the command writes a dependency file for that).
#
#   quor_add_resources(<name>
#     SCRIPTS <script>...          compiled in order into one file
#     [OUTPUT <file>]              default: <name>.rsrc in the current binary dir
#     [INCLUDE_DIRECTORIES <dir>...]  searched in order by #include and import
#                                  (INCLUDE_DIRS is the same)
#     [DEFINES <NAME[=VALUE]>...]  macros for the preprocessor (-D)
#     [OPTIONS <option>...]        further command options, such as -Werror
#     [DEPENDS <file>...]          further files the compile must follow
#     [TARGET <target>]            attach the resources to this executable or
#                                  library after it links
#     [SAVE_NAMES])                -s: enum-symbol ids also name the resources
#
# Makes the custom target <name> (built by default) and sets its
# QUOR_RESOURCE_FILE property to the output's full path. The quor command
# comes from the imported target quor::command, or from QUOR_EXECUTABLE.
# An unknown keyword, or one without its value, is a configure error.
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

set(_QUOR_FLAG_KEYWORDS SAVE_NAMES)
set(_QUOR_ONE_VALUE_KEYWORDS OUTPUT TARGET)
set(_QUOR_LIST_KEYWORDS SCRIPTS INCLUDE_DIRECTORIES INCLUDE_DIRS DEFINES OPTIONS DEPENDS)

# The keyword a word would be with its plural or singular ending.
function(_quor_keyword_stem out_var word)
  if(word MATCHES "IES$")
    string(REGEX REPLACE "IES$" "" word "${word}")
  elseif(word MATCHES "Y$")
    string(REGEX REPLACE "Y$" "" word "${word}")
  else()
    string(REGEX REPLACE "S$" "" word "${word}")
  endif()
  set(${out_var} "${word}" PARENT_SCOPE)
endfunction()

# Whether a word that cmake_parse_arguments would take as a value of the
# list before it is a keyword mistyped: spelt like a keyword (capitals,
# digits and underscores) and, in a list of paths, naming nothing that
# exists, or anywhere, one of ours with its singular or plural ending.
function(_quor_is_mistyped_keyword out_var list word)
  set(${out_var} FALSE PARENT_SCOPE)
  if(NOT word MATCHES "^[A-Z][A-Z0-9_]*$")
    return()
  endif()
  if(list MATCHES "^(SCRIPTS|INCLUDE_DIRECTORIES|INCLUDE_DIRS|DEPENDS)$"
      AND NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${word}")
    set(${out_var} TRUE PARENT_SCOPE)
    return()
  endif()
  _quor_keyword_stem(stem "${word}")
  foreach(keyword IN LISTS _QUOR_FLAG_KEYWORDS _QUOR_ONE_VALUE_KEYWORDS _QUOR_LIST_KEYWORDS)
    _quor_keyword_stem(keyword_stem "${keyword}")
    if(stem STREQUAL keyword_stem)
      set(${out_var} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# Reads the arguments into QUOR_<KEYWORD> in the caller; a keyword given
# without a value, a value before any keyword and a mistyped keyword stop
# the configure with a message that names them.
macro(_quor_parse_resource_arguments name)
  set(_quor_keyword "")
  set(_quor_given "")
  foreach(_quor_keyword_name IN LISTS _QUOR_FLAG_KEYWORDS _QUOR_ONE_VALUE_KEYWORDS _QUOR_LIST_KEYWORDS)
    unset(QUOR_${_quor_keyword_name})
  endforeach()
  foreach(_quor_word IN LISTS ARGN)
    if(_quor_word IN_LIST _QUOR_FLAG_KEYWORDS)
      set(QUOR_${_quor_word} TRUE)
      set(_quor_keyword "")
    elseif(_quor_word IN_LIST _QUOR_ONE_VALUE_KEYWORDS OR _quor_word IN_LIST _QUOR_LIST_KEYWORDS)
      if(_quor_keyword AND NOT DEFINED QUOR_${_quor_keyword})
        message(FATAL_ERROR "quor_add_resources(${name}): ${_quor_keyword} needs a value")
      endif()
      set(_quor_keyword "${_quor_word}")
      list(APPEND _quor_given "${_quor_word}")
    else()
      _quor_is_mistyped_keyword(_quor_mistyped "${_quor_keyword}" "${_quor_word}")
      if(_quor_mistyped)
        message(FATAL_ERROR "quor_add_resources(${name}): unknown keyword ${_quor_word}")
      elseif(NOT _quor_keyword)
        message(FATAL_ERROR "quor_add_resources(${name}): unknown argument ${_quor_word}")
      elseif(_quor_keyword IN_LIST _QUOR_ONE_VALUE_KEYWORDS AND DEFINED QUOR_${_quor_keyword})
        message(FATAL_ERROR "quor_add_resources(${name}): ${_quor_keyword} takes one value, not also ${_quor_word}")
      endif()
      list(APPEND QUOR_${_quor_keyword} "${_quor_word}")
    endif()
  endforeach()
  if(_quor_keyword AND NOT DEFINED QUOR_${_quor_keyword})
    message(FATAL_ERROR "quor_add_resources(${name}): ${_quor_keyword} needs a value")
  endif()
endmacro()

function(quor_add_resources name)
  _quor_parse_resource_arguments(${name} ${ARGN})
  if(NOT QUOR_SCRIPTS)
    message(FATAL_ERROR "quor_add_resources(${name}): no SCRIPTS given")
  endif()
  foreach(definition IN LISTS QUOR_DEFINES)
    if(NOT definition MATCHES "^[A-Za-z_][A-Za-z0-9_]*(\\([^)]*\\))?(=.*)?$")
      message(FATAL_ERROR "quor_add_resources(${name}): DEFINES ${definition} is not NAME or NAME=VALUE")
    endif()
  endforeach()
  if(QUOR_TARGET AND NOT TARGET ${QUOR_TARGET})
    message(FATAL_ERROR "quor_add_resources(${name}): TARGET ${QUOR_TARGET} is no target (define it before)")
  endif()
  # Only an ELF file the linker writes carries resources; a static
  # library's archive would be replaced by a resource file.
  if(QUOR_TARGET)
    get_target_property(target_type ${QUOR_TARGET} TYPE)
    if(NOT target_type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      message(FATAL_ERROR "quor_add_resources(${name}): TARGET ${QUOR_TARGET} is a ${target_type};"
        " resources go into an executable or a shared library")
    endif()
  endif()
  if(NOT QUOR_OUTPUT)
    set(QUOR_OUTPUT "${name}.rsrc")
  endif()
  get_filename_component(output "${QUOR_OUTPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  _quor_absolute_paths(scripts "${CMAKE_CURRENT_SOURCE_DIR}" ${QUOR_SCRIPTS})
  _quor_absolute_paths(include_dirs "${CMAKE_CURRENT_SOURCE_DIR}"
    ${QUOR_INCLUDE_DIRECTORIES} ${QUOR_INCLUDE_DIRS})
  _quor_absolute_paths(depends "${CMAKE_CURRENT_SOURCE_DIR}" ${QUOR_DEPENDS})
  _quor_resources_command(quor)

  set(arguments -o "${output}")
  foreach(dir IN LISTS include_dirs)
    list(APPEND arguments -I "${dir}")
  endforeach()
  foreach(definition IN LISTS QUOR_DEFINES)
    list(APPEND arguments -D "${definition}")
  endforeach()
  if(QUOR_SAVE_NAMES)
    list(APPEND arguments -s)
  endif()
  list(APPEND arguments ${QUOR_OPTIONS})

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

  # The target relinks when the resources change, and every link is
  # followed by the attaching: the linker writes a file without them.
  if(QUOR_TARGET)
    add_dependencies(${QUOR_TARGET} ${name})
    set_property(TARGET ${QUOR_TARGET} APPEND PROPERTY LINK_DEPENDS "${output}")
    add_custom_command(TARGET ${QUOR_TARGET} POST_BUILD
      COMMAND ${quor} -o "$<TARGET_FILE:${QUOR_TARGET}>" "${output}"
      COMMENT "Attaching resources ${QUOR_OUTPUT} to ${QUOR_TARGET}"
      VERBATIM)
  endif()
endfunction()
