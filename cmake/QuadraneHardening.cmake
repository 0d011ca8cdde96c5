# The builds that ship (Release, RelWithDebInfo, MinSizeRel) are built as
# Debian builds its packages: with the hardening flags that dpkg-buildflags
# gives (stack protector, _FORTIFY_SOURCE=2, format checks, read-only
# relocations bound at start), and with the source and build folders
# mapped to fixed names, so that neither shows in the binary and two builds
# of one commit in two folders give the same bytes. Sanitizer builds keep
# their own flags: _FORTIFY_SOURCE would hide calls from their interceptors.
#
# The flags are GCC's, which clang takes too, but not clang-cl: it is
# "Clang" as well, with MSVC's command line. The stack protector is also
# given at link time, where MinGW's gcc adds libssp, which its checks call.
# -z relro and -z now are ELF's; a PE or Mach-O linker has no such option.

# QUADRANE_GNU_COMMAND_LINE comes from QuadraneWarnings.cmake.
if(QUADRANE_GNU_COMMAND_LINE AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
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
    add_link_options("$<${shipped}:-fstack-protector-strong>")
    if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
        add_link_options("$<${shipped}:LINKER:-z,relro>" "$<${shipped}:LINKER:-z,now>")
    endif()
    unset(shipped)
endif()
