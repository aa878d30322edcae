# cmake -DLIST=<file> -DSTAMP=<file> -DDECLARES=<regex> -P moc_guard.cmake: fails when a file of a target
# configured without moc (one path per line in LIST) now matches DECLARES, and touches LIST so the next
# build configures again and gives that target its moc; otherwise leaves STAMP.
file(STRINGS ${LIST} files)
set(declaring "")
foreach(file IN LISTS files)
  if(EXISTS ${file})
    file(STRINGS ${file} declared LIMIT_COUNT 1 ENCODING UTF-8 REGEX "${DECLARES}")
    if(declared)
      list(APPEND declaring ${file})
    endif()
  endif()
endforeach()
if(declaring)
  file(TOUCH ${LIST})
  list(JOIN declaring "\n  " named)
  message(FATAL_ERROR "These files now declare a meta-object, but their targets were configured without moc:\n  "
    "${named}\nBuild again: the next build configures anew and runs moc for them.")
endif()
file(TOUCH ${STAMP})
