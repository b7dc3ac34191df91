# Every library comes from a Debian package (tools/install-deps); nothing is downloaded.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(glm REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(SQLite3 REQUIRED)
# SQLite is linked from its archive where the package ships one: as a shared object it is one
# more library to map and bind at every start, and its own calls between its functions go
# through the symbol table.
find_library(ONDREL_SQLITE3_ARCHIVE NAMES libsqlite3.a)
if(ONDREL_SQLITE3_ARCHIVE)
  set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${ONDREL_SQLITE3_ARCHIVE}"
                                                   INTERFACE_LINK_LIBRARIES "Threads::Threads;${CMAKE_DL_LIBS};m")
endif()
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

# SDL2, its audio, image and font libraries and libcurl pull in about a hundred shared objects
# (X11, Wayland, PulseAudio, codecs, TLS, Kerberos, LDAP...) that the dynamic loader would load
# and relocate at every start, a third of a headless level check; libepoxy alone exports a few
# thousand GL function pointers to bind. The engine calls them through engine/lazy, which opens
# each library the first time one of its functions is called; a headless run that never draws,
# plays sound or fetches opens none of them. OFF links them as usual.
option(ONDREL_OPEN_ON_FIRST_USE "Open SDL2, SDL2_mixer, SDL2_image, SDL2_ttf, libcurl and libepoxy on first use" ON)
pkg_check_modules(ONDREL_SDL2 REQUIRED sdl2)
pkg_check_modules(ONDREL_SDL2_MIXER REQUIRED SDL2_mixer)
pkg_check_modules(ONDREL_SDL2_TTF REQUIRED SDL2_ttf)
pkg_check_modules(ONDREL_SDL2_IMAGE REQUIRED SDL2_image)
pkg_check_modules(ONDREL_CURL REQUIRED libcurl)
pkg_check_modules(ONDREL_EPOXY REQUIRED epoxy)
# ondrel_desktop_library(<target> <pkg-config prefix>): the target the engine links for one of them.
function(ondrel_desktop_library name prefix)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(ONDREL_OPEN_ON_FIRST_USE)
    set(libs engine_lazy)
  else()
    set(libs ${${prefix}_LINK_LIBRARIES})
  endif()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${${prefix}_INCLUDE_DIRS}"
                                           INTERFACE_COMPILE_OPTIONS "${${prefix}_CFLAGS_OTHER}"
                                           INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()
ondrel_desktop_library(SDL2::SDL2 ONDREL_SDL2)
ondrel_desktop_library(PkgConfig::SDL2_MIXER ONDREL_SDL2_MIXER)
ondrel_desktop_library(PkgConfig::SDL2_TTF ONDREL_SDL2_TTF)
ondrel_desktop_library(PkgConfig::SDL2_IMAGE ONDREL_SDL2_IMAGE)
ondrel_desktop_library(CURL::libcurl ONDREL_CURL)
ondrel_desktop_library(PkgConfig::EPOXY ONDREL_EPOXY)
find_package(meshoptimizer REQUIRED)
