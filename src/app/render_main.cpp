// tarnell-render: the viewer's engine without a window (placeholder).
#include <cstdio>
int main() {
  std::puts("tarnell-render: not built yet");
  return 2;
}
