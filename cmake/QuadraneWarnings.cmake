# quadrane::warnings carries the warning flags every target of ours builds
# with. Link it PRIVATE so that the flags never leak to a consumer.
add_library(quadrane_warnings INTERFACE)
add_library(quadrane::warnings ALIAS quadrane_warnings)
target_compile_options(quadrane_warnings INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic>)
