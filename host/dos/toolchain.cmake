# The DOS target: 32-bit freestanding code for protected mode under the
# resident kernel of this folder, built by clang and lld against the 32-bit
# libstdc++ headers (header parts only), and the real-mode parts by nasm.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i486)

set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET i386-unknown-linux-gnu)
set(CMAKE_ASM_NASM_COMPILER nasm)
set(CMAKE_ASM_NASM_OBJECT_FORMAT elf32)

# clang emits the 486's bswap and xadd even for the 386, so the 486 is what
# the image needs (the kernel checks for it, and for the coprocessor the
# doubles of the layers use).
set(CMAKE_CXX_FLAGS_INIT
    "-m32 -march=i486 -ffreestanding -fno-exceptions -fno-rtti -nostdlib -fno-pic -fno-pie \
-fno-asynchronous-unwind-tables -fno-unwind-tables -mno-mmx -mno-sse -ffunction-sections -fdata-sections")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -nostdlib -static -Wl,--gc-sections")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO_INIT "-Os -g -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-Os -DNDEBUG")

# Nothing of this machine's libraries is linked, so compiler checks build archives.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
