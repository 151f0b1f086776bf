# Runs the asset generator into an empty folder and requires every file it writes to equal the committed
# one byte for byte, and to be exactly the committed set.
# Usage: cmake -DGENERATOR=<tavrune_assetgen> -DREPO_ROOT=<repo> -DOUTPUT=<scratch folder>
#              -DICON_SIZES=<the themed icons' sizes> -P CompareGenerated.cmake
set(expected
    app/assets/left.bmp
    app/assets/picture.bmp
    app/assets/right.bmp
    app/assets/tavrune.ico
    components/glyphs/close.bmp
)
foreach(size IN LISTS ICON_SIZES)
  list(APPEND expected "app/assets/icons/${size}x${size}/tavrune.png")
endforeach()
list(SORT expected)

file(REMOVE_RECURSE "${OUTPUT}")
file(MAKE_DIRECTORY "${OUTPUT}")
execute_process(COMMAND "${GENERATOR}" "${OUTPUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the generator failed: ${status}")
endif()

file(GLOB_RECURSE written RELATIVE "${OUTPUT}" "${OUTPUT}/*")
list(SORT written)
if(NOT written STREQUAL expected)
  message(FATAL_ERROR "the generator wrote\n  ${written}\nbut the committed assets are\n  ${expected}")
endif()

set(differing "")
foreach(file IN LISTS expected)
  file(SHA256 "${OUTPUT}/${file}" fresh)
  file(SHA256 "${REPO_ROOT}/${file}" committed)
  if(NOT fresh STREQUAL committed)
    list(APPEND differing "${file}")
  endif()
endforeach()
if(differing)
  message(FATAL_ERROR "these committed assets differ from a fresh run of the generator "
                      "(run tavrune_assetgen <repo-root> and commit the result):\n  ${differing}")
endif()
message(STATUS "all ${OUTPUT} files equal the committed assets")
