# The picture library, libquor_pictures.so: which picture a resource holds,
# its drawing (cairo) and its PNG and SVG forms, behind quor_pictures.h. It
# builds on quor_images, the palette and PNG code libquor uses too.
# Recognition and reading use no cairo (quor_picture_reading), so that a
# program may link them without it.
option(QUOR_PICTURES "Build the picture library (needs cairo)" ON)
if(NOT QUOR_PICTURES)
  return()
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)

set(QUOR_PICTURE_READING_SOURCES
  src/pictures/icon_numbers.cpp
  src/pictures/vector_icon_reader.cpp
  src/pictures/bitmap_reader.cpp
  src/pictures/image_formats.cpp
  src/pictures/identify.cpp
  src/pictures/recognition_interface.cpp
  src/pictures/work_budget.cpp
  src/pictures/svg_writer.cpp
  src/pictures/gradient.cpp
  src/pictures/raster.cpp)
set(QUOR_PICTURE_DRAWING_SOURCES
  src/pictures/drawing.cpp
  src/pictures/output.cpp
  src/pictures/interface.cpp)

add_library(quor_picture_reading OBJECT ${QUOR_PICTURE_READING_SOURCES})
quor_module(quor_picture_reading)
target_link_libraries(quor_picture_reading PUBLIC quor_images)
add_library(quor_picture_drawing OBJECT ${QUOR_PICTURE_DRAWING_SOURCES})
quor_module(quor_picture_drawing)
target_link_libraries(quor_picture_drawing PUBLIC PkgConfig::CAIRO)

# Internals reachable, for the tests; the platform's message code comes
# from whatever else the test links.
add_library(quor_pictures_internal STATIC $<TARGET_OBJECTS:quor_picture_reading>
  $<TARGET_OBJECTS:quor_picture_drawing>)
target_include_directories(quor_pictures_internal PUBLIC include src)
target_link_libraries(quor_pictures_internal PUBLIC quor_platform quor_images PkgConfig::CAIRO)

# The library exports the quor_ names of quor_pictures.h and nothing else.
add_library(quor_pictures SHARED $<TARGET_OBJECTS:quor_picture_reading>
  $<TARGET_OBJECTS:quor_picture_drawing> $<TARGET_OBJECTS:quor_platform_objects>)
target_include_directories(quor_pictures PUBLIC
  $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:include>)
target_link_libraries(quor_pictures PRIVATE quor_images PkgConfig::CAIRO)
target_link_options(quor_pictures PRIVATE
  -Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/src/pictures/exports.map -Wl,--no-undefined)
set_target_properties(quor_pictures PROPERTIES VERSION 1.0.0 SOVERSION 1
  LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/pictures/exports.map)
if(QUOR_STATIC_RUNTIME AND NOT QUOR_SANITIZE)
  target_link_options(quor_pictures PRIVATE -static-libstdc++ -static-libgcc)
endif()
