// What a DOS program of this build provides: its entry. The runtime calls
// it once the image runs, its data zeroed and its constructors run; its
// result is the exit code. A program that called real::GoResident before
// it returns stays resident.
#pragma once

int DosMain();
