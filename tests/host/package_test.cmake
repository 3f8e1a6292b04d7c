# Run by CTest with cmake -P: installs the built tree into a fresh
# prefix, builds the consumer project against it, runs what it built, and
# checks that changing an included script recompiles the resources.
cmake_policy(SET CMP0007 NEW)
foreach(var QUOR_BUILD_DIR CONSUMER_SOURCE WORK_DIR GENERATOR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

function(run_checked what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

function(expect_equal what actual expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what}: expected\n[${expected}]\ngot\n[${actual}]")
  endif()
endfunction()

set(prefix ${WORK_DIR}/prefix)
set(source ${WORK_DIR}/source)
set(build ${WORK_DIR}/build)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# Without the picture library (-DQUOR_PICTURES=OFF) its files and programs
# are not looked for.
set(picture_files "")
set(picture_libraries "")
set(picture_modules "")
if(WITH_PICTURES)
  set(picture_files include/quor_pictures.h)
  set(picture_libraries libquor_pictures.so libquor_pictures.so.1 pkgconfig/quor-pictures.pc)
  set(picture_modules quor-pictures)
endif()

run_checked("install" ${CMAKE_COMMAND} --install ${QUOR_BUILD_DIR} --prefix ${prefix})
foreach(path include/quor.h ${picture_files} bin/quor share/man/man1/quor.1
    share/bash-completion/completions/quor)
  if(NOT EXISTS ${prefix}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
foreach(pattern libquor.so libquor.so.2 ${picture_libraries}
    pkgconfig/quor.pc cmake/quor/quorConfig.cmake
    cmake/quor/quorConfigVersion.cmake cmake/quor/quorTargets.cmake cmake/quor/QuorResources.cmake)
  file(GLOB found ${prefix}/lib*/${pattern})
  if(NOT found)
    message(FATAL_ERROR "not installed: <libdir>/${pattern}")
  endif()
endforeach()

# The installed command runs from the prefix, finding its library there.
run_checked("installed quor --version" ${prefix}/bin/quor --version)
string(REGEX MATCH "libquor interface version 2" version_line "${last_output}")
expect_equal("quor --version" "${version_line}" "libquor interface version 2")

# -x runs the installed helper, which the command finds from its own place.
if(WITH_PICTURES)
  file(GLOB helper ${prefix}/libexec/quor/quor-extract)
  if(NOT helper)
    message(FATAL_ERROR "not installed: libexec/quor/quor-extract")
  endif()
  file(WRITE ${WORK_DIR}/one.script "resource(1, \"greeting\") \"Hello\";\n")
  run_checked("installed quor compile" ${prefix}/bin/quor -o ${WORK_DIR}/one.rsrc ${WORK_DIR}/one.script)
  run_checked("installed quor -x" ${prefix}/bin/quor -x ${WORK_DIR}/extracted ${WORK_DIR}/one.rsrc)
  file(READ ${WORK_DIR}/extracted/CSTR_1_greeting.txt extracted_text)
  expect_equal("installed quor -x" "${extracted_text}" "Hello")
endif()

# A program built by hand with pkg-config: the rpath variable lets it run
# from a prefix outside the system's folders without LD_LIBRARY_PATH, and
# without it the loader does not find the library.
find_program(PKG_CONFIG_PROGRAM pkg-config)
find_program(CC_PROGRAM cc)
if(PKG_CONFIG_PROGRAM AND CC_PROGRAM)
  file(GLOB pc_dirs ${prefix}/lib*/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "${pc_dirs}")
  foreach(module quor ${picture_modules})
    run_checked("pkg-config ${module}" ${PKG_CONFIG_PROGRAM} --cflags --libs ${module})
    string(STRIP "${last_output}" flags_${module})
    separate_arguments(flags_${module} UNIX_COMMAND "${flags_${module}}")
    run_checked("pkg-config rpath ${module}" ${PKG_CONFIG_PROGRAM} --variable=rpath ${module})
    string(STRIP "${last_output}" rpath_${module})
  endforeach()
  separate_arguments(consumer_flags UNIX_COMMAND "${CONSUMER_FLAGS}")
  run_checked("cc with pkg-config" ${CC_PROGRAM} ${consumer_flags} -o ${WORK_DIR}/by_hand
    ${CONSUMER_SOURCE}/main.c ${flags_quor} ${rpath_quor})
  run_checked("cc with pkg-config, no rpath" ${CC_PROGRAM} ${consumer_flags}
    -o ${WORK_DIR}/by_hand_plain ${CONSUMER_SOURCE}/main.c ${flags_quor})
  if(WITH_PICTURES)
    run_checked("cc the pictures with pkg-config" ${CC_PROGRAM} ${consumer_flags}
      -o ${WORK_DIR}/by_hand_pictures ${CONSUMER_SOURCE}/pictures.c ${flags_quor-pictures}
      ${rpath_quor-pictures})
  endif()
  run_checked("run by_hand" ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${WORK_DIR}/by_hand)
  expect_equal("by_hand output" "${last_output}" "interface 2\n")
  if(WITH_PICTURES)
    run_checked("run by_hand_pictures" ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH
      ${WORK_DIR}/by_hand_pictures)
    expect_equal("by_hand_pictures output" "${last_output}" "mini icon 16x16\n")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${WORK_DIR}/by_hand_plain
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(rc EQUAL 0)
    message(FATAL_ERROR "a program linked without the rpath found libquor.so outside the"
      " system's folders: the rpath test proves nothing here")
  endif()
endif()

# The consumer project with each generator: its programs run, a define
# chose a resource, the program built with TARGET carries its resources,
# and a changed include, not the script itself, makes the build compile
# and attach them again.
set(generators "Unix Makefiles")
find_program(NINJA_PROGRAM ninja)
if(NINJA_PROGRAM)
  list(APPEND generators Ninja)
endif()
set(quor ${prefix}/bin/quor)
set(index 0)
foreach(generator IN LISTS generators)
  math(EXPR index "${index} + 1")
  set(source ${WORK_DIR}/source-${index})
  set(build ${WORK_DIR}/build-${index})
  file(COPY ${CONSUMER_SOURCE}/ DESTINATION ${source})
  run_checked("configure consumer (${generator})" ${CMAKE_COMMAND} -S ${source} -B ${build}
    -G ${generator} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Debug
    "-DCMAKE_C_FLAGS=${CONSUMER_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${CONSUMER_FLAGS}"
    -DWITH_PICTURES=${WITH_PICTURES})
  run_checked("build consumer (${generator})" ${CMAKE_COMMAND} --build ${build})

  foreach(program consumer consumer_pc consumer_app)
    run_checked("run ${program}" ${build}/${program})
    expect_equal("${program} output (${generator})" "${last_output}" "interface 2\n")
  endforeach()
  set(picture_programs "")
  if(WITH_PICTURES)
    set(picture_programs consumer_pictures consumer_pictures_pc)
  endif()
  foreach(program ${picture_programs})
    run_checked("run ${program}" ${build}/${program})
    expect_equal("${program} output (${generator})" "${last_output}" "mini icon 16x16\n")
  endforeach()

  run_checked("list resources" ${quor} -l ${build}/app.rsrc)
  expect_equal("first listing (${generator})" "${last_output}"
    "'CSTR' 1 6 \"greeting\"\n'LONG' 2 4 \"answer\"\n'LONG' 3 4 \"edition\"\n")
  run_checked("list the program's resources" ${quor} -l ${build}/consumer_app)
  expect_equal("the program's listing (${generator})" "${last_output}"
    "'CSTR' 1 6 \"greeting\"\n'LONG' 2 4 \"answer\"\n")

  file(WRITE ${source}/include/strings.h "resource(1, \"greeting\") \"Hello again\";\n")
  run_checked("rebuild consumer (${generator})" ${CMAKE_COMMAND} --build ${build})
  run_checked("list resources again" ${quor} -l ${build}/app.rsrc)
  expect_equal("listing after the include changed (${generator})" "${last_output}"
    "'CSTR' 1 12 \"greeting\"\n'LONG' 2 4 \"answer\"\n'LONG' 3 4 \"edition\"\n")
  run_checked("list the program's resources again" ${quor} -l ${build}/consumer_app)
  expect_equal("the program's listing after the include changed (${generator})" "${last_output}"
    "'CSTR' 1 12 \"greeting\"\n'LONG' 2 4 \"answer\"\n")
  run_checked("run consumer_app again" ${build}/consumer_app)
  expect_equal("consumer_app output after the rebuild (${generator})" "${last_output}"
    "interface 2\n")
endforeach()

# Calls of quor_add_resources that must stop the configure, naming what
# is wrong.
set(bad_calls
  "DEFINE BETA|unknown keyword DEFINE"
  "INCLUDE_DIRS include DEFINITIONS BETA|unknown keyword DEFINITIONS"
  "DEFINES BETA INCLUDE_DIR include|unknown keyword INCLUDE_DIR"
  "OUTPUT|OUTPUT needs a value"
  "TARGET|TARGET needs a value"
  "DEFINES OPTIONS -w|DEFINES needs a value"
  "OUTPUT a.rsrc b.rsrc|OUTPUT takes one value, not also b.rsrc"
  "TARGET nothing_here|TARGET nothing_here is no target"
  "TARGET archive|TARGET archive is a STATIC_LIBRARY"
  "DEFINES 1BAD|DEFINES 1BAD is not NAME or NAME=VALUE"
  "|no SCRIPTS given")
set(index 0)
foreach(call IN LISTS bad_calls)
  math(EXPR index "${index} + 1")
  string(REPLACE "|" ";" parts "${call}")
  list(GET parts 0 arguments)
  list(GET parts 1 expected)
  set(scripts "SCRIPTS a.script")
  if(expected STREQUAL "no SCRIPTS given")
    set(scripts "")
  endif()
  set(project ${WORK_DIR}/bad-${index})
  file(MAKE_DIRECTORY ${project}/include)
  file(WRITE ${project}/a.script "resource(1) 1;\n")
  file(WRITE ${project}/CMakeLists.txt "cmake_minimum_required(VERSION 3.16)\n"
    "project(bad NONE)\nfind_package(quor REQUIRED)\n"
    "add_library(archive STATIC IMPORTED)\n"
    "quor_add_resources(r ${scripts} ${arguments})\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${project} -B ${project}/build
    -DCMAKE_PREFIX_PATH=${prefix} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(FIND "${err}" "quor_add_resources(r): ${expected}" at)
  if(rc EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "quor_add_resources(r ${scripts} ${arguments}): expected a configure error"
      " \"${expected}\", got status ${rc}:\n${err}")
  endif()
endforeach()
