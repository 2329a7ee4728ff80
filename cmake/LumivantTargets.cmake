# lv_layer(NAME DIR [QT] DEPS...): one static library per folder of sources.
# Sources are globbed so that a new class pair needs no build edit. Only
# layers marked QT run moc: the floors below the frame never see Qt.
function(lv_layer name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "QT" "" "")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_options(${name} PRIVATE ${LV_WARNINGS})
    target_link_libraries(${name} PUBLIC ${arg_UNPARSED_ARGUMENTS})
    set_target_properties(${name} PROPERTIES AUTOMOC ${arg_QT})
  else()
    # A floor whose logic is still to come: it passes its arrows on.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${arg_UNPARSED_ARGUMENTS})
  endif()
endfunction()

# lv_tool(NAME DEPS...): a program of the tools folder it is called from,
# built into bin/ beside the installer and installed with it.
function(lv_tool name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${LV_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
