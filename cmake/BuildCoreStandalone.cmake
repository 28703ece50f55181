# Configures and builds the core on its own, the way a project without Qt would: any Qt
# header reached from the core fails this build.
if(NOT SOURCE_DIR OR NOT BINARY_DIR)
  message(FATAL_ERROR "SOURCE_DIR and BINARY_DIR are required")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G Ninja
                        -DCMAKE_BUILD_TYPE=Debug
                RESULT_VARIABLE configure_result)
if(NOT configure_result EQUAL 0)
  message(FATAL_ERROR "configuring the core on its own failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} RESULT_VARIABLE build_result)
if(NOT build_result EQUAL 0)
  message(FATAL_ERROR "building the core on its own failed")
endif()
file(READ ${BINARY_DIR}/CMakeCache.txt cache)
if(cache MATCHES "Qt6_DIR|Qt6Core_DIR")
  message(FATAL_ERROR "the core's own configuration looked for Qt")
endif()
