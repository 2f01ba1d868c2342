# The browser build (emcmake cmake): the same targets as the desktop's, on the
# libraries of tools/build-web-deps.sh's prefix (found through CMAKE_PREFIX_PATH),
# with the page's backend in place of the window's platform parts. The game is a
# static page in the build folder: brickfall.html with brickfall.js, brickfall.wasm
# and brickfall.data (the levels and the typeface). No tests, benchmarks or service
# here: the desktop build has those; tools/web/test-web.mjs plays the page in a browser.
find_package(box2d 2.4 REQUIRED)
find_package(SDL2 2.26 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_library(WEB_SQLITE sqlite3 REQUIRED)
find_path(WEB_SQLITE_INCLUDE sqlite3.h REQUIRED)
find_path(WEB_JSON_INCLUDE nlohmann/json.hpp REQUIRED)

# SQLite and nlohmann-json come without a package file here: the names the desktop's
# packages give them.
add_library(SQLite::SQLite3 UNKNOWN IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${WEB_SQLITE}
  INTERFACE_INCLUDE_DIRECTORIES ${WEB_SQLITE_INCLUDE})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${WEB_JSON_INCLUDE})

set(WEB_DIR ${CMAKE_SOURCE_DIR}/lib/engine/platform/web)
# libc++ 13's gaps are filled by one header, seen by every file of this build only.
# Exceptions as WebAssembly's own (not JavaScript's, which route every call that may
# throw through a JavaScript trampoline: a bigger and slower page).
target_compile_options(brickfall_platform INTERFACE -fwasm-exceptions "SHELL:-include ${WEB_DIR}/Libcxx13Compat.h")
target_include_directories(brickfall_platform SYSTEM BEFORE INTERFACE ${WEB_DIR}/libcxx13 ${WEB_DIR}/shim)
target_link_options(brickfall_platform INTERFACE -fwasm-exceptions)
# The compiler names the experimental coroutine support it finds through that header;
# EM_ASM's JavaScript is not C++ to its preprocessor.
target_compile_options(brickfall_warnings INTERFACE
  -Wno-deprecated-experimental-coroutine -Wno-dollar-in-identifier-extension -Wno-invalid-pp-token)

# The typeface the desktop finds on the system travels in the page's data file, cut
# down to the glyphs a page needs by tools/build-web-deps.sh.
find_path(WEB_FONT_DIR DejaVuSans.ttf PATHS ${CMAKE_PREFIX_PATH}/fonts NO_DEFAULT_PATH REQUIRED
  DOC "Where the page's DejaVuSans.ttf and DejaVuSans-Bold.ttf are")

# The page's executable (app/CMakeLists.txt names its sources): its data file, the
# browser's libraries, and the page itself, which is ours (no generated shell).
function(brickfall_web_page target)
  file(GLOB_RECURSE LEVEL_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/levels/*)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_link_options(${target} PRIVATE -lopenal -lidbfs.js -sFETCH=1 -sFORCE_FILESYSTEM=1
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sENVIRONMENT=web,worker -sEXPORTED_RUNTIME_METHODS=ccall -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/levels@/assets/levels"
    "SHELL:--preload-file ${WEB_FONT_DIR}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
    "SHELL:--preload-file ${WEB_FONT_DIR}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${LEVEL_FILES})
  target_link_options(${target} PRIVATE "SHELL:--js-library ${CMAKE_SOURCE_DIR}/app/web/verdict-library.js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/app/web/verdict-library.js)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/app/web/index.html ${CMAKE_BINARY_DIR}/index.html
    VERBATIM)
endfunction()
