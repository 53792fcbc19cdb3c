# web.cmake — the web build (the `web` preset, emscripten's toolchain): the same engine and game with the
# browser platform, the asset tree packed for the page, the page itself and its tests. Nothing here is
# downloaded: emscripten's ports (its SDL2, its libpng) are not used.
set(FROSTY_STB_INCLUDE_DIR /usr/include/stb CACHE PATH "The single-file stb libraries (Debian's libstb-dev)")
foreach(header stb_image.h stb_image_write.h stb_truetype.h)
  if(NOT EXISTS ${FROSTY_STB_INCLUDE_DIR}/${header})
    message(FATAL_ERROR "web: ${FROSTY_STB_INCLUDE_DIR}/${header} is missing (install libstb-dev)")
  endif()
endforeach()
# Only that folder, never /usr/include itself: the host's C library headers must not reach a wasm build.
add_library(frosty_stb INTERFACE)
target_include_directories(frosty_stb SYSTEM INTERFACE ${FROSTY_STB_INCLUDE_DIR})

add_subdirectory(web/third_party/tinyxml2)
add_subdirectory(engine)
add_subdirectory(game)
add_subdirectory(host/recording)  # the trace's host lines
add_subdirectory(host/shared)  # the card that goes with its loading screen
add_subdirectory(assets ${CMAKE_BINARY_DIR}/asset-build)
add_subdirectory(web)

if(FROSTY_BUILD_TESTS)
  enable_testing()
  add_subdirectory(tests/web)
endif()
