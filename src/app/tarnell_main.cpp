// tarnell: the desktop viewer (placeholder until the windows land).
#include <QApplication>
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return 0;
}
