# Read into the layer check's own configure (CMAKE_PROJECT_TOP_LEVEL_INCLUDES). At the end of the
# top folder every library gets a program that links it and nothing else, never built: CMake
# writes no link line for a static library, and the program's link line, with the call behind
# each library on it, is what anything linking the library gets.
function(_layers_probe_folder dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(STATIC|SHARED|OBJECT|MODULE|INTERFACE)_LIBRARY$")
      add_executable(layers_probe__${t} EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/layers_probe.cpp)
      target_link_libraries(layers_probe__${t} PRIVATE ${t})
    endif()
  endforeach()
  get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS folders)
    _layers_probe_folder(${sub})
  endforeach()
endfunction()

function(_layers_probe)
  file(WRITE ${CMAKE_BINARY_DIR}/layers_probe.cpp "int main() { return 0; }\n")
  _layers_probe_folder(${CMAKE_SOURCE_DIR})
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _layers_probe)
