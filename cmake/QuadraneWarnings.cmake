# quadrane::warnings carries the warning flags every target of ours builds
# with. Link it PRIVATE so that the flags never leak to a consumer.
#
# QUADRANE_GNU_COMMAND_LINE is true for the compilers that take GCC's
# options (gcc, clang), false for MSVC and clang-cl, whose command line is
# MSVC's: targets choose their extra warnings by it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
        OR (CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "GNU"))
    set(QUADRANE_GNU_COMMAND_LINE ON)
else()
    set(QUADRANE_GNU_COMMAND_LINE OFF)
endif()

add_library(quadrane_warnings INTERFACE)
add_library(quadrane::warnings ALIAS quadrane_warnings)
if(QUADRANE_GNU_COMMAND_LINE)
    target_compile_options(quadrane_warnings INTERFACE -Wall -Wextra -Wpedantic)
    # Clang's -Wall asks for braces that C++ lets one leave out; the tests'
    # tables of named cases leave them out around the inherited name, as
    # GCC's -Wall accepts.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        target_compile_options(quadrane_warnings INTERFACE -Wno-missing-braces)
    endif()
elseif(MSVC)
    target_compile_options(quadrane_warnings INTERFACE /W4)
endif()

# MSVC reads a source file without a byte order mark in the machine's code
# page; the core's messages are French, in UTF-8, like every other file.
if(MSVC)
    add_compile_options(/utf-8)
endif()
