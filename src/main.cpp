// grimwell: the spell catalogue in a terminal.
#include <cstdio>

int main() {
  std::puts("grimwell: the program is not assembled yet");
  return 0;
}
