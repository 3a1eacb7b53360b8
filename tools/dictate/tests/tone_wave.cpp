// Writes the tone task's sound (tone_task.h) as a WAVE file, for a sound server to speak it:
//   tone_wave <file>
#include <cstdio>

#include "recognition/recognizers/testing/tone_task.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tone_wave <file>\n");
    return 2;
  }
  return QxToneTask::WriteWave(argv[1], QxToneTask::Samples()) ? 0 : 1;
}
