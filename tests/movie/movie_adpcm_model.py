#!/usr/bin/env python3
"""The movie sound's ADPCM decoding, for the tests: the sound processor's model
(tests/psrt_spu/adpcm_model.py, same commands) with the movie decoder's steps in place of the
processor's. The movie decoder

  - takes ranges 13 to 15 as 3 (a shift of 9) where the processor keeps only the sign,
  - takes filters 5 to 7 as filter 4 where the processor predicts nothing,
  - weighs the previous samples as (s1 * P) >> 6 plus (s2 * N) >> 6, where the processor shifts each
    product right by 5 and their sum by 1.

Against a decoder that divides the whole prediction by 64 truncating toward zero (ffmpeg), the
step-check's limits hold for this model too: equal for filter 0, 0 to 2 above it for filters 1-4.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'psrt_spu'))
import adpcm_model  # noqa: E402


def raw_sample(nibble, shift):
    signed = nibble - 16 if nibble >= 8 else nibble
    return signed << (9 if shift > 12 else 12 - shift)


def step(raw, filt, h1, h2):
    pos, neg = adpcm_model.FILTERS[min(filt, 4)]
    s = raw + ((pos * h1) >> 6) + ((neg * h2) >> 6)
    return max(-0x8000, min(0x7FFF, s))


adpcm_model.raw_sample = raw_sample
adpcm_model.step = step

if __name__ == '__main__':
    sys.exit(adpcm_model.main())
