# The unpacked upstream sources of a Debian source package that
# scripts/fetch-deps.sh fetches into the build root's deps folder (beside the
# two target trees); nothing of them lives in the repository.
#
#   vorn_debian_source(PACKAGE ROOT_VAR)
# sets ROOT_VAR to the package's unpacked source folder, running
# fetch-deps.sh first when it is missing; configuring fails when the sources
# cannot be fetched.

set(VORN_DEPS_DIR "${CMAKE_BINARY_DIR}/../deps" CACHE PATH
    "Folder that holds the unpacked dependency sources")
get_filename_component(VORN_DEPS_DIR "${VORN_DEPS_DIR}" ABSOLUTE)

function(vorn_debian_source package root_var)
    set(root "${VORN_DEPS_DIR}/${package}/src")
    if(NOT EXISTS "${root}/.unpacked")
        message(STATUS "${package} sources missing: running scripts/fetch-deps.sh")
        execute_process(
            COMMAND bash "${CMAKE_SOURCE_DIR}/scripts/fetch-deps.sh" "${VORN_DEPS_DIR}"
            RESULT_VARIABLE fetch_result)
        if(NOT fetch_result EQUAL 0 OR NOT EXISTS "${root}/.unpacked")
            message(FATAL_ERROR "${package} could not be fetched into ${VORN_DEPS_DIR}")
        endif()
    endif()
    set(${root_var} "${root}" PARENT_SCOPE)
endfunction()
