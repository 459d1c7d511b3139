# gl2ps, the OpenGL-to-PostScript/PDF library behind Trivex's EPS and PDF
# export, built from the upstream tarball of Debian's gl2ps source package.
# scripts/fetch-deps.sh fetches and unpacks it into the build root's deps
# folder (beside the two target trees); nothing of it lives in the
# repository.
#
# Gives:
#   gl2ps   static library of gl2ps.c without compression (no zlib, no
#           libpng), its header gl2ps.h on the include path

set(VORN_DEPS_DIR "${CMAKE_BINARY_DIR}/../deps" CACHE PATH
    "Folder that holds the unpacked dependency sources")
get_filename_component(VORN_DEPS_DIR "${VORN_DEPS_DIR}" ABSOLUTE)
set(GL2PS_ROOT "${VORN_DEPS_DIR}/gl2ps/src")

if(NOT EXISTS "${GL2PS_ROOT}/.unpacked")
    message(STATUS "gl2ps sources missing: running scripts/fetch-deps.sh")
    execute_process(
        COMMAND bash "${CMAKE_SOURCE_DIR}/scripts/fetch-deps.sh" "${VORN_DEPS_DIR}"
        RESULT_VARIABLE gl2ps_fetch_result)
    if(NOT gl2ps_fetch_result EQUAL 0 OR NOT EXISTS "${GL2PS_ROOT}/.unpacked")
        message(FATAL_ERROR "gl2ps could not be fetched into ${VORN_DEPS_DIR}")
    endif()
endif()

add_library(gl2ps STATIC "${GL2PS_ROOT}/gl2ps.c")
set_target_properties(gl2ps PROPERTIES LINKER_LANGUAGE C)
target_include_directories(gl2ps SYSTEM PUBLIC "${GL2PS_ROOT}")
target_link_libraries(gl2ps PUBLIC opengl32)
# Not ours to keep warning-free.
target_compile_options(gl2ps PRIVATE -w)
