# Keeps the folders of a build out of what it builds. Debug information names
# the source and build folders, and the build ID the linker writes is a hash
# over the whole program, debug information included; so without this, the
# same sources built in two folders give two different programs, even once
# stripped. Both folders are written as ".", as dpkg-buildflags does.
# The build folder is mapped last: GCC tries the maps from the last given, and
# a build folder inside the source folder must not become "./build/...".
add_compile_options(
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
    -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
