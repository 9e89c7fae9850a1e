# The archive writer, for both builds: the packer's on the build machine
# (tools/) and the tests' in the program's own build (archive/).
add_library(archive_writer STATIC ${CMAKE_CURRENT_LIST_DIR}/ArchiveWriter.cpp)
target_include_directories(archive_writer PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(archive_writer PUBLIC ZLIB::ZLIB)
