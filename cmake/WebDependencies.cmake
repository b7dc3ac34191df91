# The web build's libraries (emcmake): the native ones built for WebAssembly from Debian's
# source packages into ONDREL_WEB_LIBS by web/build-libs; the header-only ones from the Debian
# packages the desktop build uses, through a folder that holds them alone (the host's
# /usr/include as a whole must not shadow emscripten's own headers).
set(ONDREL_WEB_LIBS "" CACHE PATH "Prefix of the libraries built for WebAssembly (web/build-libs)")
if(NOT EXISTS "${ONDREL_WEB_LIBS}/lib/libSDL2.a")
  message(FATAL_ERROR "ONDREL_WEB_LIBS='${ONDREL_WEB_LIBS}' holds no WebAssembly libraries; tools/web builds them")
endif()

set(web_headers "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${web_headers}")
foreach(dir glm nlohmann spdlog fmt tweeny stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: tools/install-deps installs it")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${web_headers}/${dir}" SYMBOLIC)
endforeach()

function(ondrel_web_library name)
  cmake_parse_arguments(L "" "" "LIBS;INCLUDES;DEFINES;LINK" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(files)
  foreach(lib ${L_LIBS})
    list(APPEND files "${ONDREL_WEB_LIBS}/lib/lib${lib}.a")
  endforeach()
  set(includes)
  foreach(inc ${L_INCLUDES})
    list(APPEND includes "${inc}")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${files};${L_LINK}"
                                           INTERFACE_INCLUDE_DIRECTORIES "${includes}"
                                           INTERFACE_COMPILE_DEFINITIONS "${L_DEFINES}")
endfunction()

set(inc "${ONDREL_WEB_LIBS}/include")
ondrel_web_library(glm::glm INCLUDES ${web_headers})
ondrel_web_library(nlohmann_json::nlohmann_json INCLUDES ${web_headers})
ondrel_web_library(fmt::fmt INCLUDES ${web_headers} DEFINES FMT_HEADER_ONLY)
ondrel_web_library(spdlog::spdlog INCLUDES ${web_headers} DEFINES SPDLOG_HEADER_ONLY FMT_HEADER_ONLY)
ondrel_web_library(Threads::Threads)
ondrel_web_library(CURL::libcurl)
ondrel_web_library(PkgConfig::EPOXY)
ondrel_web_library(SQLite::SQLite3 LIBS sqlite3 INCLUDES ${inc})
ondrel_web_library(meshoptimizer::meshoptimizer LIBS meshoptimizer INCLUDES ${inc})
ondrel_web_library(PkgConfig::BULLET LIBS BulletDynamics BulletCollision LinearMath INCLUDES ${inc}/bullet)
ondrel_web_library(SDL2::SDL2 LIBS SDL2 INCLUDES ${inc}/SDL2)
ondrel_web_library(PkgConfig::SDL2_MIXER LIBS SDL2_mixer INCLUDES ${inc}/SDL2 LINK SDL2::SDL2)
ondrel_web_library(PkgConfig::SDL2_TTF LIBS SDL2_ttf freetype INCLUDES ${inc}/SDL2 ${inc}/freetype2 LINK SDL2::SDL2)
ondrel_web_library(PkgConfig::SDL2_IMAGE LIBS SDL2_image INCLUDES ${inc}/SDL2 LINK SDL2::SDL2)

# The game's code at -O2, not CMake's -O3 for Release: the frame while driving measured 1.6-1.9x
# faster at -O2 on level 1 and 5-15% faster on level 35 under node (tools/web bench), the same
# with Bullet at -O2 or -O3; -msimd128, LTO and emmalloc measured no better.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

# WebAssembly's own exceptions: emscripten's JavaScript ones route every call that may throw
# through JavaScript, which made the game's frame about a fifth slower and its code 8% larger.
set(ONDREL_WEB_EH -fwasm-exceptions CACHE STRING "How the web build throws: -fwasm-exceptions or -fexceptions")
# Every object: the experimental coroutine header is what libc++ 13 has; symmetric transfer
# between tasks needs wasm tail calls; exceptions are used for content errors.
add_compile_options(${ONDREL_WEB_EH} -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(${ONDREL_WEB_EH} -mtail-call)
