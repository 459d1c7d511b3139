# gl2ps, the OpenGL-to-PostScript/PDF library behind Trivex's EPS and PDF
# export, built from the upstream tarball of Debian's gl2ps source package.
# scripts/fetch-deps.sh fetches and unpacks it into the build root's deps
# folder (beside the two target trees); nothing of it lives in the
# repository.
#
# Gives:
#   gl2ps   static library of gl2ps.c without compression (no zlib, no
#           libpng), its header gl2ps.h on the include path

include(${CMAKE_CURRENT_LIST_DIR}/DebianSource.cmake)
vorn_debian_source(gl2ps GL2PS_ROOT)

add_library(gl2ps STATIC "${GL2PS_ROOT}/gl2ps.c")
set_target_properties(gl2ps PROPERTIES LINKER_LANGUAGE C)
target_include_directories(gl2ps SYSTEM PUBLIC "${GL2PS_ROOT}")
target_link_libraries(gl2ps PUBLIC opengl32)
# Not ours to keep warning-free.
target_compile_options(gl2ps PRIVATE -w)
# Its allocations come from the arena of the page being made, and its bytes
# and formatted texts go to the stream without a lock a byte (gl2ps-forced.h,
# forced in; the source stays untouched). The arena is Trivex's, the one
# user of gl2ps.
target_link_libraries(gl2ps PUBLIC trivex_page_arena)
set_source_files_properties("${GL2PS_ROOT}/gl2ps.c" PROPERTIES COMPILE_OPTIONS
    "-include;${CMAKE_SOURCE_DIR}/cmake/gl2ps-forced.h")
