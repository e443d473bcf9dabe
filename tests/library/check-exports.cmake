# Compares the symbols that the shared library defines for its users with the committed list:
# a symbol that leaks out, or one that the list promises and the library lost, fails the test.
#
#   cmake -DNM=nm -DLIBRARY=libkxengine.so -DEXPECTED=exported-symbols.txt -P check-exports.cmake

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE table RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" rows "${table}")
set(actual "")
foreach(row IN LISTS rows)
  string(REGEX REPLACE "^.* " "" name "${row}")
  list(APPEND actual "${name}")
endforeach()
file(STRINGS ${EXPECTED} expected)

set(extra ${actual})
list(REMOVE_ITEM extra ${expected})
set(missing ${expected})
list(REMOVE_ITEM missing ${actual})
if(extra OR missing)
  list(JOIN extra " " extra)
  list(JOIN missing " " missing)
  message(FATAL_ERROR "exported symbols differ from the list\n  not in the list: ${extra}\n  missing: ${missing}")
endif()
list(LENGTH actual count)
message(STATUS "${count} exported symbols, as listed")
