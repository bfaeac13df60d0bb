/*
 * Sets CD volume: stereo for a nonzero mix_mode, else left on both sides.
 */
#include "psrt/cd.h"
#include "src/cd/cdrom.h"

void cdrom_set_audio_volume(uint8_t volume, int32_t mix_mode) {
    const bool as_is = mix_mode != 0;
    CdlATV atv = {volume, as_is ? uint8_t{0} : volume, as_is ? volume : uint8_t{0}, 0};
    CdMix(&atv);
}
