# Language level, warnings, sanitizers and compiler cache shared by every target of the project.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

option(KESTRIN_SANITIZE
       "Build with AddressSanitizer and UndefinedBehaviorSanitizer; every report is fatal" OFF)

# The sanitized build runs once per CI run in its own folder; its objects would only crowd the
# everyday build's objects out of the compiler cache.
find_program(KESTRIN_CCACHE ccache)
if(KESTRIN_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER AND NOT KESTRIN_SANITIZE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${KESTRIN_CCACHE})
endif()

# float-cast-overflow is not part of "undefined" in GCC, yet a hostile document's huge
# coordinates reach int conversions in geometry and rendering. Every report is fatal, so a
# run that passes has none.
if(KESTRIN_SANITIZE)
  set(KESTRIN_SANITIZER_FLAGS
      -fsanitize=address,undefined,float-cast-overflow
      -fno-sanitize-recover=all
      -fno-omit-frame-pointer)
  add_compile_options(${KESTRIN_SANITIZER_FLAGS})
  add_link_options(${KESTRIN_SANITIZER_FLAGS})
endif()

function(kestrin_warnings target)
  # A switch over one of our kinds lists every kind and has no default, so a new kind fails
  # to compile until each switch handles it.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror=switch)
endfunction()

# qpdf's headers with std::shared_ptr throughout and none of its deprecated PointerHolder, in
# every target that includes them (the library, the server, the tool and their tests).
add_compile_definitions(POINTERHOLDER_TRANSITION=4)
