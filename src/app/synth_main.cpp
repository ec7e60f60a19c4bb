// tarnell-synth: writes synthetic data files (placeholder until the generator lands).
#include <cstdio>
int main() {
  std::puts("tarnell-synth: not built yet");
  return 2;
}
