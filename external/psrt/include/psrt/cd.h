#pragma once
// The console's disc library over a cue-sheet drive: a disc image described by a cue sheet, with CD-DA and
// XA-ADPCM playback into the sound mixer's disc-audio input and raw sector reads. The game reads its files
// through the host's disc layer, so in this program only the mixing matrix and the (silent) pull run.
//
// Drive calls run on the game thread and take the audio mutex around every change of the track file and
// the play state; the pull runs on the audio thread inside the mixer; the end of played data is announced
// on the kernel's interrupt thread.

#include <cstddef>
#include <cstdint>

// Disc-audio attenuation, 0x80 is unity: left to left, left to right, right to right, right to left.
struct CdlATV {
    uint8_t val0;
    uint8_t val1;
    uint8_t val2;
    uint8_t val3;
};

// A disc position: minute, second and sector as two BCD digits each, and the track.
struct CdlLOC {
    uint8_t minute;
    uint8_t second;
    uint8_t sector;
    uint8_t track;
};

// The XA file and channel CdlSetfilter plays.
struct CdlFILTER {
    uint8_t file;
    uint8_t chan;
    uint16_t pad;
};

// A completion kind and the command's result bytes.
typedef void (*CdlCB)(uint8_t intr, uint8_t *result);

// Supplies the raw 2,352-byte sector at disc sector `lba` in place of the track files: 0, or negative
// when there is none.
typedef int (*PsrtCdReadCallback)(int lba, uint8_t *raw);

enum CdlCommand : uint8_t {
    CdlSync = 0,
    CdlNop = 1,
    CdlSetloc = 2,
    CdlPlay = 3,
    CdlForward = 4,
    CdlBackward = 5,
    CdlReadN = 6,
    CdlStandby = 7,
    CdlStop = 8,
    CdlPause = 9,
    CdlReset = 10,
    CdlMute = 11,
    CdlDemute = 12,
    CdlSetfilter = 13,
    CdlSetmode = 14,
    CdlGetparam = 15,
    CdlGetlocL = 16,
    CdlGetlocP = 17,
    CdlGetTN = 19,
    CdlGetTD = 20,
    CdlSeekL = 21,
    CdlSeekP = 22,
    CdlReadS = 27,
};

// Completion kinds.
enum CdlIntr : uint8_t {
    CdlNoIntr = 0,
    CdlDataReady = 1,
    CdlComplete = 2,
    CdlAcknowledge = 3,
    CdlDataEnd = 4,
    CdlDiskError = 5,
};

// CdlSetmode's mode bits.
inline constexpr uint8_t CdlModeDA = 0x01;   // CD-DA play
inline constexpr uint8_t CdlModeSF = 0x08;   // XA: only the file and channel of CdlSetfilter
inline constexpr uint8_t CdlModeSize0 = 0x10;
inline constexpr uint8_t CdlModeSize1 = 0x20;
inline constexpr uint8_t CdlModeRT = 0x40;   // XA real-time play

// Drive status bits.
inline constexpr int CdlStatStandby = 0x02;  // motor on
inline constexpr int CdlStatShellOpen = 0x10;
inline constexpr int CdlStatRead = 0x20;

// The disc event each command raises when it finishes.
inline constexpr uint32_t CD_EVENT_DESC = 0xF0000003;
inline constexpr uint32_t CD_EVENT_SPEC = 0x1000;

// ---- What this program uses ----

// Sets the disc-audio mixing matrix (pass-through when it is unity, 127 or 128 straight and no cross); 1.
int CdMix(CdlATV *vol);
// Up to n stereo frames of disc audio into out, for the sound mixer's disc-audio input; returns the
// frames delivered.
size_t Psrt_CdPullSamples(int16_t *out, size_t n);

// Sector i (0 at the start of the data area) as a BCD position 150 sectors on, and back.
CdlLOC *CdIntToPos(int i, CdlLOC *p);
int CdPosToInt(CdlLOC *p);

// ---- The rest of the library ----

int CdInit();
int CdReset(int mode);
// Issue a drive command; 1 on success (CdControlB: and the completion was CdlComplete), else 0.
int CdControl(uint8_t com, uint8_t *param, uint8_t *result);
int CdControlF(uint8_t com, uint8_t *param);
int CdControlB(uint8_t com, uint8_t *param, uint8_t *result);
int CdSync(int mode, uint8_t *result);       // the last completion kind
int CdReady(int mode, uint8_t *result);      // 1 a sector is ready, 5 a read error, 0 no read running
int CdReadSync(int mode, uint8_t *result);   // 0
int CdDataSync(int mode);                    // 0
CdlCB CdSyncCallback(CdlCB func);
CdlCB CdReadyCallback(CdlCB func);
void (*CdDataCallback(void (*func)()))();
// Reads `sectors` whole sectors at the current position into buf: 2,048 bytes each, or 2,340 (mode bits
// 4-5 = 2) or 2,328 (otherwise with a size bit); 1, or 0 for no sectors, no track or a failed read.
int CdRead(int sectors, uint32_t *buf, int mode);
// Copies words x 4 bytes of the ready sector (from byte 12 at the first call, 24 at the second); 1, or 0.
int CdGetSector(void *madr, int words);
int CdStatus();
int CdMode();
int CdLastCom();
CdlLOC *CdLastPos();
const char *CdComstr(uint8_t com);
const char *CdIntstr(uint8_t intr);
int CdSetDebug(int level);
void CdFlush();
int CdGetSector2(void *madr, int words);
int CdReading();
void ExecCd();
void StCdInterrupt();

// The disc image: closes any open track and parses the cue sheet at path (null: only the clearing);
// 0, or -1 with the reason logged.
int Psrt_CdSetDiskPath(const char *path);
void Psrt_CdSetReadCB(PsrtCdReadCallback cb);
void Psrt_CdShellOpen(int open);
