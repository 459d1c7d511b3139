# GCTP, the General Cartographic Transformation Package, built from the
# upstream tarball of Debian's libgctp source package. scripts/fetch-deps.sh
# fetches and unpacks it into the build root's deps folder (beside the two
# target trees); nothing of it lives in the repository.
#
# Gives:
#   gctp                  static library with GCTP's C sources, its headers
#                         (proj.h, cproj.h) on the include path
#   gctp_zone_tables      the NAD 27 and NAD 83 state-plane zone tables,
#                         bin/plugins/gctp/nad27sp and nad83sp

include(${CMAKE_CURRENT_LIST_DIR}/DebianSource.cmake)
vorn_debian_source(libgctp GCTP_ROOT)

set(GCTP_SOURCE_DIR "${GCTP_ROOT}/source")

# The library's own file list (source/Makefile.am, libgctp_la_SOURCES).
set(GCTP_SOURCE_NAMES
    gctp alberfor alberinv alconfor alconinv azimfor aziminv eqconfor
    eqconinv equifor equiinv gnomfor gnominv goodfor goodinv gvnspfor
    gvnspinv hamfor haminv imolwfor imolwinv lamazfor lamazinv merfor
    merinv millfor millinv molwfor molwinv obleqfor obleqinv omerfor
    omerinv orthfor orthinv polyfor polyinv psfor psinv robfor robinv
    sinfor sininv somfor sominv sterfor sterinv stplnfor stplninv tmfor
    tminv utmfor utminv vandgfor vandginv wivfor wivinv wviifor wviiinv
    for_init inv_init cproj report lamccfor lamccinv paksz untfz sphdz
    br_gctp)
set(GCTP_SOURCES "")
foreach(name IN LISTS GCTP_SOURCE_NAMES)
    list(APPEND GCTP_SOURCES "${GCTP_SOURCE_DIR}/${name}.c")
endforeach()

# The autoconf header. MinGW-w64 has sincos: GCTP must not define its own,
# which the compiler would turn into a call of itself (sin and cos of one
# value become sincos).
set(GCTP_CONFIG_DIR "${CMAKE_BINARY_DIR}/gctp-config")
file(WRITE "${GCTP_CONFIG_DIR}/config.h.in"
     "/* GCTP configuration for the MinGW-w64 builds. */\n#define HAVE_SINCOS 1\n")
configure_file("${GCTP_CONFIG_DIR}/config.h.in" "${GCTP_CONFIG_DIR}/config.h" COPYONLY)

add_library(gctp STATIC ${GCTP_SOURCES})
set_target_properties(gctp PROPERTIES LINKER_LANGUAGE C)
target_include_directories(gctp SYSTEM PUBLIC "${GCTP_SOURCE_DIR}")
target_include_directories(gctp PRIVATE "${GCTP_CONFIG_DIR}")
# GCTP's sources are old-style C: not ours to keep warning-free.
target_compile_options(gctp PRIVATE -w)
# The state-plane code opens its binary zone tables with fopen(name, "r"),
# which on Windows would read them in text mode; it is compiled with fopen
# redirected to a binary-mode open.
set_source_files_properties(
    "${GCTP_SOURCE_DIR}/stplnfor.c" "${GCTP_SOURCE_DIR}/stplninv.c"
    PROPERTIES COMPILE_OPTIONS
    "-include;${CMAKE_SOURCE_DIR}/cmake/gctp-binary-open.h")

# The zone tables, made on the build machine by tools/spzone from GCTP's
# text lists, go beside the modules.
find_program(VORN_BUILD_MACHINE_CXX NAMES g++ c++ REQUIRED)
set(GCTP_SPZONE "${CMAKE_BINARY_DIR}/tools/spzone")
add_custom_command(
    OUTPUT "${GCTP_SPZONE}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/tools"
    COMMAND "${VORN_BUILD_MACHINE_CXX}" -std=c++17 -O1 -Wall -Wextra
            -o "${GCTP_SPZONE}" "${CMAKE_SOURCE_DIR}/tools/spzone/spzone.cpp"
    DEPENDS "${CMAKE_SOURCE_DIR}/tools/spzone/spzone.cpp"
    COMMENT "Building spzone for the build machine")

set(GCTP_TABLE_DIR "${CMAKE_BINARY_DIR}/bin/plugins/gctp")
add_custom_command(
    OUTPUT "${GCTP_TABLE_DIR}/nad27sp" "${GCTP_TABLE_DIR}/nad83sp"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${GCTP_TABLE_DIR}"
    COMMAND "${GCTP_SPZONE}" "${GCTP_SOURCE_DIR}/nad1927" "${GCTP_TABLE_DIR}/nad27sp"
    COMMAND "${GCTP_SPZONE}" "${GCTP_SOURCE_DIR}/nad1983" "${GCTP_TABLE_DIR}/nad83sp"
    DEPENDS "${GCTP_SPZONE}" "${GCTP_SOURCE_DIR}/nad1927" "${GCTP_SOURCE_DIR}/nad1983"
    COMMENT "GCTP state-plane zone tables into bin/plugins/gctp")
add_custom_target(gctp_zone_tables ALL
    DEPENDS "${GCTP_TABLE_DIR}/nad27sp" "${GCTP_TABLE_DIR}/nad83sp")
