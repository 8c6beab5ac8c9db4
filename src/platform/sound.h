// The console bell and the short error tone.
#pragma once

namespace kelvor {

class Sound {
 public:
  virtual ~Sound() = default;
  virtual void bell() = 0;
  // A tone of the given frequency and length; a terminal can only ring its
  // bell for it.
  virtual void tone(int hertz, int milliseconds) = 0;
};

// Counts what it was asked to sound, for tests.
class RecordingSound : public Sound {
 public:
  void bell() override { ++bells; }
  void tone(int, int) override { ++tones; }
  int bells = 0;
  int tones = 0;
};

}  // namespace kelvor
