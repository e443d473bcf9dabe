# Writes an assembly file that forwards vell_pixman_NAME to pixman_NAME for every function
# that the installed pixman.h declares, so that libkxengine.so offers pixman's API under its
# own prefix. Each forwarder is a bare tail jump: the arguments stay in their registers and
# on the stack as the caller left them, whatever the signature.
#
#   cmake -DHEADER=pixman.h -DOUTPUT=forwarders.S -P pixman-forwarders.cmake

file(READ "${HEADER}" text)
# Every declaration follows the PIXMAN_API marker, the return type, then the name and '('.
string(REGEX MATCHALL "PIXMAN_API[ \t\r\n]+[^;(]*pixman_[a-z0-9_]+[ \t\r\n]*\\(" declarations "${text}")
set(names "")
foreach(declaration IN LISTS declarations)
  string(REGEX MATCH "pixman_[a-z0-9_]+[ \t\r\n]*\\($" name "${declaration}")
  string(REGEX REPLACE "[ \t\r\n]*\\($" "" name "${name}")
  list(APPEND names "${name}")
endforeach()
list(REMOVE_DUPLICATES names)
list(LENGTH names count)
if(count EQUAL 0)
  message(FATAL_ERROR "no pixman functions found in ${HEADER}")
endif()

set(body "/* Written by cmake/pixman-forwarders.cmake from ${HEADER}. */\n")
string(APPEND body "#if defined(__x86_64__)\n#define KX_FORWARD(name) jmp name@PLT\n")
string(APPEND body "#elif defined(__aarch64__)\n#define KX_FORWARD(name) b name\n")
string(APPEND body "#else\n#error \"no forwarder for this processor\"\n#endif\n")
string(APPEND body "#define KX_FORWARDER(name) \\\n  .globl vell_##name; .type vell_##name, %function; \\\n")
string(APPEND body "  vell_##name: KX_FORWARD(name); .size vell_##name, . - vell_##name\n")
string(APPEND body "  .text\n  .p2align 4\n")
foreach(name IN LISTS names)
  string(APPEND body "KX_FORWARDER(${name})\n")
endforeach()
string(APPEND body "  .section .note.GNU-stack,\"\",%progbits\n")
file(WRITE "${OUTPUT}.new" "${body}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
