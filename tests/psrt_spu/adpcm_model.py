#!/usr/bin/env python3
"""An independent model of the sound processor's ADPCM decoding, for the tests.

  adpcm_model.py decode BLOCKS             prints the decoded samples of a headerless stream, one a line
  adpcm_model.py step-check BLOCKS PCM     checks another decoder's output (raw s16le) sample by sample:
                                           each sample must be within 1 of this model's step taken from
                                           that decoder's own two previous samples: equal for filter 0,
                                           and 0 to 2 above it for filters 1-4 (a decoder that divides the
                                           prediction by 64 truncating toward zero, where this one shifts
                                           each product right by 5 and the sum by 1); prints the largest
                                           difference and the count checked
"""
import struct
import sys

FILTERS = [(0, 0), (60, 0), (115, -52), (98, -55), (122, -60), (0, 0), (0, 0), (0, 0)]


def blocks(data):
    for off in range(0, len(data) - len(data) % 16, 16):
        yield data[off:off + 16]


def nibbles(block):
    for n in range(28):
        v = (block[2 + n // 2] >> ((n & 1) * 4)) & 0xF
        yield v


def raw_sample(nibble, shift):
    if shift <= 12:
        signed = nibble - 16 if nibble >= 8 else nibble
        return signed << (12 - shift)
    return -128 if nibble >= 8 else 0


def step(raw, filt, h1, h2):
    pos, neg = FILTERS[filt]
    s = raw + ((((pos * h1) >> 5) + ((neg * h2) >> 5)) >> 1)
    return max(-0x8000, min(0x7FFF, s))


def decode(data):
    h1 = h2 = 0
    out = []
    for b in blocks(data):
        shift, filt = b[0] & 0xF, (b[0] >> 4) & 7
        for nib in nibbles(b):
            s = step(raw_sample(nib, shift), filt, h1, h2)
            h2, h1 = h1, s
            out.append(s)
    return out


def step_check(data, pcm):
    other = list(struct.unpack('<%dh' % (len(pcm) // 2), pcm[:len(pcm) // 2 * 2]))
    worst = 0
    checked = 0
    i = 0
    h1 = h2 = 0
    for b in blocks(data):
        shift, filt = b[0] & 0xF, (b[0] >> 4) & 7
        for nib in nibbles(b):
            if i >= len(other):
                print('other decoder stopped at sample %d' % i)
                return 1
            # The other decoder keeps unclipped history; after a clipped sample its next step differs.
            clipped = h1 in (-0x8000, 0x7FFF) or h2 in (-0x8000, 0x7FFF)
            if not clipped:
                diff = other[i] - step(raw_sample(nib, shift), filt, h1, h2)
                limit = 0 if filt == 0 else 2
                if diff < 0 or diff > limit:
                    print('sample %d (filter %d, shift %d): other %d, model %d' %
                          (i, filt, shift, other[i], step(raw_sample(nib, shift), filt, h1, h2)))
                    return 1
                worst = max(worst, diff)
                checked += 1
            h2, h1 = h1, other[i]
            i += 1
    print('worst %d checked %d' % (worst, checked))
    return 0


def main():
    if len(sys.argv) == 3 and sys.argv[1] == 'decode':
        with open(sys.argv[2], 'rb') as f:
            sys.stdout.write(''.join('%d\n' % s for s in decode(f.read())))
        return 0
    if len(sys.argv) == 4 and sys.argv[1] == 'step-check':
        with open(sys.argv[2], 'rb') as f, open(sys.argv[3], 'rb') as g:
            return step_check(f.read(), g.read())
    sys.stderr.write(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main())
