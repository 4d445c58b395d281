/*
 * The native reference of the song-load bench: reads interleaved 32-bit float samples from
 * stdin (what `ffmpeg -f f32le -ac 2 -` writes) and reduces them to 2400 block peaks, the
 * largest absolute sample of any channel in each block, as the page draws its waveform from.
 * The length is not known until the end of the stream, so each run of 64 frames keeps its peak
 * on the way and the runs are grouped into the 2400 blocks at the end. Prints one line: the
 * frames read, the loudest peak and the mean of the peaks, so that the bench can see that the
 * whole song went through.
 *
 *   ffmpeg -v error -i song.ogg -f f32le -ac 2 - | peak-pass [CHANNELS]   (2 by default)
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

enum { PEAK_COUNT = 2400, RUN_FRAMES = 64, READ_FLOATS = 1 << 18 };

int main(int argc, char** argv) {
  const long channels = argc > 1 ? strtol(argv[1], NULL, 10) : 2;
  if (channels < 1 || channels > 64) {
    fprintf(stderr, "peak-pass: bad channel count\n");
    return 2;
  }
  float* samples = malloc(sizeof(float) * READ_FLOATS);
  size_t runCapacity = 1 << 16;
  size_t runCount = 0;
  float* runs = malloc(sizeof(float) * runCapacity);
  if (samples == NULL || runs == NULL) return 3;

  const size_t runFloats = (size_t)(RUN_FRAMES * channels);
  /* Samples of the run under way that straddle two reads. */
  size_t inRun = 0;
  float runPeak = 0.0f;
  size_t total = 0;
  size_t got;
  while ((got = fread(samples, sizeof(float), READ_FLOATS, stdin)) > 0) {
    total += got;
    for (size_t i = 0; i < got; i += 1) {
      const float a = fabsf(samples[i]);
      if (a > runPeak) runPeak = a;
      if (++inRun == runFloats) {
        if (runCount == runCapacity) {
          runCapacity *= 2;
          runs = realloc(runs, sizeof(float) * runCapacity);
          if (runs == NULL) return 3;
        }
        runs[runCount++] = runPeak;
        inRun = 0;
        runPeak = 0.0f;
      }
    }
  }
  if (inRun > 0) runs[runCount++] = runPeak;

  float peaks[PEAK_COUNT];
  float loudest = 0.0f;
  double sum = 0.0;
  for (size_t b = 0; b < PEAK_COUNT; b += 1) {
    const size_t from = b * runCount / PEAK_COUNT;
    const size_t to = (b + 1) * runCount / PEAK_COUNT;
    float m = 0.0f;
    for (size_t r = from; r < to; r += 1) {
      if (runs[r] > m) m = runs[r];
    }
    peaks[b] = m;
    sum += peaks[b];
    if (m > loudest) loudest = m;
  }
  printf("frames %zu peak %.4f mean %.4f\n", total / (size_t)channels, (double)loudest,
         sum / PEAK_COUNT);
  free(samples);
  free(runs);
  return 0;
}
