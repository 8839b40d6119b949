#include <cstdio>

int main() { std::puts("ostrak"); return 0; }
