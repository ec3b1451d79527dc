/* The 32-bit image, linked at 0: the descriptors it runs on are based at
   its XMS block. The header comes first; the kernel copies the image up to
   __image_file_end and gives it __image_memory_end bytes in all: the
   zeroed data, then the heap of korvex_heap_bytes, then the stack of
   korvex_stack_bytes (both given by the link, with korvex_image_flags for
   the header; a heap that grows moves the stack up with its end). */
ENTRY(korvex_image)
SECTIONS
{
  . = 0;
  .korvex_header : { KEEP(*(.korvex_header)) }
  .text : { *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .init_array : {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*) .init_array))
    __init_array_end = .;
  }
  .data : { *(.data .data.*) }
  . = ALIGN(16);
  __image_file_end = .;
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(16);
    __bss_end = .;
  }
  __heap_start = .;
  . = . + korvex_heap_bytes;
  __heap_end = .;
  . = . + korvex_stack_bytes;
  . = ALIGN(16);
  __stack_top = .;
  __image_memory_end = .;
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.fini_array*) *(.dtors) *(.ctors) }
}
