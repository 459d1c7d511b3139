# Sourced by the checks that run test.sh. scratch_clone SOURCE-FOLDER
# BUILD-ROOT FOLDER makes FOLDER/src, a repository with the scripts,
# run-gtest.sh and the toolchain files of SOURCE-FOLDER and no C or C++
# source (nothing to check for formatting), whose CMakeLists.txt is read
# from standard input (a small ctest project), and FOLDER/build, a build
# root whose deps folder is BUILD-ROOT's (nothing to fetch).
scratch_clone() {
  mkdir -p "$3/src/cmake" "$3/build"
  cp -r "$1/scripts" "$3/src/"
  cp "$1/cmake/run-gtest.sh" "$1"/cmake/toolchain-*.cmake "$3/src/cmake/"
  cat >"$3/src/CMakeLists.txt"
  git -C "$3/src" init -q
  ln -s "$(cd "$2" && pwd)/deps" "$3/build/deps"
}
