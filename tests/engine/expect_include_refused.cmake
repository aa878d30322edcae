# Builds each probe target of REFUSED ("target=header" items, separated by "|") and expects it to fail
# only because the header is not on the include path; builds ALLOWED and expects it to succeed.
function(build_probe target out_result out_output)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

build_probe(${ALLOWED} result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The engine's own and shared headers must compile:\n${output}")
endif()
string(REPLACE "|" ";" refused "${REFUSED}")
foreach(item IN LISTS refused)
  string(REPLACE "=" ";" parts ${item})
  list(GET parts 0 target)
  list(GET parts 1 header)
  build_probe(${target} result output)
  # gcc's words, then clang's.
  string(FIND "${output}" "${header}: No such file or directory" found)
  if(found EQUAL -1)
    string(FIND "${output}" "'${header}' file not found" found)
  endif()
  if(result EQUAL 0 OR found EQUAL -1)
    message(FATAL_ERROR "The engine reaches ${header}, or fails for another reason:\n${output}")
  endif()
  message(STATUS "refused: ${header}")
endforeach()
