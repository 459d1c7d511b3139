# Helpers for the suite's targets.

set(VORN_HOST_VERSION_RC ${CMAKE_SOURCE_DIR}/platform/vorn/res/HostVersion.rc)

# An executable that can host plug-in modules: it links the stand-in host
# whole, so that the host's exports are part of it, and carries Vorn's
# version resource.
function(add_vorn_host_executable name)
    add_executable(${name} ${ARGN} ${VORN_HOST_VERSION_RC})
    target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,vornhost>")
    target_include_directories(${name} PRIVATE
        $<TARGET_PROPERTY:vornhost,INTERFACE_INCLUDE_DIRECTORIES>)
    add_dependencies(${name} vornversionstub)
endfunction()

# A plug-in module: a DLL named NAME.zul in bin/<folder>, exporting main,
# linked with the host-support library of the given level.
#   add_zul_module(NAME LEVEL level [FOLDER folder] [EXPORT_LIBRARY] SOURCES ... )
# EXPORT_LIBRARY (test modules) links the whole library and exports every
# routine of it by name.
function(add_zul_module name)
    cmake_parse_arguments(ZUL "EXPORT_LIBRARY" "LEVEL;FOLDER" "SOURCES" ${ARGN})
    if(NOT ZUL_FOLDER)
        set(ZUL_FOLDER plugins)
    endif()
    add_library(${name} SHARED ${ZUL_SOURCES} ${ZUL_MAIN_DEF})
    if(ZUL_EXPORT_LIBRARY)
        target_link_libraries(${name} PRIVATE
            "$<LINK_LIBRARY:WHOLE_ARCHIVE,hostsupport${ZUL_LEVEL}>")
        target_link_options(${name} PRIVATE -Wl,--export-all-symbols)
    else()
        target_link_libraries(${name} PRIVATE hostsupport${ZUL_LEVEL})
    endif()
    if(ZUL_FOLDER STREQUAL "plugins")
        set_property(GLOBAL APPEND PROPERTY VORN_PLUGIN_MODULES ${name})
    endif()
    set_target_properties(${name} PROPERTIES
        PREFIX ""
        SUFFIX ".zul"
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/${ZUL_FOLDER})
endfunction()

set(VORN_GTEST_RUNNER ${CMAKE_CURRENT_LIST_DIR}/run-gtest.sh)

# The command line that runs the GoogleTest program of target TARGET (under
# Wine in the 64-bit build) with the arguments ARGN through run-gtest.sh,
# which fails a program that did not reach GoogleTest's closing summary.
function(vorn_gtest_command out_var target)
    set(${out_var} bash ${VORN_GTEST_RUNNER} ${CMAKE_CROSSCOMPILING_EMULATOR}
        $<TARGET_FILE:${target}> ${ARGN} PARENT_SCOPE)
endfunction()

# Wine's report of an exception that nothing handled, at the start of a line
# of a program's output (cmake/exit-status.sh, WINE_CRASH_LINES, says why
# the status of such a run cannot be trusted): tests judged by their output
# fail on it (FAIL_REGULAR_EXPRESSION).
set(VORN_WINE_CRASH_REGEX "(^|\n)(wine: Unhandled |Unhandled exception: )")

# The time limit of each GoogleTest program, in seconds: a few times the
# longest run of one here, so that a program that hangs gives up its slot
# long before ctest's default of 1,500 s, its log showing the test it hung
# in. A slower machine may raise it for a run (VORN_GTEST_TIMEOUT=N in the
# environment of ctest or test.sh, read by cmake/gtest-timeout) or for a
# tree (cmake -DVORN_GTEST_TIMEOUT=N build/x86_64).
set(VORN_GTEST_TIMEOUT 600 CACHE STRING "Time limit of each GoogleTest program, in seconds")

# A test NAME that runs the GoogleTest program of target TARGET with the
# arguments ARGN: it passes only when the program ran to its end, within
# VORN_GTEST_TIMEOUT.
function(add_vorn_gtest name target)
    vorn_gtest_command(command ${target} ${ARGN})
    add_test(NAME ${name} COMMAND ${command})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${VORN_GTEST_TIMEOUT})
    set_property(GLOBAL APPEND PROPERTY VORN_GTESTS ${name})
endfunction()

# A test program run once by ctest (under Wine in the 64-bit build).
function(add_vorn_test name)
    add_vorn_test_program(${name} ${ARGN})
    add_vorn_gtest(${name} ${name})
endfunction()

# A test program that ctest runs in parts (add_vorn_gtest_parts), built as
# add_vorn_test builds one.
function(add_vorn_test_program name)
    add_vorn_host_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
endfunction()

# The GoogleTest program of target TARGET as several tests, each test of the
# program in exactly one of them:
#   add_vorn_gtest_parts(TARGET target PARTS name filter [name filter ...]
#                        REST name)
# Each part runs the tests that its GoogleTest filter takes (patterns of
# full test names joined by ':', such as DialogTest.*:*Clipboard*) and no
# earlier part took; the test REST runs all the others, so that a test added
# later runs in one of them. The caller sets each part's properties (a part
# that reads the keyboard focus runs alone, RUN_SERIAL).
function(add_vorn_gtest_parts)
    cmake_parse_arguments(P "" "TARGET;REST" "PARTS" ${ARGN})
    set(taken "")
    while(P_PARTS)
        list(POP_FRONT P_PARTS part filter)
        if(taken)
            add_vorn_gtest(${part} ${P_TARGET} --gtest_filter=${filter}-${taken})
            string(APPEND taken ":${filter}")
        else()
            add_vorn_gtest(${part} ${P_TARGET} --gtest_filter=${filter})
            set(taken "${filter}")
        endif()
    endwhile()
    add_vorn_gtest(${P_REST} ${P_TARGET} --gtest_filter=-${taken})
endfunction()

# The lock that every test program taking or reading the system clipboard
# holds (RESOURCE_LOCK): there is one clipboard for all the programs under
# the tests' Wine server, and a program's text or picture would be another's
# by the time that one reads it. Programs that run alone (RUN_SERIAL) need
# not take it.
set(VORN_CLIPBOARD_LOCK system_clipboard)
