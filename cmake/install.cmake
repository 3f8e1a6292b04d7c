# Installation and the CMake package; see the README's "Installing".
# Installs libquor with its SONAME links, quor.h, the quor command, its
# manual page, quor.pc, and the quor CMake package (quor::quor, quor::command
# and quor_add_resources); with the picture library, libquor_pictures,
# quor_pictures.h, quor-pictures.pc, quor::pictures (the package's
# component "pictures") and the helper program quor -x runs.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QUOR_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/quor)

set_target_properties(quor_command PROPERTIES EXPORT_NAME command)

install(TARGETS quor quor_command EXPORT quorTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES include/quor.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES doc/quor.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Where bash-completion looks for a command's completion: its folder under
# each of XDG_DATA_DIRS (/usr/local/share and /usr/share by default).
install(FILES completions/quor DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
if(TARGET quor_pictures)
  set_target_properties(quor_pictures PROPERTIES EXPORT_NAME pictures)
  install(TARGETS quor_pictures EXPORT quorTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(FILES include/quor_pictures.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  # The program quor -x runs, where the command looks for it.
  install(TARGETS quor_extract RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/quor)
endif()

# quor.pc finds its prefix from where it lies, so that an install with
# --prefix or DESTDIR needs no reconfiguring.
file(RELATIVE_PATH QUOR_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" QUOR_PC_TO_PREFIX "${QUOR_PC_TO_PREFIX}")
foreach(dir LIBDIR INCLUDEDIR BINDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(QUOR_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(QUOR_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
configure_file(cmake/quor.pc.in ${CMAKE_CURRENT_BINARY_DIR}/quor.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quor.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(TARGET quor_pictures)
  configure_file(cmake/quor-pictures.pc.in ${CMAKE_CURRENT_BINARY_DIR}/quor-pictures.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quor-pictures.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endif()

install(EXPORT quorTargets NAMESPACE quor:: DESTINATION ${QUOR_INSTALL_CMAKEDIR})
configure_package_config_file(cmake/quorConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/quorConfig.cmake
  INSTALL_DESTINATION ${QUOR_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/quorConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/quorConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/quorConfigVersion.cmake
  cmake/QuorResources.cmake
  DESTINATION ${QUOR_INSTALL_CMAKEDIR})
