# Sourced by run.sh and package.sh: builds the program, without its tests, optimised, in
# build-release. The two share the folder, so the package made after a start of the program
# takes its build as it is, and only what changed since is compiled again.
build_release() {
    cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTONVALE_TESTS=OFF >/dev/null
    cmake --build build-release -j"$(nproc)"
}
