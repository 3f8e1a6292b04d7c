# Run by CTest with cmake -P: installs the built tree into a fresh
# prefix, builds the consumer project against it, runs what it built, and
# checks that changing an included script recompiles the resources.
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

run_checked("install" ${CMAKE_COMMAND} --install ${QUOR_BUILD_DIR} --prefix ${prefix})
foreach(path include/quor.h include/quor_pictures.h bin/quor share/man/man1/quor.1)
  if(NOT EXISTS ${prefix}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
foreach(pattern libquor.so libquor.so.2 libquor_pictures.so libquor_pictures.so.1
    pkgconfig/quor.pc pkgconfig/quor-pictures.pc cmake/quor/quorConfig.cmake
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

file(COPY ${CONSUMER_SOURCE}/ DESTINATION ${source})
run_checked("configure consumer" ${CMAKE_COMMAND} -S ${source} -B ${build} -G ${GENERATOR}
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Debug
  "-DCMAKE_C_FLAGS=${CONSUMER_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${CONSUMER_FLAGS}")
run_checked("build consumer" ${CMAKE_COMMAND} --build ${build})

foreach(program consumer consumer_pc)
  run_checked("run ${program}" ${build}/${program})
  expect_equal("${program} output" "${last_output}" "interface 2\n")
endforeach()
foreach(program consumer_pictures consumer_pictures_pc)
  run_checked("run ${program}" ${build}/${program})
  expect_equal("${program} output" "${last_output}" "mini icon 16x16\n")
endforeach()

run_checked("list resources" ${prefix}/bin/quor -l ${build}/app.rsrc)
expect_equal("first listing" "${last_output}"
  "'CSTR' 1 6 \"greeting\"\n'LONG' 2 4 \"answer\"\n")

# A changed include, not the script itself, must make the build recompile.
file(WRITE ${source}/include/strings.h "resource(1, \"greeting\") \"Hello again\";\n")
run_checked("rebuild consumer" ${CMAKE_COMMAND} --build ${build})
run_checked("list resources again" ${prefix}/bin/quor -l ${build}/app.rsrc)
expect_equal("listing after the include changed" "${last_output}"
  "'CSTR' 1 12 \"greeting\"\n'LONG' 2 4 \"answer\"\n")
