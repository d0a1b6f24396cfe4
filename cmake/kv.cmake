# Shared build settings for every target of the project.
set(KV_WARNINGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Werror
  -Wno-error=deprecated-declarations)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  list(APPEND KV_WARNINGS -Wno-unused-private-field)
endif()

set(KV_SAN_FLAGS "")
if(KV_SANITIZE)
  set(KV_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
endif()
if(KV_FUZZ)
  set(KV_SAN_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
endif()

function(kv_setup_target tgt)
  target_compile_options(${tgt} PRIVATE ${KV_WARNINGS} ${KV_SAN_FLAGS})
  target_link_options(${tgt} PRIVATE ${KV_SAN_FLAGS})
  target_compile_definitions(${tgt} PRIVATE QT_NO_KEYWORDS
    KV_VERSION_MAJOR=${PROJECT_VERSION_MAJOR} KV_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    KV_VERSION_PATCH=${PROJECT_VERSION_PATCH})
endfunction()

# kv_library(name SOURCES ... LINKS ...): a static library of the project.
function(kv_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  kv_setup_target(${name})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LINKS})
endfunction()

# kv_glob_library(name DIR LINKS ...): every .cpp under DIR (not recursive) forms the library.
function(kv_glob_library name dir)
  cmake_parse_arguments(A "" "" "LINKS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  kv_library(${name} SOURCES ${srcs} LINKS ${A_LINKS})
endfunction()

# kv_tree_library(name DIR LINKS ...): every .cpp under DIR, sub-folders included, forms the library;
# DIR and each of its sub-folders are the library's include roots, so a unit's header is found by name.
function(kv_tree_library name dir)
  cmake_parse_arguments(A "" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  kv_setup_target(${name})
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${dir}/*.h)
  set(dirs ${dir})
  foreach(h ${headers})
    get_filename_component(d ${h} DIRECTORY)
    list(APPEND dirs ${d})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  target_include_directories(${name} PUBLIC ${dirs})
  target_link_libraries(${name} PUBLIC ${A_LINKS})
endfunction()
