# Precompiled headers for the targets built on Qt Widgets: Qt's headers
# take about two seconds to parse in every translation unit, more than most
# of our files take to compile. A library of its own, quadrane_qt_pch,
# precompiles the Qt headers most files include, once, with Qt Widgets'
# flags alone; every target that links Qt Widgets reuses it. GCC takes a
# precompiled header only where each macro defined on the command line
# when it was made is defined the same way: hence a target of its own,
# with none of the definitions our targets add.
#
# QUADRANE_PRECOMPILE_HEADERS (ON by default) turns it off, for a build that
# checks that every file includes what it uses.
option(QUADRANE_PRECOMPILE_HEADERS "Precompile the Qt headers of the targets built on Qt Widgets" ON)

# The Qt headers in the precompiled header: those that most of the
# toolkit's, the window's and the tests' files include.
set(QUADRANE_PRECOMPILED_QT_HEADERS
    <QAccessible> <QApplication> <QClipboard> <QFontMetrics> <QKeyEvent> <QLineEdit> <QMessageBox>
    <QPainter> <QPointer> <QString> <QStyleHints> <QTextBlock> <QTextCursor> <QTextDocument>
    <QTextLayout> <QTimer> <QWidget>)

# Appends to Out the targets defined in Directory and below.
function(quadrane_targets_below Directory Out)
    get_property(targets DIRECTORY "${Directory}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirectories DIRECTORY "${Directory}" PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        quadrane_targets_below("${subdirectory}" below)
        list(APPEND targets ${below})
    endforeach()
    set(${Out} ${targets} PARENT_SCOPE)
endfunction()

# Makes the library quadrane_qt_pch, which holds the precompiled Qt
# headers.
function(quadrane_make_qt_pch)
    set(source "${PROJECT_BINARY_DIR}/quadrane_qt_pch.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "// The precompiled Qt headers' own translation unit.\n")
    add_library(quadrane_qt_pch OBJECT "${source}")
    # The warnings too: -Wpedantic takes away a predefined macro.
    target_link_libraries(quadrane_qt_pch PRIVATE Qt6::Widgets quadrane::warnings)
    set_target_properties(quadrane_qt_pch PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_precompile_headers(quadrane_qt_pch PRIVATE ${QUADRANE_PRECOMPILED_QT_HEADERS})
endfunction()

# Gives every compiled target that links Qt6::Widgets (directly, or
# through quadrane::toolkit or quadrane::ui) the use of quadrane_qt_pch.
# (GoogleTest's header, precompiled for the core's tests, would save about
# 8 s of a build's 100 s, but makes GCC 12 see a false -Warray-bounds in
# std::string.) Runs once the whole tree is read.
function(quadrane_precompile_headers)
    # Only GCC's precompiled headers are known here to follow these rules;
    # Clang refuses a header made with other definitions outright.
    if(NOT QUADRANE_PRECOMPILE_HEADERS OR NOT TARGET Qt6::Widgets OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        return()
    endif()
    quadrane_make_qt_pch()
    quadrane_targets_below("${PROJECT_SOURCE_DIR}" targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(target STREQUAL "quadrane_qt_pch"
                OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
            continue()
        endif()
        get_target_property(links ${target} LINK_LIBRARIES)
        if(links MATCHES "Qt6::Widgets|quadrane::toolkit|quadrane::ui|quadrane_toolkit|quadrane_ui")
            target_precompile_headers(${target} REUSE_FROM quadrane_qt_pch)
            # A precompiled header GCC cannot use is a warning, not a slow
            # build that nobody sees.
            target_compile_options(${target} PRIVATE -Winvalid-pch)
        endif()
    endforeach()
endfunction()

cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL quadrane_precompile_headers)
