#include "app/ZabroApplication.h"

int main(int argc, char** argv) { return RunZabro(argc, argv); }
