# The browser build (emcmake cmake): the game as a static page in the build folder,
# brickfall.html with brickfall.js, brickfall.wasm and brickfall.data (the levels and
# the typeface). The libraries come from tools/build-web-deps.sh's prefix, found
# through CMAKE_PREFIX_PATH. No tests, benchmarks or service here: the desktop build
# has those; tools/web/test-web.mjs plays the page in a browser.
find_package(box2d 2.4 REQUIRED)
find_package(SDL2 2.26 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_library(WEB_SQLITE sqlite3 REQUIRED)
find_path(WEB_SQLITE_INCLUDE sqlite3.h REQUIRED)
find_path(WEB_JSON_INCLUDE nlohmann/json.hpp REQUIRED)

set(WEB_DIR ${CMAKE_SOURCE_DIR}/lib/engine/platform/web)
# libc++ 13's gaps are filled by one header, seen by every file of this build only.
# Exceptions as WebAssembly's own (not JavaScript's, which route every call that may
# throw through a JavaScript trampoline: a bigger and slower page).
add_compile_options(-fwasm-exceptions "SHELL:-include ${WEB_DIR}/Libcxx13Compat.h"
  # The compiler names the experimental coroutine support it finds through that header;
  # EM_ASM's JavaScript is not C++ to its preprocessor.
  -Wno-deprecated-experimental-coroutine -Wno-dollar-in-identifier-extension -Wno-invalid-pp-token)
include_directories(BEFORE SYSTEM ${WEB_DIR}/libcxx13 ${WEB_DIR}/shim)

file(GLOB ENGINE_SOURCES CONFIGURE_DEPENDS lib/engine/core/*.cpp lib/engine/physics/*.cpp
  lib/engine/render/*.cpp lib/engine/audio/*.cpp lib/engine/ui/*.cpp lib/engine/store/*.cpp
  lib/engine/platform/*.cpp)
add_library(brickfall_engine STATIC ${ENGINE_SOURCES})
target_include_directories(brickfall_engine PUBLIC lib ${WEB_SQLITE_INCLUDE})
target_link_libraries(brickfall_engine PUBLIC box2d::box2d ${WEB_SQLITE})

# The window backend without its system font lookup, and the page's own backend in
# place of libcurl.
file(GLOB WINDOW_SOURCES CONFIGURE_DEPENDS lib/engine/platform/sdl/*.cpp lib/engine/platform/web/*.cpp)
list(FILTER WINDOW_SOURCES EXCLUDE REGEX ".*/sdl/FontFinder\\.cpp$")
add_library(brickfall_window STATIC ${WINDOW_SOURCES})
target_link_libraries(brickfall_window PUBLIC brickfall_engine SDL2::SDL2-static SDL2_ttf::SDL2_ttf-static)

add_library(brickfall_exchange STATIC lib/exchange/BoardText.cpp)
target_include_directories(brickfall_exchange PUBLIC lib)

file(GLOB GAME_SOURCES CONFIGURE_DEPENDS
  src/state/*.cpp src/game/*.cpp src/field/*.cpp src/balls/*.cpp src/ui/*.cpp
  src/audio/*.cpp src/effects/*.cpp src/ads/*.cpp src/host/*.cpp)
add_library(brickfall_game STATIC ${GAME_SOURCES})
target_include_directories(brickfall_game PUBLIC src ${WEB_JSON_INCLUDE})
target_link_libraries(brickfall_game PUBLIC brickfall_engine brickfall_exchange)

file(GLOB APP_SOURCES CONFIGURE_DEPENDS app/*.cpp)
list(FILTER APP_SOURCES EXCLUDE REGEX ".*/(main|CommandLine|Icon)\\.cpp$")
# The editor's verdict through web workers (app/web/verdict-library.js).
list(APPEND APP_SOURCES app/web/WebVerdict.cpp)
add_library(brickfall_app STATIC ${APP_SOURCES})
target_include_directories(brickfall_app PUBLIC app)
target_link_libraries(brickfall_app PUBLIC brickfall_game brickfall_window)

# The typeface the desktop finds on the system travels in the page's data file, cut
# down to the glyphs a page needs by tools/build-web-deps.sh.
find_path(WEB_FONT_DIR DejaVuSans.ttf PATHS ${CMAKE_PREFIX_PATH}/fonts NO_DEFAULT_PATH REQUIRED
  DOC "Where the page's DejaVuSans.ttf and DejaVuSans-Bold.ttf are")
file(GLOB_RECURSE LEVEL_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/levels/*)

# RateWorker.cpp: the bots' plays when the same module is started in a web worker for
# the editor's verdict (app/web/rate-worker.js).
add_executable(brickfall app/web/main.cpp app/web/RateWorker.cpp)
set_target_properties(brickfall PROPERTIES SUFFIX ".js")
target_link_libraries(brickfall PRIVATE brickfall_app)
target_link_options(brickfall PRIVATE -fwasm-exceptions -lopenal -lidbfs.js -sFETCH=1 -sFORCE_FILESYSTEM=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sENVIRONMENT=web,worker -sEXPORTED_RUNTIME_METHODS=ccall -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/levels@/assets/levels"
  "SHELL:--preload-file ${WEB_FONT_DIR}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${WEB_FONT_DIR}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")
set_property(TARGET brickfall APPEND PROPERTY LINK_DEPENDS ${LEVEL_FILES})
target_link_options(brickfall PRIVATE "SHELL:--js-library ${CMAKE_SOURCE_DIR}/app/web/verdict-library.js")
set_property(TARGET brickfall APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/app/web/verdict-library.js)

# The page itself is ours (no generated shell).
add_custom_command(TARGET brickfall POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/app/web/index.html ${CMAKE_BINARY_DIR}/index.html
  VERBATIM)
