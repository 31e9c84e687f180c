# The layers of the system, each a library of its own.
#
# A layer's code is compiled with one include path: a directory made in the
# build tree, build/layers/NAME, holding links to the src/ folders of the
# layer itself and of the layers it links, and to nothing else. An include of
# a layer above (or beside) therefore does not find its header and the build
# fails.

# grimwell_layer_view(VIEW FOLDER...): makes build/layers/VIEW showing the
# given src/ folders.
function(grimwell_layer_view view)
  set(dir ${CMAKE_BINARY_DIR}/layers/${view})
  # rm does not follow the links, so src/ is never touched.
  execute_process(COMMAND rm -rf ${dir})
  file(MAKE_DIRECTORY ${dir})
  foreach(folder ${ARGN})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${dir}/${folder} SYMBOLIC)
  endforeach()
endfunction()

# grimwell_layer(NAME SOURCES src... LINKS lib... SEES folder...): the static
# library grimwell_NAME from the given sources (relative to src/), linking
# the given libraries, compiled against the view of the given folders.
function(grimwell_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "SOURCES;LINKS;SEES")
  list(TRANSFORM layer_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/src/)
  add_library(grimwell_${name} STATIC ${layer_SOURCES})
  grimwell_layer_view(${name} ${layer_SEES})
  target_include_directories(grimwell_${name} PUBLIC ${CMAKE_BINARY_DIR}/layers/${name})
  target_link_libraries(grimwell_${name} PUBLIC ${layer_LINKS} PRIVATE grimwell_warnings)
endfunction()
