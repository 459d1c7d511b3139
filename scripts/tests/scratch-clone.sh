# Sourced by the checks that run test.sh. scratch_clone SOURCE-FOLDER
# BUILD-ROOT NAME makes the folder $scratch (/tmp/vorn-NAME.XXXXXX, removed
# when the check ends) holding src, a repository with the scripts,
# run-gtest.sh (and the exit-status.sh it reads), the toolchain files and
# cmake/gtest-timeout of SOURCE-FOLDER and no C or C++ source (nothing to
# check for formatting), whose CMakeLists.txt is a small ctest project with
# the lines read from standard input, and build, a build root whose deps
# folder is BUILD-ROOT's (nothing to fetch).
scratch_clone() {
  scratch="$(mktemp -d "/tmp/vorn-$3.XXXXXX")"
  trap 'rm -rf "$scratch"' EXIT
  mkdir -p "$scratch/src/cmake" "$scratch/build"
  cp -r "$1/scripts" "$scratch/src/"
  cp -r "$1/cmake/run-gtest.sh" "$1/cmake/exit-status.sh" "$1"/cmake/toolchain-*.cmake \
    "$1/cmake/gtest-timeout" "$scratch/src/cmake/"
  {
    printf 'cmake_minimum_required(VERSION 3.25)\nproject(%s NONE)\nenable_testing()\n' "${3//-/_}"
    cat
  } >"$scratch/src/CMakeLists.txt"
  git -C "$scratch/src" init -q
  ln -s "$(cd "$2" && pwd)/deps" "$scratch/build/deps"
}
