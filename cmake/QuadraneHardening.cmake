# The builds that ship (Release, RelWithDebInfo, MinSizeRel) are built as
# Debian builds its packages: with the hardening flags that dpkg-buildflags
# gives (stack protector, _FORTIFY_SOURCE=2, format checks, read-only
# relocations bound at start), and with the source and build folders
# mapped to fixed names, so that neither shows in the binary and two builds
# of one commit in two folders give the same bytes. Sanitizer builds keep
# their own flags: _FORTIFY_SOURCE would hide calls from their interceptors.

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    set(shipped "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    add_compile_options(
        "$<${shipped}:-fstack-protector-strong>"
        "$<${shipped}:-Wformat>"
        "$<${shipped}:-Werror=format-security>"
        # The build folder may lie inside the source folder; the map given
        # last is tried first.
        "$<${shipped}:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>"
        "$<${shipped}:-ffile-prefix-map=${PROJECT_BINARY_DIR}/=build/>")
    add_compile_definitions("$<${shipped}:_FORTIFY_SOURCE=2>")
    add_link_options("$<${shipped}:LINKER:-z,relro>" "$<${shipped}:LINKER:-z,now>")
    unset(shipped)
endif()
