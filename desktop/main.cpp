// main.cpp — the desktop program: a window anyone can play, a headless run for tests and bug reports, or
// a script played as a demo in a window.
#include "desktop/program.h"

int main(int argc, char** argv) { return desktop::runProgram(argc, argv); }
