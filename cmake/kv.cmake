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

# Include roots: a library exports only its public headers. A control's part headers, which its
# own source files share, sit in a "private" sub-folder: an include root of the library's own
# sources only, so that a user of the library that includes one fails to compile.

# kv_glob_library(name DIR LINKS ...): every .cpp under DIR (not recursive) forms the library. Its
# users include its headers as "<folder of DIR>/X.h" ("core/Value.h"): its include root is a folder
# of the build tree holding only a link to DIR, so a user finds the folders of the libraries it
# links and no other. Such a library is one flat folder of public headers: it has no part headers.
function(kv_glob_library name dir)
  cmake_parse_arguments(A "" "" "LINKS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  kv_setup_target(${name})
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  get_filename_component(folder ${dir} NAME)
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${dir} ${root}/${folder} SYMBOLIC)
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${A_LINKS})
endfunction()

# kv_tree_library(name DIR LINKS ...): every .cpp under DIR, sub-folders included, forms the library.
# DIR and each sub-folder with a header are its public include roots, so a unit's header is found by
# name; a "private" folder is a root of the library's own sources only.
function(kv_tree_library name dir)
  cmake_parse_arguments(A "" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  kv_setup_target(${name})
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${dir}/*.h)
  set(public ${dir})
  set(private "")
  foreach(h ${headers})
    get_filename_component(d ${h} DIRECTORY)
    file(RELATIVE_PATH rel ${dir} ${d}) # the checkout's own path may hold a "private" folder
    if(rel MATCHES "(^|/)private(/|$)")
      list(APPEND private ${d})
    else()
      list(APPEND public ${d})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES public)
  target_include_directories(${name} PUBLIC ${public})
  if(private)
    list(REMOVE_DUPLICATES private)
    target_include_directories(${name} PRIVATE ${private})
  endif()
  target_link_libraries(${name} PUBLIC ${A_LINKS})
endfunction()
