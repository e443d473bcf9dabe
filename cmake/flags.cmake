# Compiler and linker flags shared by every target.
add_compile_options(
  -Wall -Wextra -Werror
  -ffp-contract=off
  $<$<COMPILE_LANGUAGE:CXX>:-fno-rtti>
)
# Segments aligned to 16 KB pages, as some phones require.
add_link_options(-Wl,-z,max-page-size=16384 -Wl,-z,separate-code)

if(KX_SANITIZE)
  add_compile_definitions(KX_SANITIZE=1)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(KX_FUZZ)
  # KX_SANITIZE too: the task switches carry AddressSanitizer's fiber annotations, and every heap
  # block takes the large-block path so that an overrun is seen.
  add_compile_definitions(KX_FUZZ=1 KX_SANITIZE=1)
  # clang warns where GCC does not; the fuzz build looks for faults at run time, so its warnings
  # are shown without stopping it.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -Wno-error)
  add_link_options(-fsanitize=fuzzer-no-link,address,undefined)
endif()

# Release builds at -O2: GCC 12's -O3 reports false overlaps and overflows inside libstdc++
# (-Wrestrict, -Wstringop-overflow) that -Werror would turn into failures.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "" FORCE)
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "" FORCE)
