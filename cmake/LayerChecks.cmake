# The layers keep to their rules, or the build fails, and CI with it:
# - every include in a layer folder is one its DEPS file allows
#   (tools/checkdeps.sh, in the manner of Chromium's checkdeps);
# - the layers below the windows (platform, archive, textures) call no
#   user32 function (tools/checkimports.sh on their libraries).
# A check leaves its stamp only when it passes, so a failed one runs again
# at the next build.
file(GLOB DRZ_LAYER_DEPS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/*/DEPS)
set(DRZ_LAYER_FILES)
foreach(deps ${DRZ_LAYER_DEPS})
    get_filename_component(dir ${deps} DIRECTORY)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/*.h ${dir}/*.cpp ${dir}/*.c ${dir}/*.rc)
    list(APPEND DRZ_LAYER_FILES ${deps} ${files})
endforeach()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/layer_includes.stamp
    COMMAND bash ${CMAKE_SOURCE_DIR}/tools/checkdeps.sh ${CMAKE_SOURCE_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/layer_includes.stamp
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/checkdeps.sh ${DRZ_LAYER_FILES}
    COMMENT "Checking every include against its folder's DEPS"
    VERBATIM)

find_library(DRZ_USER32_IMPORTS user32)
if(NOT DRZ_USER32_IMPORTS OR NOT CMAKE_NM)
    message(FATAL_ERROR "The layer check needs the target's nm and libuser32.a (found: '${CMAKE_NM}', '${DRZ_USER32_IMPORTS}')")
endif()
set(DRZ_BELOW_WINDOWS platform archive textures)
string(REPLACE ";" ", " DRZ_BELOW_WINDOWS_TEXT "${DRZ_BELOW_WINDOWS}")
set(DRZ_BELOW_WINDOWS_FILES)
foreach(lib ${DRZ_BELOW_WINDOWS})
    list(APPEND DRZ_BELOW_WINDOWS_FILES $<TARGET_FILE:${lib}>)
endforeach()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/layer_imports.stamp
    COMMAND bash ${CMAKE_SOURCE_DIR}/tools/checkimports.sh ${CMAKE_NM} ${DRZ_USER32_IMPORTS} ${DRZ_BELOW_WINDOWS_FILES}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/layer_imports.stamp
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/checkimports.sh ${DRZ_BELOW_WINDOWS} ${DRZ_BELOW_WINDOWS_FILES}
    COMMENT "Checking that ${DRZ_BELOW_WINDOWS_TEXT} call no user32 function"
    VERBATIM)

add_custom_target(layer_checks ALL DEPENDS ${CMAKE_BINARY_DIR}/layer_includes.stamp
                                           ${CMAKE_BINARY_DIR}/layer_imports.stamp)
