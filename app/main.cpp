#include <cstdio>
int main() { std::puts("VOREM"); return 0; }
