# One INTERFACE target with the warnings and the Qt strictness flags every target of ours uses.
add_library(tolvane_settings INTERFACE)
target_compile_options(tolvane_settings INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wold-style-cast)
if(DEFINED ENV{CI})
  target_compile_options(tolvane_settings INTERFACE -Werror)
endif()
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
endif()
