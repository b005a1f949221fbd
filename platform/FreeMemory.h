#pragma once
// Hands the memory a large piece of work used for its scratch space and then freed back to the
// system, so that it does not stay in the process's resident set (glibc keeps freed memory
// inside its heap otherwise). Nothing happens where the C library has no such call.
void ReturnFreedMemory();
