/*
 * Hands the program's arguments to orbit::run_app and returns its exit code.
 */
#include "app/app.h"

int main(int argc, char** argv) { return orbit::run_app(argc, argv); }
