# Runs COMMAND (a list) and fails unless it ends with EXPECTED; used for programs run under Wine.
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result STREQUAL EXPECTED)
  message(FATAL_ERROR "ended with ${result}, expected ${EXPECTED}\n${output}\n${errors}")
endif()
