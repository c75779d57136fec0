# Runs a build folder's install script into CMAKE_INSTALL_PREFIX and writes the files it installed,
# one a line, to LIST (not to the build folder's own install_manifest.txt, which an install running
# beside this one would write too). For tools/install.sh:
#   cmake -DCMAKE_INSTALL_PREFIX=PREFIX -DBUILD=DIR -DLIST=FILE -P install-files.cmake
include("${BUILD}/cmake_install.cmake")
string(REPLACE ";" "\n" files "${CMAKE_INSTALL_MANIFEST_FILES}")
file(WRITE "${LIST}" "${files}\n")
