# Our own code exports nothing: hidden symbols leave the dynamic linker less to look up and bind
# at start, and let the compiler call our functions directly. Set before any target is made.
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

# One INTERFACE target with the warnings and the Qt strictness flags every target of ours uses.
add_library(tolvane_settings INTERFACE)
target_compile_options(tolvane_settings INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wold-style-cast)
if(DEFINED ENV{CI})
  target_compile_options(tolvane_settings INTERFACE -Werror)
endif()
# Only the libraries a binary really calls become its DT_NEEDED entries; each one more is loaded,
# relocated and initialised at every start, before main() runs.
target_link_options(tolvane_settings INTERFACE LINKER:--as-needed)
target_compile_definitions(tolvane_settings INTERFACE
  QT_NO_KEYWORDS
  QT_NO_CAST_FROM_ASCII
  QT_NO_URL_CAST_FROM_STRING
  QT_STRICT_ITERATORS
  QT_NO_FOREACH)

if(TOLVANE_SANITIZE)
  target_compile_options(tolvane_settings INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tolvane_settings INTERFACE -fsanitize=address,undefined)
  # GCC's -Wmaybe-uninitialized reports moves out of std::optional that the sanitizers'
  # instrumentation makes it lose track of; it is not an error in these builds.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(tolvane_settings INTERFACE -Wno-error=maybe-uninitialized)
  endif()
endif()

# ThreadSanitizer (the tsan preset). It cannot share a build with AddressSanitizer.
option(TOLVANE_SANITIZE_THREAD "Build everything with ThreadSanitizer" OFF)
if(TOLVANE_SANITIZE_THREAD)
  if(TOLVANE_SANITIZE)
    message(FATAL_ERROR "TOLVANE_SANITIZE and TOLVANE_SANITIZE_THREAD exclude each other")
  endif()
  target_compile_options(tolvane_settings INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(tolvane_settings INTERFACE -fsanitize=thread)
endif()

# The fuzz build: clang with libFuzzer. Everything of ours is instrumented for coverage and the
# sanitizers; only the fuzz targets link libFuzzer's main (tests/fuzz).
if(TOLVANE_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TOLVANE_BUILD_FUZZ needs clang (the fuzz preset uses clang++-16)")
  endif()
  # libstdc++ 12 offers <expected> only when __cpp_concepts reads 202002L. Clang 16 implements
  # the part it needs (conditionally trivial special members) but still reports 201907L.
  if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 19)
    target_compile_options(tolvane_settings INTERFACE -U__cpp_concepts -D__cpp_concepts=202002L)
  endif()
  target_compile_options(tolvane_settings INTERFACE
    -fsanitize=address,undefined,fuzzer-no-link -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tolvane_settings INTERFACE -fsanitize=address,undefined)
endif()
