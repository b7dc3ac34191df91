# Warnings for our own code only.
add_library(ondrel_warnings INTERFACE)
target_compile_options(ondrel_warnings INTERFACE -Wall -Wextra -Werror
  # g++ 12 at -O3 reports impossible overlaps in inlined std::string concatenation (a known
  # false positive of -Wrestrict); it would fail Release builds of correct code.
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)

# ondrel_module(<target> DEPS <libs...> [DESKTOP_ONLY <files...>] [WEB_ONLY <files...>])
# One static library from every .cpp in the calling folder; headers are included as
# "engine/core/GameObject.h", relative to the repository root. A file listed as DESKTOP_ONLY
# or WEB_ONLY is built for that target alone (the web build is the emscripten one).
function(ondrel_module target)
  cmake_parse_arguments(M "" "" "DEPS;DESKTOP_ONLY;WEB_ONLY" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(EMSCRIPTEN)
    set(skipped ${M_DESKTOP_ONLY})
  else()
    set(skipped ${M_WEB_ONLY})
  endif()
  foreach(file ${skipped})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  if(NOT sources)
    # Header-only for now.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${M_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${M_DEPS} PRIVATE ondrel_warnings)
endfunction()

# ondrel_tests(<name> DEPS <libs...> [LABELS <labels...>])
# One test executable from every .cpp in the calling folder, registered with CTest, with the
# shared main() that sets the test environment.
# Label "gl" marks suites that open a GL context (the sanitizer pass treats them apart).
function(ondrel_tests name)
  cmake_parse_arguments(T "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${T_DEPS} ondrel_test_support GTest::gmock ondrel_warnings)
  # One label at most: the test discovery flattens lists.
  set(labels unit)
  if(T_LABELS)
    list(GET T_LABELS 0 labels)
  endif()
  # The environment the tests need is set by their main() (tests/support/TestMain.cpp): lists
  # do not survive the test discovery's properties.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${labels}")
endfunction()

# Adds every direct subfolder that has a CMakeLists.txt, so a new module needs no edit here.
function(ondrel_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
